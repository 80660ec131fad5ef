/*
 * Holds the loading window's contents as values. Each setter stores its value and then calls
 * changed(), so the window redraws after every single update. The list's own change hook also
 * resets List1_Index to -1 when the log becomes empty.
 */
#include "common/link/flash_display.h"

namespace devlink {

FlashDisplay::FlashDisplay() {
  List1.on_change = [this] {
    if (List1.size() == 0) List1_Index = -1;
    changed();
  };
}

void FlashDisplay::add(const std::string& line) {
  List1.add(line);
  select_last();
}

void FlashDisplay::add(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) add(line);
}

void FlashDisplay::clear_list() { List1.clear(); }

void FlashDisplay::select_last() {
  // On an empty list, this gives 0 - 1 = -1, meaning no selection.
  List1_Index = static_cast<long>(List1.size()) - 1;
  changed();
}

void FlashDisplay::set_caption(const std::string& s) {
  Caption = s;
  changed();
}

void FlashDisplay::set_Lab_FS(const std::string& s) {
  Lab_FS = s;
  changed();
}

void FlashDisplay::set_lab_3(const std::string& s) {
  lab_3 = s;
  changed();
}

void FlashDisplay::set_lab_speed(const std::string& s) {
  lab_speed = s;
  changed();
}

void FlashDisplay::set_lab_restzeit(const std::string& s) {
  lab_restzeit = s;
  changed();
}

void FlashDisplay::set_progress_range(long min, long max) {
  Progress_Min = min;
  Progress_Max = max;
  changed();
}

void FlashDisplay::set_progress(long value) {
  Progress_Value = value;
  changed();
}

void FlashDisplay::set_cmd_ende(const std::string& caption, std::uint32_t color) {
  cmd_ende_Caption = caption;
  cmd_ende_Color = color;
  changed();
}

}  // namespace devlink
