/*
 * Writes a tab-separated report in the project folder. It has one line for each nonzero Slot_Tab
 * entry in 1..256, giving the slot, the sample's name, its named events and any of outputs 0..5 of
 * the active sound set that play that sample. After a blank line and a heading come 29 key lines,
 * filled through the Key_Report hook when it is set. The text is converted to cp1252 with CRLF
 * line ends and written in one go.
 */
#include <string>

#include "common/platform/codepage.h"
#include "common/platform/safe_file.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "sounddesk/package/cls_ksq_file.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// Names of event types 1..23 and of output codes 1..15: FA0v, FA0r, FA1..FA13, Event 1..8.
std::string event_or_output_name(Integer code) {
  // For example, 3 gives "FA1", 15 gives "FA13" and 16 gives "Event 1".
  if (code == 1) return "FA0v";
  if (code == 2) return "FA0r";
  if (code <= 15) return "FA" + std::to_string(code - 2);
  return "Event " + std::to_string(code - 15);
}

std::string slot_line(SounddeskContext& c, Integer k, Integer s) {
  const Sample_Rec& rec = c.Samples[static_cast<std::size_t>(s)];
  std::string line = std::to_string(k) + "\t" + rec.NAME;
  // Only event types in 1..23 are named; 0 or any other value adds nothing.
  const Integer types[2] = {rec.Event1Typ, rec.Event2Typ};
  for (int e = 0; e < 2; ++e)
    if (types[e] >= 1 && types[e] <= 23)
      line += " / Event" + std::to_string(e + 1) + " = " + event_or_output_name(types[e]);
  // With no active sound set, the line lists only the sample's events.
  if (cls_Lokset* set = Akt_Sound_Lokset()) {
    for (Integer o = 0; o <= 5; ++o) {
      // An output is reported only when it plays this very sample number s; an output code of 255
      // is shown as text 100, and any other code outside 1..15 is skipped.
      if (set->SoundFAs.Sample(o) != s) continue;
      const Integer code = set->SoundFAs.FA_Index(o);
      if (code >= 1 && code <= 15)
        line += " / " + event_or_output_name(code) + " ein";
      else if (code == 255)
        line += " / " + Txt(100) + " ein";
    }
  }
  return line;
}

std::string key_line(SounddeskContext& c, Integer k) {
  // Keys below 10 get an extra space so that the names line up, as in "F3:  " against "F12: ".
  std::string line = "F" + std::to_string(k) + ": " + (k < 10 ? " " : "");
  if (!c.Hooks.Key_Report) return line;
  const Key_Report_Entry entry = c.Hooks.Key_Report(k);
  line += entry.Sample_Name;
  // The " + " separator appears only when the hook gives both a sample name and info.
  if (!entry.Info.empty()) line += (entry.Sample_Name.empty() ? "" : " + ") + entry.Info;
  return line;
}

}  // namespace

void WriteSampleInfoText() {
  SounddeskContext& c = ctx();
  std::string text;
  auto add = [&](const std::string& line) { text += cp1252::from_utf8(line) + "\r\n"; };
  // A fault ends the report; what was listed until then is still written.
  try {
    add("Nr.\t" + Txt(402));
    for (Integer k = 1; k <= 256; ++k)
      if (const Integer s = c.Slot_Tab[static_cast<std::size_t>(k)]; s > 0) add(slot_line(c, k, s));
    add("");
    add("Taste Funktionen");
    // Keys 0..28 always give a line, even when it holds only the key label.
    for (Integer k = 0; k <= 28; ++k) add(key_line(c, k));
  } catch (const std::exception&) {
  }
  ticks::do_events();
  safe_file::write_all(c.Prj_Dir + "Sample_Info.txt", text);
}

}  // namespace sounddesk
