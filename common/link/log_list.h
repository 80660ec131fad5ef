#pragma once
// The log of the update-device transfers: a plain list of lines that the log window shows. Lines
// are appended only while logging is on (on by default); a listener hears every change so that a
// window showing the list can follow it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devlink {

class LogList {
 public:
  void add(const std::string& line);
  void clear();
  const std::vector<std::string>& lines() const { return lines_; }
  std::size_t size() const { return lines_.size(); }
  const std::string& last() const;

  bool Logging() const { return logging_; }
  void set_Logging(bool on) { logging_ = on; }

  // Called after each change (a line added, the list cleared).
  std::function<void()> on_change;

  // A further listener, called after on_change for as long as the returned handle is kept: a log
  // window follows the list this way without taking on_change from whoever else listens.
  [[nodiscard]] std::shared_ptr<void> listen(std::function<void()> listener);

 private:
  void changed();

  std::vector<std::string> lines_;
  std::vector<std::weak_ptr<std::function<void()>>> listeners_;
  bool logging_ = true;
};

// The program's one log list (frm_log's lines), created on first use in the program context.
LogList& link_log();

}  // namespace devlink
