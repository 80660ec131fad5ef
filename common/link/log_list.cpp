#include "common/link/log_list.h"

#include "common/platform/context.h"

namespace devlink {

void LogList::add(const std::string& line) {
  if (!logging_) return;
  lines_.push_back(line);
  if (on_change) on_change();
}

void LogList::clear() {
  lines_.clear();
  if (on_change) on_change();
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
