#pragma once
// Hooks of the main window that reach a page presenter the context holds: the hook runs f on the
// presenter while there is one and does nothing before it is made or after it is gone.

#include <utility>

#include "cvdesk/shell/cvdesk_context.h"

template <auto Presenter, class F>
auto on_presenter(F f) {
  return [f](auto&&... args) {
    if (auto* p = cvdesk::ctx().*Presenter) f(*p, std::forward<decltype(args)>(args)...);
  };
}
