/*
 * Implements the window-less script editor core, in three layers. Script_Edit_Model holds one
 * working copy of a script taken from the variant's collection and tracks modification, a pending
 * insertion and the close mode; it writes the copy back through the variant. Param_Layout maps a
 * state's command and parameters to the four lists its row shows and the item kind of each.
 * Param_Items turns a kind into item texts, and Get_Param_Choices and Set_Param_Value tie both to
 * text positions. The row operations dereference the working copy without checking, so Load must
 * come first.
 */
#include "common/script/script_editor.h"

#include <QString>
#include <cmath>
#include <cstdio>

#include "common/platform/context.h"
#include "common/platform/maker.h"
#include "common/platform/number_format.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/ui/text_table.h"

// ---- the working copy ----

Script_Edit_Model::Script_Edit_Model(Script_Editor_Variant& v) : variant_(v) {}
Script_Edit_Model::~Script_Edit_Model() = default;

// Zero when no working copy exists, so this may be asked before Load or after Unload.
Long Script_Edit_Model::State_Count() const { return edit_ ? edit_->State_Count() : 0; }

// The per-script flags are reset before copying, so a pending insertion or close from the previous
// script cannot carry over; the close mode is reset only when the variant asks for it.
void Script_Edit_Model::Load(Long n) {
  cls_script_coll& coll = variant_.Scripts();
  AktScript = n;
  if (variant_.Reset_Close_Mode_At_Load()) Akt_End_Setting = 0;
  Script_Modified = false;
  Insert_Pending = false;
  Closing = false;
  SampleList = variant_.Sample_List();
  // A fresh copy is made even when n is not in the collection, which leaves an empty script to
  // edit.
  edit_ = std::make_unique<cls_script>();
  if (coll.exists(n)) {
    cls_script& stored = coll.Item(n);
    // The stored script is marked as in the editor before the variant fills the copy from it;
    // Unload clears the mark again.
    stored.set_In_Editor(true);
    variant_.Load_Copy(*edit_, stored);
  }
}

void Script_Edit_Model::Unload() {
  cls_script_coll& coll = variant_.Scripts();
  // If the script left the collection meanwhile, only the copy is released.
  if (coll.exists(AktScript)) coll.Item(AktScript).set_In_Editor(false);
  edit_.reset();
}

// An unmodified script never asks. Save, Discard and any unknown mode value close without a
// question.
Script_Edit_Model::Question Script_Edit_Model::Close_Question() const {
  if (!Script_Modified) return Question::None;
  switch (static_cast<Script_End>(Akt_End_Setting)) {
    case Script_End::Ask: return Question::Yes_No_Cancel;
    case Script_End::By_Program: return Question::Yes_No;
    default: return Question::None;
  }
}

// Save and Discard ignore the answer. For Ask and By_Program an unmodified script is discarded;
// otherwise Yes saves and No discards. Any other answer keeps the editor open under Ask but
// discards under By_Program.
Script_Edit_Model::Close_Action Script_Edit_Model::Decide_Close(ui::MsgResult answer) const {
  switch (static_cast<Script_End>(Akt_End_Setting)) {
    case Script_End::Save: return Close_Action::Save;
    case Script_End::Discard: return Close_Action::Discard;
    case Script_End::Ask:
    case Script_End::By_Program:
      if (!Script_Modified) return Close_Action::Discard;
      if (answer == ui::MsgResult::Yes) return Close_Action::Save;
      if (answer == ui::MsgResult::No) return Close_Action::Discard;
      return static_cast<Script_End>(Akt_End_Setting) == Script_End::Ask ? Close_Action::Stay : Close_Action::Discard;
  }
  // Reached only for mode values outside the four enumerators.
  return Close_Action::Discard;
}

Script_Edit_Model::Close_Action Script_Edit_Model::Ask_Close() const {
  // Cancel is used only when no dialog is shown, and in each such case Decide_Close does not read
  // the answer.
  ui::MsgResult answer = ui::MsgResult::Cancel;
  const Question q = Close_Question();
  if (q != Question::None)
    answer = common_ctx().dialogs().message(Txt(305), Txt(198), ui::MsgIcon::Question,
                                            q == Question::Yes_No_Cancel ? ui::MsgButtons::YesNoCancel : ui::MsgButtons::YesNo);
  return Decide_Close(answer);
}

// Nothing happens without a copy or when the script number is no longer in the collection.
void Script_Edit_Model::Write_Back() {
  cls_script_coll& coll = variant_.Scripts();
  if (!edit_ || !coll.exists(AktScript)) return;
  cls_script& stored = coll.Item(AktScript);
  // The in-editor flag is read before the variant writes and set again afterwards, so the stored
  // script keeps its flag whatever the variant copies.
  const bool in_editor = stored.In_Editor();
  variant_.Write_Back(stored, *edit_);
  stored.set_In_Editor(in_editor);
}

// Rows below the last real state have states after them. With 5 states, rows 0..3 need the
// question; row 4 and the empty row do not.
bool Script_Edit_Model::Delete_Needs_Question(Long row) const { return row < State_Count() - 1; }

void Script_Edit_Model::Delete_State(Long row) {
  edit_->Delete_ScriptState(row);
  // The pending row may now hold a real state; a copy into it would overwrite that state.
  Insert_Pending = false;
}

// The state is cleared before the count shrinks, so the row reads as the empty row afterwards.
void Script_Edit_Model::Truncate_At(Long row) {
  cls_Scriptstate& st = edit_->ScriptState(row);
  st.set_Info("");
  st.set_Command(0);
  // The count only shrinks: a row past the count leaves it unchanged.
  if (row <= State_Count()) edit_->set_State_Count(row);
  // A pending insertion at or after the cut is dropped, because its row no longer holds a state.
  if (Insert_Pending && Insert_Row >= row) Insert_Pending = false;
}

bool Script_Edit_Model::Set_Command(Long row, Long command, Long saved_command) {
  cls_Scriptstate& st = edit_->ScriptState(row);
  // Parameters are zeroed only when the command really changes, so choosing the saved command
  // again keeps them.
  if (command != saved_command)
    for (int k = 0; k < cls_Scriptstate::Param_Slots; ++k) st.set_Parameter(k, 0);
  st.set_Command(command);
  bool appended = false;
  // A command chosen in the empty row (row == count) appends the state. The next row is then
  // cleared as the new empty row, unless the script has reached Max_States.
  if (row == State_Count()) {
    edit_->set_State_Count(row + 1);
    appended = true;
    if (row + 1 < cls_script::Max_States) {
      cls_Scriptstate& next = edit_->ScriptState(row + 1);
      next.set_Command(0);
      next.set_Info("");
      for (int k = 0; k < cls_Scriptstate::Param_Slots; ++k) next.set_Parameter(k, 0);
    }
  }
  // A command set in the pending inserted row makes it a real state, so it is no longer a copy
  // target.
  if (Insert_Pending && Insert_Row == row) Insert_Pending = false;
  return appended;
}

Script_Edit_Model::Number_Click Script_Edit_Model::Click_Number(Long row) {
  // The full check also covers the copy click. If the insertion filled the script, the next click
  // returns None and the insertion stays pending.
  if (State_Count() >= cls_script::Max_States) return Number_Click::None;
  // The first click inserts an empty state and remembers its row; the next click copies the
  // clicked state into that remembered row.
  if (Insert_Pending) {
    edit_->Copy_ScriptState(row, Insert_Row);
    Insert_Pending = false;
    return Number_Click::Copied;
  }
  edit_->Insert_ScriptState(row);
  Insert_Pending = true;
  Insert_Row = row;
  return Number_Click::Inserted;
}

// Both sides go through QString so that case folding also covers non-ASCII text. An empty text
// matches the first item; an empty item list gives -1.
Long Script_Edit_Model::Find_Item(const std::vector<std::string>& items, const std::string& text) {
  const QString t = QString::fromStdString(text);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (QString::fromStdString(items[i]).contains(t, Qt::CaseInsensitive)) return static_cast<Long>(i);
  return -1;
}

Long Script_Edit_Model::Sample_Of_Item(Long kind, Long index) const {
  return Sample_Number_Of_Item(kind, index, SampleList);
}

Long Sample_Number_Of_Item(Long kind, Long index, const std::vector<Script_Sample>& samples) {
  // Kind 20 lists lead with a "-" item standing for 0, so their indices run one ahead of the
  // sample vector. Index 0 there gives i = -1 and thus 0, as does any out-of-range index.
  const Long i = kind == 20 ? index - 1 : index;
  if (i < 0 || i >= static_cast<Long>(samples.size())) return 0;
  return samples[static_cast<std::size_t>(i)].ID;
}

// Commands 1 and 8 read their first list as kind 7 and command 17 as kind 20, as Param_Layout lays
// them out.
std::optional<Long> Sample_Of_Command_Item(Long command, Long index, const std::vector<Script_Sample>& samples) {
  if (command == 1 || command == 8) return Sample_Number_Of_Item(7, index, samples);
  if (command == 17) return Sample_Number_Of_Item(20, index, samples);
  return std::nullopt;
}

// ---- layout per command ----

namespace {

using Mode = Param_List_Layout::Mode;

Param_List_Layout shown(std::string caption, Long kind, Long selection) {
  return {Mode::Shown, std::move(caption), kind, selection};
}
std::string T(int row) { return Txt(row); }

// The item kind of command 5's comparison value list, chosen by the value selected in p0. Unlisted
// values fall back to kind 4, the plain 0..255 numbers.
Long compare_kind(Long p0) {
  switch (p0) {
    case 2: return 2;
    case 5: return 21;
    case 9: case 10: return 22;
    case 11: case 12: case 21: return 8;
    case 13: case 14: case 15: case 16: return 23;
    case 17: return 45;
    case 18: return 44;
    case 19: return 43;
    case 20: return 42;
    case 22: return 57;
    default: return 4;
  }
}

}  // namespace

// Every list starts Hidden and each command case shows the lists it uses. An out-of-range command
// instead marks all four Untouched, so the caller leaves the row's controls as they are. Unless
// noted, a list's selection is its parameter.
Row_Layout Param_Layout(cls_Scriptstate& st, const std::function<Long(Long)>& cv_value) {
  Row_Layout L{};
  const Long c = st.Command();
  if (c < 0 || c >= Script_Command_Count) {
    // A command the editor does not know leaves the row as it is.
    for (auto& l : L) l.mode = Mode::Untouched;
    return L;
  }
  const Long p0 = st.Parameter(0), p1 = st.Parameter(1), p2 = st.Parameter(2), p3 = st.Parameter(3);
  // A list of the script CVs (kind 29) in place of a direct value.
  auto cv_list = [&](int k, const std::string& caption, Long sel) { L[k] = shown(caption, 29, sel); };
  // Shared shape of the testing commands. p1 picks the test from kind 5; tests 0..3 compare
  // against a value of the given kind, higher tests against a script CV. List 3 offers a state
  // number (kind 3).
  auto comparison = [&](Long kind_below_4) {
    L[1] = shown("Test", 5, p1);
    if (p1 <= 3) L[2] = shown(T(234), kind_below_4, p2);
    else cv_list(2, "CV", p2);
    L[3] = shown(T(235), 3, p3);
  };
  // p0 picks a CV range from kind 46, and for p0 = 0..5 list 1 shows kind 47 + p0. The unsigned
  // cast makes a negative p0 large, so it also leaves list 1 untouched.
  auto cv_number = [&] {
    L[0] = shown(T(135), 46, p0);
    if (static_cast<std::uint32_t>(p0) <= 5) L[1] = shown(T(353), 47 + p0, p1);
    else L[1].mode = Mode::Untouched;
  };
  switch (c) {
    case 1:
      L[0] = shown("Sound", 7, p0);
      // Bit 0 of p3 switches the level list to the script CVs.
      L[1] = shown(T(18), (p3 & 1) ? 29 : 9, p1);
      L[2] = shown(T(236), 10, p2);
      L[3] = shown(T(284), 8, p3);
      break;
    case 4:
      L[0] = shown(T(182) + " / CV", 1, p0);
      L[1] = shown(T(202), 2, p1);
      L[2] = shown(T(203), 3, p2);
      break;
    case 5:
      L[0] = shown(T(208), 6, p0);
      comparison(compare_kind(p0));
      break;
    case 6: L[0] = shown("State", 3, p0); break;
    case 7:
      L[0] = shown(T(240), 13, p0);
      L[1] = shown(T(241), (p3 & 1) ? 29 : 4, p1);
      L[2] = shown(T(242), 14, p2);
      L[3] = shown(T(286), 8, p3);
      break;
    case 8:
      L[0] = shown("Sound", 7, p0);
      L[1] = shown("Loop", 11, p1);
      break;
    case 10:
      for (int k = 0; k < 4; ++k) L[k] = shown(T(243 + k), 4, st.Parameter(k));
      break;
    case 11:
      L[0] = shown(T(195), 4, p0);
      L[1] = shown("I2C Address", 4, p1);
      L[2] = shown("Data1", 4, p2);
      L[3] = shown("Data2", 4, p3);
      break;
    case 12:
      // With a timer CV chosen (p1 > 0), the shown duration is read through cv_value from CV 979 +
      // p1 instead of p0; p1 = 2 reads CV 981.
      L[0] = shown(T(247) + " [0,1s]", 55, p1 > 0 ? cv_value(979 + p1) : p0);
      L[1] = shown("CV", 28, p1);
      L[2] = shown(T(333), 37, p2);
      break;
    case 13:
      L[0] = shown(T(248), 8, p0);
      L[1] = shown(T(249), 12, p1);
      break;
    case 14: L[0] = shown(T(248), 8, p0); break;
    case 15:
      // Bits 0 and 1 of p2 switch lists 0 and 1 to script CVs, each independently.
      if (p2 & 1) cv_list(0, T(251) + " (0-14=Lv-FA13)", p0);
      else L[0] = shown(T(251), 15, p0);
      if (p2 & 2) cv_list(1, T(250) + " (0-31)", p1);
      else L[1] = shown(T(250), 16, p1);
      L[2] = shown(T(290), 33, p2);
      break;
    case 16:
      L[0] = shown(T(252), 17, p0);
      L[1] = shown(T(253), 18, p1);
      break;
    case 17:
      L[0] = shown("Sound", 20, p0);
      L[1] = shown("Loop", 11, p1);
      break;
    case 19:
      L[0] = shown(T(254), 8, p0);
      L[1] = shown(T(255), 19, p1);
      break;
    case 20:
      L[0] = shown(T(251), 15, p0);
      L[1] = shown(T(256), 24, p1);
      break;
    case 21:
      // Bit 0 of p3 switches the first list to script CVs.
      if (p3 & 1) cv_list(0, T(293) + " (0-3=In1-4)", p0);
      else L[0] = shown(T(292), 25, p0);
      L[1] = shown(T(202), 26, p1);
      L[2] = shown(T(257), 3, p2);
      L[3] = shown(T(293), 8, p3);
      break;
    case 22:
      L[0] = shown(T(252), 17, p0);
      comparison(18);
      break;
    case 23:
      L[0] = shown(T(260), 27, p0);
      comparison(4);
      break;
    case 24:
      L[0] = shown(T(260), 27, p0);
      L[1] = shown(T(261), 4, p1);
      break;
    case 25:
      // A nonzero p2 offers the 16 events (kind 17) instead of the 4 variables (kind 27).
      L[0] = shown(T(260), p2 != 0 ? 17 : 27, p0);
      L[1] = shown("+/-1", 30, p1);
      L[2] = shown("Variable/Event", 58, p2);
      break;
    case 26:
      L[0] = shown("Min", 4, p0);
      L[1] = shown("Max", 4, p1);
      L[2] = shown(T(273), 31, p2);
      // The fourth list appears only when p2 is 0.
      if (p2 == 0) L[3] = shown(T(333), 37, p3);
      break;
    case 27:
      L[0] = shown("Parameter", 32, p0);
      // The second list's caption and kind follow the parameter chosen in p0.
      if (p0 == 0) L[1] = shown("Set-Offset", 4, p1);
      else if (p0 == 1) L[1] = shown(T(274), 2, p1);
      else if (p0 == 7) L[1] = shown(T(261), 38, p1);
      else L[1] = shown(T(261), 2, p1);
      break;
    case 28:
      L[0] = shown(T(177), 34, p0);
      L[1] = shown("PWM", 35, p1);
      L[2] = shown(T(339), 36, p2);
      L[3] = shown(T(181), 8, p3);
      break;
    case 29:
      if (p2 & 1) cv_list(0, T(18) + " (64=100%)", p0);
      else L[0] = shown(T(18), 39, p0);
      if (p2 & 2) cv_list(1, "Fade-" + T(247) + " [0,1s]", p1);
      else L[1] = shown("Fade-" + T(247) + " [s]", 40, p1);
      L[2] = shown(T(290), 41, p2);
      break;
    case 30: {
      cv_number();
      // p3 picks what p2 addresses: 0 a plain value, 1 one of 4 variables, 2 one of 16 events. A
      // p2 beyond that range is reset to 0 in the state itself, which is why the state is not
      // const. A p3 outside 0..2 leaves kind 0, shown but not filled.
      Long value = st.Parameter(2);
      Long kind = 0;
      if (p3 == 0) kind = 4;
      else if (p3 == 1) {
        if (value >= 4) st.set_Parameter(2, value = 0);
        kind = 27;
      } else if (p3 == 2) {
        if (value >= 16) st.set_Parameter(2, value = 0);
        kind = 17;
      }
      L[2] = shown(T(352), kind, value);
      L[3] = shown(T(525), 56, p3);
      break;
    }
    case 31:
      cv_number();
      L[2] = shown(T(355), 53, p2);
      L[3] = shown(T(356), 54, p3);
      break;
    case 32:
      cv_number();
      L[2] = shown(T(260), 27, p2);
      break;
    case 33:
      cv_number();
      L[2] = shown(T(355), 53, p2);
      L[3] = shown(T(260), 27, p3);
      break;
    default: break;  // no lists (0, 2, 3, 9, 18)
  }
  return L;
}

// ---- the items of a kind ----

namespace {

std::string n(long long v) { return std::to_string(v); }

// A number with a fraction as the user writes it, at most 7 significant digits.
std::string single_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string s = buf;
  // %.7g also drops trailing zeros, so 0.1f * 3 prints as "0.3" rather than its float noise. Only
  // a point that is present is swapped for the local decimal separator.
  if (const auto dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, numfmt::decimal_point());
  return s;
}

// The items passed in come first, then one item per script CV with its usage text when it has one;
// kind 28 uses this to get a leading "-".
std::vector<std::string> script_cv_items(std::vector<std::string> items) {
  for (Long cv = First_Script_CV; cv <= Last_Script_CV; ++cv) {
    const std::string use = Get_ScriptCV_Text(cv, false);
    items.push_back("CV#" + n(cv) + (use.empty() ? "" : " - " + use));
  }
  return items;
}

std::vector<std::string> texts(std::initializer_list<int> rows) {
  std::vector<std::string> v;
  for (int r : rows) v.push_back(Txt(r));
  return v;
}

// Seven fixed steps, then for i = 1..19 the three items F(i+1)-F(i), F(i)-F(i+1) and F(i+1), 64
// items in all.
std::vector<std::string> diesel_steps() {
  std::vector<std::string> v{"Fahrsound aus", "Stop", "Start", "Stand", "F1-S", "S-F1", "F1"};
  for (int i = 1; i <= 19; ++i) {
    v.push_back("F" + n(i + 1) + "-F" + n(i));
    v.push_back("F" + n(i) + "-F" + n(i + 1));
    v.push_back("F" + n(i + 1));
  }
  return v;
}

// Items first..last, each made of the prefix, the number plus offset and the suffix; range(0, 255,
// "CV", 257) yields CV257 to CV512.
std::vector<std::string> range(int first, int last, const std::string& prefix = {}, int offset = 0,
                               const std::string& suffix = {}) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) v.push_back(prefix + n(i + offset) + suffix);
  return v;
}

// Percent of 31 steps by integer division: i = 15 gives 15 * 100 / 31 = 48.
std::string on_percent(int i) { return Txt(173) + " " + n(i * 100 / 31) + "%"; }

}  // namespace

// Items are built anew on each call. The language-dependent name tables hold one block per
// language, indexed as i + count * lang.
std::vector<std::string> Param_Items(Long kind, const Param_Items_Source& src) {
  const int lang = common_ctx().Sprache;
  std::vector<std::string> v;
  switch (kind) {
    case 1:
      v = range(1, 28, "F");
      v.insert(v.end(), {"F0", "MAN", "-", "-"});
      return script_cv_items(std::move(v));
    case 2: return texts({174, 173});
    case 3:
      // Kind 3 lists every possible state 0..Max_States-1, not only the used ones, each with its
      // mark when a script is given.
      for (Long s = 0; s < cls_script::Max_States; ++s) {
        const std::string mark = src.script ? src.script->ScriptState(s).Mark() : std::string();
        v.push_back(n(s) + (mark.empty() ? "" : " - " + mark));
      }
      return v;
    case 4: return range(0, 255);
    case 5:
      v = texts({209, 210, 211, 212});
      for (int r : {209, 210, 211, 212}) v.push_back(Txt(r) + Txt(262));
      return v;
    case 6:
      for (int i = 0; i < Script_Value_Count; ++i) v.emplace_back(Script_Value_Names[i + Script_Value_Count * lang]);
      return v;
    case 7:
    case 20:
      // Kind 20 leads with "-" (see Sample_Number_Of_Item). With no samples a lone "-" is added,
      // so kind 7 never comes back empty.
      if (kind == 20) v.push_back("-");
      if (src.samples)
        for (const Script_Sample& s : *src.samples) v.push_back(s.Text);
      if (!src.samples || src.samples->empty()) v.push_back("-");
      return v;
    case 8: return texts({176, 175});
    case 9: return src.volume_items;
    case 10:
      v = {"Loop", Txt(237)};
      for (int i = 1; i <= 8; ++i) v.push_back(n(i) + "x");
      for (int i = 1; i <= 8; ++i) v.push_back(n(i) + "x & Short");
      return v;
    case 11: return texts({173, 174});
    case 12:
      v = range(1, 20, "F");
      v.insert(v.begin(), "Stand");
      return v;
    case 13: return texts({213, 214, 215, 216, 217, 218, 219});
    case 14:
      v = texts({220, 221, 222, 223});
      v.push_back("West");
      v.push_back(Txt(224));
      return v;
    case 15:
      v = {"Lv", "Lr"};
      for (int i = 1; i <= 17; ++i) v.push_back(Txt(97) + n(i));
      return v;
    case 16:
      v.push_back(Txt(291));
      for (int i = 1; i <= 30; ++i) v.push_back(on_percent(i));
      v.push_back(Txt(173) + " 100%");
      for (int i = 1; i <= 4; ++i) v.push_back("Variable " + n(i) + "  (0-255)");
      return v;
    case 17: return range(1, 16, "Event ");
    case 18:
      v = texts({225, 226, 227});
      for (int i = 3; i <= 255; ++i) v.push_back(n(i));
      return v;
    case 19:
      v = diesel_steps();
      v.insert(v.begin(), Txt(258));
      return v;
    case 21: return diesel_steps();
    case 22: return texts({222, 223});
    case 23:
      return {"SBZ-Notstop", "reserviert", "Halt (SBZ, ABC, DC)", "SBZ-UH", "SBZ-Ultralangsam", "SBZ-LU/ABC-Langsam",
              "SBZ-Langsam", "SBZ-FL", "Fahrt (SBZ, ABC, DC)"};
    case 24:
      return {Txt(228), "Mars Light", "Random Flicker", "Flashing Headlight", "Single Pulse Strobe",
              "Double Pulse Strobe", "Rotary beacon simulation", "Gyralight", "Ditch light type 1 right",
              "Ditch light type 1 left", "Ditch light type 2 right", "Ditch light type 2 left", Txt(229), "Soft Start",
              Txt(230), "FA aus bei Fahrt", "FA aus nach 5 Minuten", "FA aus nach 10 Minuten", Txt(231),
              "Servo Power Control", Txt(232), "-", Txt(233), Txt(282), Txt(283), Txt(302), Txt(303), Txt(343)};
    case 25: return range(1, 4, "Input ");
    case 26: return {Txt(294), "Event", Txt(174), Txt(173)};
    case 27: return range(1, 4, "Variable ");
    case 28: return script_cv_items({"-"});
    case 29: return script_cv_items({});
    case 30: return {"+1 (max.255)", "-1 (min.0)"};
    case 31:
      v = range(1, 4, "Variable ");
      v.insert(v.begin(), "Timer");
      return v;
    case 32:
      for (int i = 0; i < Script_SetParam_Count; ++i)
        v.emplace_back(Script_SetParam_Names[i + Script_SetParam_Count * lang]);
      return v;
    case 33: return texts({176, 287, 288, 289});
    case 34:
      for (int g = 1; g <= 7; ++g) {
        v.push_back(Txt(177) + " " + n(g) + " " + Txt(341));
        v.push_back(Txt(177) + " " + n(g) + " " + Txt(342));
      }
      return v;
    case 35:
      for (int i = 0; i <= 30; ++i) v.push_back(on_percent(i));
      v.push_back(Txt(173) + " 100%");
      return v;
    case 36: return texts({176, 175, 340});
    case 37: return {"100ms", "1ms (TR)", "10ms (TR)", "100ms (TR)", "1s (TR)", "10s (TR)", "100s (TR)"};
    case 38: return texts({213, 174, 173});
    case 39:
      // Levels on a 64 = 100% scale, so items 0..128 run from 0% to 200%; i = 1 gives 1.5625,
      // rounded to 2%.
      for (int i = 0; i <= 128; ++i) v.push_back(n(static_cast<long long>(std::nearbyint(i * 100.0 / 64))) + "%");
      return v;
    case 40:
      v.push_back("CV314 [0,1s]");
      // Item 0 names the CV; items i = 1..255 show i / 10 in local notation.
      for (int i = 1; i <= 255; ++i) v.push_back(numfmt::local_decimal(i / 10.0));
      return v;
    case 41: return texts({176, 284, 337, 338});
    case 42: return {"M", "L", "H"};
    case 43: return range(1, 10);
    case 44: return range(1, 16);
    case 45:
      // Steps of 3.5 ms: item 4 shows "14 ms".
      for (int i = 0; i <= 255; ++i) v.push_back(numfmt::local_decimal(i * 3.5) + " ms");
      return v;
    case 46: {
      const std::string id = n(NMRA_Manufacturer_ID);
      return {"CV1-256", "CV256-512", "CV513-768", "CV769-1024", "Page" + id + ".0", "Page" + id + ".2"};
    }
    // Kinds 47..50 each hold 256 CVs, from 1, 257, 513 and 769, in step with cv_number's 47 + p0;
    // kinds 51 and 52 are shorter lists from CV257.
    case 47: return range(0, 255, "CV", 1);
    case 48: return range(0, 255, "CV", 257);
    case 49: return range(0, 255, "CV", 513);
    case 50: return range(0, 255, "CV", 769);
    case 51: return range(0, 51, "CV", 257);
    case 52: return range(0, 23, "CV", 257);
    case 53: return range(0, 7, "Bit ");
    case 54: return {"0", "1"};
    case 55: {
      // The row's p2 is the time base, and bases 0..6 pick a step and unit; base 3 shows "25.5s"
      // for item 255. An unknown base fills 256 "0" items so indices stay valid.
      const Long base = src.script ? src.script->ScriptState(src.row).Parameter(2) : 0;
      static const float steps[] = {0.1f, 1, 10, 0.1f, 1, 10, 100};
      static const char* const units[] = {"s", "ms", "ms", "s", "s", "s", "s"};
      const bool known = base >= 0 && base <= 6;
      for (int i = 0; i <= 255; ++i) {
        if (!known) v.push_back("0");
        else v.push_back(single_text(static_cast<float>(i) * steps[base]) + units[base]);
      }
      return v;
    }
    case 56: return {Txt(526), "Variable", "Event"};
    case 57: return texts({528, 529, 530});
    case 58: return {"Variable", "Event"};
    default: return v;
  }
}

// Matches by sample number and adds kind 20's leading "-"; with duplicate numbers the first wins.
// For kind 20 a number of 0 selects "-" without counting as missing; any other unmatched number
// gives index 0 and missing.
Sample_Selection Select_Sample(Long kind, const std::vector<Script_Sample>& samples, Long number) {
  const Long lead = kind == 20 ? 1 : 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i].ID == number) return {static_cast<Long>(i) + lead, false};
  if (kind == 20 && number == 0) return {0, false};
  return {0, true};
}

// ---- marks ----

namespace {

std::string between(const std::string& s, char open, char close) {
  const auto a = s.find(open);
  // The closing character is searched from position 2 on, not from after the opening one; no
  // match, or a close at or before the open, gives an empty text.
  const auto b = s.find(close, 2);
  if (a == std::string::npos || b == std::string::npos || b <= a) return {};
  return s.substr(a + 1, b - a - 1);
}

}  // namespace

std::string State_Mark(const std::string& info) {
  // Length is counted in UTF-16 units through QString; texts shorter than 3 carry no mark.
  if (QString::fromStdString(info).size() < 3) return {};
  std::string mark = between(info, '{', '}');
  // Brackets are tried only when braces yield nothing, which includes empty braces.
  if (mark.empty()) mark = between(info, '[', ']');
  return mark;
}

void Update_State_Marks(cls_script& s) {
  // Only states below the count get new marks; states past it keep theirs.
  for (Long i = 0; i < s.State_Count(); ++i) s.ScriptState(i).set_Mark(State_Mark(s.ScriptState(i).Info()));
}

std::optional<Long> Jump_Target(const cls_Scriptstate& st) {
  // Jump_Param names the parameter that holds the target, negative for commands without a jump.
  const int k = cls_Scriptstate::Jump_Param(st.Command());
  if (k < 0) return std::nullopt;
  return st.Parameter(k);
}

std::vector<std::string> Row_Numbers(const cls_script& s) {
  const Long count = s.State_Count();
  std::vector<bool> target(static_cast<std::size_t>(count), false);
  for (Long i = 0; i < count; ++i)
    if (const auto t = Jump_Target(s.ScriptState(i)); t && *t >= 0 && *t < count) target[*t] = true;
  std::vector<std::string> v;
  for (Long r = 0; r < count; ++r) v.push_back(target[r] ? "-> " + n(r) : n(r));
  return v;
}

// ---- geometry ----

namespace script_geometry {

namespace {
// nearbyint rounds to nearest, ties to even under the default rounding mode.
Long round_even(double v) { return static_cast<Long>(std::nearbyint(v)); }
}  // namespace

// Five equal columns share what is left after 1260 twips; a width of 11820 gives 2112.
Long Col_Width(Long picture_width) { return round_even((picture_width - 1260) / 5.0); }
// Each list sits one column plus a 105-twip gap further right; k = 0 with width 2112 and the
// command at 720 gives 2937.
Long Param_Left(int k, Long col_width, Long command_left) { return (k + 1) * (col_width + 105) + command_left; }
Long Param_Width(Long picture_width, Long command_left, bool single_line) {
  return single_line ? round_even((picture_width - command_left - 500) / 5.0) : Col_Width(picture_width);
}
// Single-line rows move the command right by 720 per info position plus one.
Long Command_Left(bool single_line, Long info_pos) { return single_line ? 720 * (info_pos + 1) : 720; }
Integer Visible_Rows(Long picture_height, Long row_pitch) {
  // 1200 twips of the picture height are not counted as rows.
  return static_cast<Integer>(round_even((picture_height - 1200) / static_cast<double>(row_pitch)));
}
// At least one step, so the scroll range stays nonzero even when all rows fit.
Long Scroll_Max(Long state_count, Integer visible) { return std::max<Long>((state_count - visible) * Scroll_Step, Scroll_Step); }
Long Scroll_Offset(Long value, Long maximum, Long state_count, Integer visible, Long row_pitch) {
  if (maximum <= 0) return 0;
  // Maps value 0..maximum linearly onto the height of the rows that do not fit. A negative result,
  // with more visible rows than states, clamps to 0.
  const Long off = round_even(static_cast<double>(value) * (state_count - visible) * row_pitch / maximum);
  return std::max<Long>(off, 0);
}
Long Wheel_Value(Long value, Long maximum, Long rotation) {
  // Positive rotation moves toward 0 and negative toward maximum, Scroll_Step per notch; results
  // below 1 snap to 0, so value 100 with rotation 1 gives 37.
  const Long step = std::abs(rotation) * Scroll_Step;
  if (rotation >= 0) return value - step < 1 ? 0 : value - step;
  return value + step > maximum ? maximum : value + step;
}

}  // namespace script_geometry

// ---- choices by text position ----

int Param_Position_List(Long command, Long p) {
  // Positions run 0..4; for most commands 0..3 are the lists and 4 has none.
  if (p < 0 || p > 4) return -1;
  // "Abfrage Parameter" shows the CV reference as a text of its own before the jump target.
  if (command == 5) return p == 3 ? -1 : (p == 4 ? 3 : static_cast<int>(p));
  return p < 4 ? static_cast<int>(p) : -1;
}

// An empty caption means no editor: no list at the position, a list not Shown, or kind 0.
Param_Choices Get_Param_Choices(cls_script& s, Long i, Long p, const std::vector<Script_Sample>& samples,
                                const std::vector<std::string>& volume_items, const std::function<Long(Long)>& cv_value) {
  Param_Choices r;
  cls_Scriptstate& st = s.ScriptState(i);
  const int list = Param_Position_List(st.Command(), p);
  if (list < 0) return r;
  // Building the layout may reset p2 of a command 30 state.
  const Param_List_Layout l = Param_Layout(st, cv_value)[static_cast<std::size_t>(list)];
  if (l.mode != Mode::Shown || l.kind == 0) return r;
  r.Caption = l.caption;
  // A jump-target list is offered as a number, with the current target as its only item.
  if (cls_Scriptstate::Jump_Param(st.Command()) == list) {
    r.Number = true;
    r.Items = {std::to_string(st.Parameter(list))};
    return r;
  }
  Param_Items_Source src;
  src.script = &s;
  src.row = i;
  src.samples = &samples;
  src.volume_items = volume_items;
  r.Items = Param_Items(l.kind, src);
  r.Samples = l.kind == 7 || l.kind == 20;
  // Sample lists turn the stored sample number into an item index through Select_Sample; other
  // lists use the selection directly.
  r.Current = r.Samples ? Select_Sample(l.kind, samples, l.selection).index : l.selection;
  return r;
}

void Set_Param_Value(cls_script& s, Long i, Long p, Long v, const std::vector<Script_Sample>& samples) {
  cls_Scriptstate& st = s.ScriptState(i);
  const Long c = st.Command();
  const int list = Param_Position_List(c, p);
  if (list < 0) return;
  // For list 0 of commands 1, 8 and 17, v is an item index turned into a sample number. Every
  // other list stores v as it is.
  if (cls_Scriptstate::Jump_Param(c) != list && list == 0) {
    if (const std::optional<Long> sample = Sample_Of_Command_Item(c, v, samples)) {
      st.set_Parameter(0, *sample);
      return;
    }
  }
  // A level chosen from the list replaces one read from a script CV.
  if (c == 1 && list == 3) st.set_Parameter(1, 0);
  st.set_Parameter(list, v);
}
