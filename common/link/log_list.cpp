/*
 * Keeps the log lines and, after each add or clear, calls on_change and then every listener whose
 * handle is still held; link_log creates the one shared list in the program context on first use.
 */
#include "common/link/log_list.h"

#include "common/platform/context.h"

namespace devlink {

void LogList::add(const std::string& line) {
  // While logging is off the line is dropped and no listener hears of it.
  if (!logging_) return;
  lines_.push_back(line);
  changed();
}

void LogList::clear() {
  lines_.clear();
  changed();
}

std::shared_ptr<void> LogList::listen(std::function<void()> listener) {
  auto held = std::make_shared<std::function<void()>>(std::move(listener));
  listeners_.push_back(held);
  return held;
}

void LogList::changed() {
  if (on_change) on_change();
  // Listeners whose handles were released are dropped before the calls.
  std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
  // By index: a listener may add another while it is called.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (auto l = listeners_[i].lock()) (*l)();
}

const std::string& LogList::last() const {
  static const std::string empty;
  return lines_.empty() ? empty : lines_.back();
}

LogList& link_log() {
  auto& slot = common_ctx().Link_Log;
  if (!slot) slot = std::make_shared<LogList>();
  return *slot;
}

}  // namespace devlink
