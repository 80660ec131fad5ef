/*
 * Builds the text for each of the 29 function boxes, listing what the keys mapped to that box do
 * according to the project's CVs and scripts. Key_Info_Strings finds each key's box and has
 * Append_Key_Entries add entries to that box's text, joined by " + ".
 */
#include "sounddesk/editing/key_info_strings.h"

#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"

namespace sounddesk {
namespace {

void add(std::string& s, const std::string& entry) {
  if (!s.empty()) s += " + ";
  s += entry;
}

// Counts as a match when any state uses command 4 with its first parameter equal to the query.
bool queries_key(const cls_script& script, Long query) {
  for (Long n = 0; n < script.State_Count(); ++n) {
    const cls_Scriptstate& st = script.ScriptState(n);
    if (st.Command() == 4 && st.Parameter(0) == query) return true;
  }
  return false;
}

}  // namespace

void Append_Key_Entries(Integer i, std::string& s) {
  const auto v = [](Long cv) { return static_cast<int>(Get_CV_Wert(cv)); };
  // Most checks apply only to keys 1 and up; key 0 matches only through CV310, CV311 equal to 29,
  // the function text and the scripts.
  const bool key = i >= 1;
  const int c = Get_SM_Tastencode(i);
  if (v(310) == i) add(s, Txt(26));
  if ((key && v(311) == i) || (i == 0 && v(311) == 29)) add(s, Txt(27));
  if (key && v(312) == i) add(s, Txt(28));
  if (key && v(313) == i) add(s, Txt(146));
  // A CV313 value of 100 plus a key, such as 105, marks key 5 with the second text.
  if (key && v(313) - 100 == i) add(s, Txt(147));
  if (key && v(380) == i) add(s, Txt(153));
  Get_Tasten_FA_Text(i, s, true);
  const int set_key = v(345), set_count = v(835);
  if (key && set_key == i) add(s, "Set + 1");
  // With CV345 = 4 and CV835 = 3, key 4 gets "Set + 1", key 5 "Set + 2" and key 6 "Set + 3".
  if (key && set_key >= 1 && set_count >= 1 && set_key < i && i < set_key + set_count)
    add(s, "Set + " + std::to_string(i - set_key + 1));
  if (key && v(347) == i) add(s, Txt(145) + " (CV347)");
  if (key && v(374) == i) add(s, Txt(148) + " (CV374)");
  const int first_step_key = v(339), steps = v(340);
  // CV340 packs a count and a start: 35 gives count 35 / 16 + 1 = 3 and start 35 % 16 = 3, so with
  // CV339 = 10, keys 10, 11 and 12 show F3, F4 and F5.
  const int count = steps / 16 + 1, first_step = steps % 16;
  if (key && first_step_key >= 1 && first_step_key <= i && i < first_step_key + count)
    add(s, Txt(149) + " F" + std::to_string(first_step + i - first_step_key));
  if (key && v(308) == i) add(s, Txt(180) + "-" + Txt(182));
  if (key && v(309) == i) add(s, Txt(150));
  if (key && v(107) % 32 == i) add(s, Txt(151) + " (CV107)");
  if (key && v(108) % 32 == i) add(s, Txt(152) + " (CV108)");
  if (key && v(356) == i) add(s, "Speed Lock " + Txt(182));
  const int cv124 = v(124);
  if (i == 4 && (cv124 & 4)) add(s, Txt(155) + " (CV124 Bit2)");
  if (i == 7 && (cv124 & 8)) add(s, Txt(154) + " (CV124 Bit3)");
  if (i == 3 && (cv124 & 16)) add(s, Txt(154) + " (CV124 Bit4)");
  if (i == 3 && (cv124 & 64)) add(s, Txt(155) + " (CV124 Bit6)");
  if (key && v(155) % 32 == i) add(s, Txt(154) + " (CV155)");
  if (key && v(156) % 32 == i) add(s, Txt(155) + " (CV156)");
  if (key && v(157) == i) add(s, Txt(156) + " (CV157)");
  for (int n = 1; key && n <= 4; ++n) {
    const int servo = v(180 + n);
    const std::string name = "Servo" + std::to_string(n);
    if (servo == i) add(s, name);
    // Servo values 100 to 111 give L at value - 100 and R at value - 99, so 103 gives L on key 3
    // and R on key 4. Values 112 to 114 use offsets 109 and 106, so 113 gives L on key 4 and R on
    // key 7.
    if (servo >= 100 && servo <= 111) {
      if (servo - 100 == i) add(s, name + "-L");
      if (servo - 99 == i) add(s, name + "-R");
    }
    if (servo >= 112 && servo <= 114) {
      if (servo - 109 == i) add(s, name + "-L");
      if (servo - 106 == i) add(s, name + "-R");
    }
  }
  if (key && v(396) == i) add(s, "Vol- (CV396)");
  if (key && v(397) == i) add(s, "Vol+ (CV397)");
  if (i == 6 && v(119) >= 1) add(s, v(119) >= 128 ? "Fernlicht (CV119)" : "Abblendlicht (CV119)");
  if (i == 7 && v(120) >= 1) add(s, v(120) >= 128 ? "Fernlicht (CV120)" : "Abblendlicht (CV120)");
  // CV64 = 48 gives 48 / 16 - 1 = 2, which marks key 2.
  if (key && i == v(64) / 16 - 1) add(s, Txt(162));
  const cls_script_coll& scripts = Project_Scripts();
  for (Long k = 1; k <= scripts.Count(); ++k)
    if (queries_key(scripts.Item(k), c - 1)) add(s, scripts.Item(k).Name());
  for (int g = 0; g <= 12; ++g) {
    const int group_key = v(430 + 6 * g);
    // Thirteen groups of six CVs, starting at CV430; this text is added without the " + "
    // separator.
    if (group_key >= 1 && group_key == c && v(431 + 6 * g) == 255) s += " Aufblenden";
  }
}

std::array<std::string, 29> Key_Info_Strings() {
  std::array<std::string, 29> box;
  for (Integer i = 0; i <= 28; ++i) {
    box[static_cast<std::size_t>(i)].clear();
    const Integer m = Get_Inmapp_Taste(i);
    // Entries from keys mapped to the same box pile up in that box; a key whose box is outside 0
    // to 28 adds nothing.
    if (m < 0 || m > 28) continue;  // the key reaches no box
    std::string s = box[static_cast<std::size_t>(m)];
    Append_Key_Entries(i, s);
    box[static_cast<std::size_t>(m)] = s;
  }
  return box;
}

}  // namespace sounddesk
