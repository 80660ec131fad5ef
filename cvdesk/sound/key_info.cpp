/*
 * Builds the info texts of the 29 function-sound rows. It walks keys F0..F28 and maps each through
 * the input mapping to the row of the function it drives. To that row's text it adds one item for
 * each CV setting or script that refers to the key. Most items are joined with " + " by append,
 * but a few are added bare. CVs are read as ints from the current project, and script key queries
 * are found by scanning each script's states.
 */
#include "cvdesk/sound/key_info.h"

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"

namespace key_info {

int Row_Of_Function(Integer m) {
  // F0 goes to row 19, F1..F19 to rows 0..18, and F20..F28 keep their number (20 gives row 20).
  if (m == 0) return 19;
  if (m >= 1 && m <= 19) return m - 1;
  if (m >= 20 && m <= 28) return m;
  return -1;
}

namespace {

void append(std::string& s, const std::string& item) {
  if (!s.empty()) s += " + ";
  s += item;
}

bool script_queries_key(const cls_script& script, long long query) {
  for (Long i = 0; i < script.State_Count(); ++i) {
    const cls_Scriptstate& st = script.ScriptState(i);
    // A key query is a state with command 4 whose first parameter equals the queried value.
    if (st.Command() == 4 && st.Parameter(0) == query) return true;
  }
  return false;
}

}  // namespace

std::array<std::string, 29> Key_Info_Texts() {
  std::array<std::string, 29> rows;
  cls_project& p = Akt_Project();
  // Every CV is read as a whole number, so sums of two CVs compare without wrapping at 255.
  const auto v = [&p](Long cv) { return static_cast<int>(p.CV(cv)); };
  const cls_script_coll& scripts = Project_Scripts();

  for (int n = 0; n <= 28; ++n) {
    // b numbers F0 as 29. Script queries compare against b - 1 (28 for F0, 4 for F5), and group
    // keys compare against b itself.
    const int b = n == 0 ? 29 : n;
    const int row = Row_Of_Function(Get_Inmapp_Taste(static_cast<Integer>(n)));
    if (row < 0) continue;  // input mapping sends this key nowhere
    // Several keys mapped to the same function add to the same row.
    std::string& s = rows[static_cast<std::size_t>(row)];
    // F0 is excluded from most items; only a few below check F0 explicitly.
    const bool key = n > 0;

    if (v(310) == n) append(s, Txt(26));
    // CV311 may name F0 either by 0 or by 29.
    if ((v(311) == n && key) || (v(311) == 29 && n == 0)) append(s, Txt(27));
    if (key && v(312) == n) append(s, Txt(28));
    if (key && v(313) == n) append(s, Txt(146));
    // CV313 values above 100 name key value - 100, so 105 gives F5.
    if (key && v(313) - 100 == n) append(s, Txt(147));
    if (key && v(380) == n) append(s, Txt(153));
    Get_Tasten_FA_Text(static_cast<Integer>(n), s);
    const int set_key = v(345), set_count = v(835);
    if (key && set_key == n) append(s, "Set + 1");
    // With CV345 = 5 and CV835 = 3, F5 shows "Set + 1", F6 "Set + 2" and F7 "Set + 3".
    if (key && set_key > 0 && set_count > 0 && set_key < n && n < set_key + set_count)
      append(s, "Set + " + std::to_string(n - set_key + 1));
    if (key && v(347) == n) append(s, Txt(145) + " (CV347)");
    if (key && v(374) == n) append(s, Txt(148) + " (CV374)");
    const int first_step_key = v(339), steps = v(340);
    // With CV339 = 10 and CV340 = 35, keys F10..F12 get the step labels F3, F4 and F5 (35 % 16 =
    // 3, 35 / 16 = 2).
    if (key && first_step_key > 0 && first_step_key <= n && n < first_step_key + steps / 16 + 1)
      append(s, Txt(149) + " F" + std::to_string(steps % 16 + n - first_step_key));
    if (key && v(308) == n) append(s, Txt(180) + "-" + Txt(182));
    if (key && v(309) == n) append(s, Txt(150));
    // Only the low five bits of CV107 name the key.
    if (key && v(107) % 32 == n) append(s, Txt(151) + " (CV107)");
    if (key && v(108) % 32 == n) append(s, Txt(152) + " (CV108)");
    if (key && v(356) == n) append(s, "Speed Lock " + Txt(182));
    const int cv124 = v(124);
    if (n == 4 && (cv124 & 4)) append(s, Txt(155) + " (CV124 Bit2)");
    if (n == 7 && (cv124 & 8)) append(s, Txt(154) + " (CV124 Bit3)");
    if (n == 3 && (cv124 & 16)) append(s, Txt(154) + " (CV124 Bit4)");
    if (n == 3 && (cv124 & 64)) append(s, Txt(155) + " (CV124 Bit6)");
    if (key && v(155) % 32 == n) append(s, Txt(154) + " (CV155)");
    if (key && v(156) % 32 == n) append(s, Txt(155) + " (CV156)");
    if (key && v(157) == n) append(s, Txt(156) + " (CV157)");
    for (int i = 1; key && i <= 4; ++i) {
      const int servo = v(180 + i);
      const std::string name = "Servo" + std::to_string(i);
      if (servo == n) append(s, name);
      // For codes 100..111, the left key is code - 100 and the right key is code - 99: 103 gives
      // F3-L and F4-R.
      if (servo >= 100 && servo <= 111) {
        if (servo - 100 == n) append(s, name + "-L");
        if (servo - 99 == n) append(s, name + "-R");
      }
      // For codes 112..114, the left key is code - 109 and the right key is code - 106: 112 gives
      // F3-L and F6-R.
      if (servo >= 112 && servo <= 114) {
        if (servo - 109 == n) append(s, name + "-L");
        if (servo - 106 == n) append(s, name + "-R");
      }
    }
    if (key && v(396) == n) append(s, "Vol- (CV396)");
    if (key && v(397) == n) append(s, "Vol+ (CV397)");
    if (v(119) > 0 && n == 6) append(s, v(119) < 128 ? "Abblendlicht (CV119)" : "Fernlicht (CV119)");
    if (v(120) > 0 && n == 7) append(s, v(120) < 128 ? "Abblendlicht (CV120)" : "Fernlicht (CV120)");
    // Added without a separator. CV64 = 48 gives 48 / 16 - 1 = 2, so F2.
    if (key && v(64) / 16 - 1 == n) s += Txt(162);
    for (Long k = 1; k <= scripts.Count(); ++k)
      if (script_queries_key(scripts.Item(k), b - 1)) append(s, scripts.Item(k).Name());
    for (int g = 0; g <= 12; ++g) {
      // The groups sit six CVs apart from CV430, and the CV after each group key must be 255.
      const int group_key = v(430 + 6 * g);
      if (group_key > 0 && group_key == b && v(431 + 6 * g) == 255) s += " Aufblenden";
    }
  }
  return rows;
}

}  // namespace key_info
