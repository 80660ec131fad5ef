/*
 * Turns the text typed into a set editor value field into the text the field keeps, the value and
 * whether to store it, mostly by dropping trailing characters until a whole number within range
 * remains. The change handlers then write the value into the edited steam or diesel set, and mark
 * the project changed only when the stored value actually differs.
 */
#include "sounddesk/editing/set_fields.h"

#include <optional>

#include "common/project/Module_ksq.h"
#include "sounddesk/editing/set_editor.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// Digits with an optional leading minus, within 16 bits.
std::optional<Long> Whole_Number(const std::string& text) {
  // The text must not be empty here; every caller checks for that first.
  std::size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return std::nullopt;
  Long v = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    v = v * 10 + (text[at] - '0');
    // Stopping at 32768 keeps v from overflowing on long digit strings and still admits -32768.
    if (v > 32768) return std::nullopt;
  }
  v = text[0] == '-' ? -v : v;
  if (v > 32767) return std::nullopt;
  return v;
}

// Cuts the last character off until the text is a whole number in lo..hi (or empty).
Field_Edit Cut_To_Range(std::string text, Long lo, Long hi) {
  while (!text.empty()) {
    const auto v = Whole_Number(text);
    if (v && *v >= lo && *v <= hi) return {text, static_cast<Integer>(*v), true};
    text.pop_back();
  }
  return {text, 0, false};
}

void Store(Integer& field, Integer value) {
  if (field == value) return;
  field = value;
  Set_Modified(true);
}

}  // namespace

Field_Edit Steam_Time_Edit(std::string text) {
  for (;;) {
    // Each pass may shorten the text to "0" again, which then becomes "10"; for example, "1000" is
    // cut to "100".
    if (text == "0") text = "10";
    if (text.empty()) return {text, 0, false};
    const auto v = Whole_Number(text);
    if (v && *v >= 1 && *v <= 890) return {text, static_cast<Integer>(*v), true};
    text.pop_back();
  }
}

Field_Edit Threshold_Edit(std::string text) {
  const double v = vb::Val(text);
  // Val reads the leading number, so "300" or "abc" clears the field at once instead of being cut.
  if (v < 1 || v > 254) return {"", 0, false};
  return Cut_To_Range(std::move(text), 1, 254);
}

Field_Edit Factor_Edit(std::string text) { return Cut_To_Range(std::move(text), 0, 254); }

void txt1_Change(Integer i, std::string& text) {
  auto& c = ctx();
  if (!c.Schedule_Active || c.Event_Lock > 0 || text.empty() || i < 0 || i > 8) return;
  const Field_Edit e = Steam_Time_Edit(text);
  text = e.text;
  if (e.store && Edited_Set_Named()) Store(Edited_Steam_Set().time[static_cast<std::size_t>(i)], e.value);
}

void Txt2_Change(Integer i, std::string& text) {
  if (ctx().Event_Lock > 0 || i < 0 || i > 18) return;
  const Field_Edit e = Threshold_Edit(text);
  text = e.text;
  // Field i edits threshold i + 1; threshold 0 has no field.
  if (e.store && Edited_Set_Named()) Store(Edited_Diesel_Set().SCHWELLE_a[static_cast<std::size_t>(i + 1)], e.value);
}

void txt_gfakt_Change(Integer i, std::string& text) {
  if (ctx().Event_Lock > 0 || text.empty() || i < 0 || i > 18) return;
  const Field_Edit e = Factor_Edit(text);
  text = e.text;
  // Factor field i likewise edits factor i + 1.
  if (e.store && Edited_Set_Named()) Store(Edited_Diesel_Set().SCHWELLE_b[static_cast<std::size_t>(i + 1)], e.value);
}

bool Steam_Time_Out_Of_Order(const DSet_Rec& set, Integer j) {
  if (j < 1 || j > 9) return false;
  // True when time j is not below time j - 1; for example, 400 after 300.
  return set.time[static_cast<std::size_t>(j)] >= set.time[static_cast<std::size_t>(j - 1)];
}

}  // namespace sounddesk
