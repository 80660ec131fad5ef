#pragma once
// What the loading window shows, kept as plain values so that the load runs (and is tested)
// without widgets: the log list List1 with its selected line, the caption, the labels, the
// progress bar and the close/abort button. The window mirrors it into its controls on every
// change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/link/log_list.h"

namespace devlink {

struct FlashDisplay {
  FlashDisplay();

  // The log. Lines added with add() select themselves; the serial-line error lines do not.
  LogList List1;
  long List1_Index = -1;  // selected line, -1 = none

  std::string Caption;
  std::string Lab_FS;        // progress figure
  std::string lab_3;         // total, or the hint "(R=Reload)"
  std::string lab_speed = "kB/s";
  std::string lab_restzeit;
  long Progress_Min = 0;
  long Progress_Max = 100;
  long Progress_Value = 0;
  std::string cmd_ende_Caption;
  std::uint32_t cmd_ende_Color = 0xFFFFFFFF;  // 0xRRGGBB; all bits set = the button's own colour

  // Called after every change.
  std::function<void()> on_change;

  // Appends a line and selects it.
  void add(const std::string& line);
  // Appends the lines in order and selects the last.
  void add(const std::vector<std::string>& lines);
  void clear_list();
  void select_last();
  void set_caption(const std::string& s);
  void set_Lab_FS(const std::string& s);
  void set_lab_3(const std::string& s);
  void set_lab_speed(const std::string& s);
  void set_lab_restzeit(const std::string& s);
  void set_progress_range(long min, long max);
  void set_progress(long value);
  void set_cmd_ende(const std::string& caption, std::uint32_t color);

  void changed() const {
    if (on_change) on_change();
  }
};

}  // namespace devlink
