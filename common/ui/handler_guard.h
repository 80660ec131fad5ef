#pragma once
// The one guard every event handler runs in: an error that escapes a handler is shown to the
// user as a message in the current language under the title "Error" in that language, its own
// text is written to the log, and the program goes on. Event_Lock is put back to its value on
// entry, so a handler that failed while it held the lock does not leave the windows deaf.
//
//   connect(button, &QPushButton::clicked, ui::guarded([this] { mnu_Save_Click(); }));
//   ui::run_guarded([&] { LoadSettings(); });

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace ui {

// The text shown for an error, in the current language: the system's own wording for overflow,
// out of memory, file access and record-file errors; the error's own text for any other
// std::exception whose text begins with a message of the text tables (our errors carry texts in
// the user's language); "internal error" for any other std::exception (its text goes to the log);
// "unknown error" otherwise.
std::string error_message(std::exception_ptr error);
// The error's own text as the log takes it (the shown text when it has none).
std::string internal_text(std::exception_ptr error);

// Runs the handler; true when it ended without an error.
bool run_guarded(const std::function<void()>& handler);

// Wraps a handler for connect(): the returned callable passes its arguments on, inside the guard.
template <class F>
auto guarded(F f) {
  return [f = std::move(f)](auto&&... args) mutable {
    run_guarded([&] { f(std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace ui
