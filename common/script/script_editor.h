#pragma once
// The script editor without its window: the working copy of one script and the editing
// operations on it (append, insert and copy by number clicks, delete, typed commands), the close
// table, which lists a row shows for its state and what they offer, the marks and jump targets,
// and the row geometry in twips. What differs between the programs that edit scripts is asked
// of a Script_Editor_Variant; the core holds no program's choice.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/dialogs.h"
#include "common/platform/vb.h"

class cls_script;
class cls_Scriptstate;
class cls_script_coll;

// One entry of the sample lists: the text shown and the sample number it stands for.
struct Script_Sample {
  std::string Text;
  Long ID = 0;
};

// The editor window's stored placement (twips) and info settings.
struct Script_Window_Settings {
  Long Height = 13665;
  Long Width = 12285;
  Long Left = 8250;
  Long Top = 2175;
  bool Max = false;
  bool Info_Off = false;
  Long Info_Pos = 3;
  bool Info_On = false;  // two-line rows show the info boxes in place of the labels
};

// The window settings as a program's context holds them under the names Scriptwindow_Width,
// Scriptwindow_Left, ... (the info arrangement is not among them).
template <class Context>
Script_Window_Settings Script_Window_Settings_Of(const Context& c) {
  return {c.Script_Window_Height, c.Scriptwindow_Width, c.Scriptwindow_Left, c.Scriptwindow_Top,
          c.Scriptwindow_Max,     c.Script_Info_Off,    c.Script_Info_Pos};
}
// keep_info_pos false leaves the stored info position as it is.
template <class Context>
void Store_Script_Window_Settings(Context& c, const Script_Window_Settings& s, bool keep_info_pos = true) {
  c.Script_Window_Height = s.Height;
  c.Scriptwindow_Width = s.Width;
  c.Scriptwindow_Left = s.Left;
  c.Scriptwindow_Top = s.Top;
  c.Scriptwindow_Max = s.Max;
  c.Script_Info_Off = s.Info_Off;
  if (keep_info_pos) c.Script_Info_Pos = s.Info_Pos;
}

// What a program decides for its script editor.
class Script_Editor_Variant {
 public:
  virtual ~Script_Editor_Variant() = default;
  // The scripts the editor edits (the current project's or set's).
  virtual cls_script_coll& Scripts() = 0;
  // Working copy from the stored script (into list-index form), and back.
  virtual void Load_Copy(cls_script& edit, const cls_script& stored) = 0;
  virtual void Write_Back(cls_script& stored, const cls_script& edit) = 0;
  // The samples offered by the sample lists, built when the editor loads.
  virtual std::vector<Script_Sample> Sample_List() = 0;
  // Value 0..255 of a CV of the program's current data.
  virtual Long Get_CV_Wert(Long cv) = 0;
  // A timer value chosen in the editor goes into its CV.
  virtual void Write_Timer_CV(Long cv, Long value) = 0;
  // After the editor closed: saved tells whether the copy was written back, modified whether it
  // had changed. The program refreshes its views, marks its data and takes the focus back.
  virtual void After_Close(Long script, bool saved, bool modified) = 0;
  // The items of the volume list (kind 9): "100%", then the values 1 to 255.
  virtual std::vector<std::string> Volume_Items() {
    std::vector<std::string> v{"100%"};
    for (int i = 1; i <= 255; ++i) v.push_back(std::to_string(i));
    return v;
  }
  // The stored window settings, and storing them when the editor closes.
  virtual Script_Window_Settings Window_Settings() = 0;
  virtual void Store_Window_Settings(const Script_Window_Settings& s) = 0;
  // The editor's open flag of the program.
  virtual void Set_Script_Open(bool open) = 0;
  // Whether the window's position is kept with its size (otherwise only the size and the
  // maximized state are stored).
  virtual bool Store_Position() { return true; }
  // Whether loading starts with closing mode 0 (otherwise the mode set before the load stays).
  virtual bool Reset_Close_Mode_At_Load() { return true; }
  // With no script in the collection: true closes the editor, false shows it empty.
  virtual bool Close_When_Empty() { return false; }
  // Whether each drawn row shows its state's info text in an editable info box (otherwise the
  // info texts only take effect through the marks).
  virtual bool Rows_Show_Info() { return false; }
  // Closing with saving, before anything is written back: a program that keeps its scripts
  // elsewhere as well stores the edited copy there first. False (the program has told the user)
  // keeps the editor open with its edits.
  virtual bool Store_Edit(Long script, const cls_script& edit) {
    (void)script;
    (void)edit;
    return true;
  }
  // Whether the editor offers two info arrangements: two-line rows whose upper line shows either
  // the info boxes or the labels ("Info einblenden"), and single-line rows with an info column as
  // wide as the slider says. The load then leaves the info controls to the stored settings, the
  // parameter columns follow the arrangement and the empty row shows no info box. Otherwise only
  // "Einzeilig" is offered and the load starts with the info column closed.
  virtual bool Info_Arrangements() { return false; }
};

// Close modes of Akt_End_Setting.
enum class Script_End : Long { Ask = 0, By_Program = 1, Save = 2, Discard = 3 };

class Script_Edit_Model {
 public:
  Long AktScript = 0;
  Long Akt_End_Setting = 0;
  bool Script_Modified = false;
  bool Insert_Pending = false;
  Long Insert_Row = 0;
  bool Busy = false;
  bool Closing = false;
  std::vector<Script_Sample> SampleList;

  explicit Script_Edit_Model(Script_Editor_Variant& v);
  ~Script_Edit_Model();

  Script_Editor_Variant& Variant() const { return variant_; }
  cls_script* Edit_Script() { return edit_.get(); }
  Long State_Count() const;

  // Makes the working copy of script n (the collection's script is marked as in the editor).
  // With an empty collection the copy starts empty.
  void Load(Long n);
  // Releases the working copy and clears the mark of the collection's script.
  void Unload();

  // The question a close asks, and what follows from the answer (the answer is ignored when no
  // question is asked).
  enum class Question { None, Yes_No_Cancel, Yes_No };
  enum class Close_Action { Save, Discard, Stay };
  Question Close_Question() const;
  Close_Action Decide_Close(ui::MsgResult answer) const;
  // Asks the close question when one is due (text 305, titled text 198) and decides by the answer.
  Close_Action Ask_Close() const;
  // The working copy goes over the collection's script.
  void Write_Back();

  // ---- rows ----
  // Choosing "-" in this row deletes a state that other states follow: that needs a question.
  bool Delete_Needs_Question(Long row) const;
  // Removes state row; a pending insertion ends (its row may now be a real state).
  void Delete_State(Long row);
  // The last state (or the empty row) becomes the empty row: the count becomes row.
  void Truncate_At(Long row);
  // A chosen command: another command than saved_command zeroes the seven parameters. True when
  // the empty row was used, so the state was appended.
  bool Set_Command(Long row, Long command, Long saved_command);
  // Number click: inserts an empty state, or copies the clicked state into the pending one.
  enum class Number_Click { None, Inserted, Copied };
  Number_Click Click_Number(Long row);
  // Ends a pending insertion without a copy.
  void End_Insert() { Insert_Pending = false; }
  // The first of the items that contains text, ignoring case; -1 when none does.
  static Long Find_Item(const std::vector<std::string>& items, const std::string& text);
  // The sample a sample list's item stands for (kind 20 starts with "-", which stands for 0);
  // 0 also when the project has no samples.
  Long Sample_Of_Item(Long kind, Long index) const;

 private:
  Script_Editor_Variant& variant_;
  std::unique_ptr<cls_script> edit_;
};

// ---- the lists of a row ----

// One of the four parameter lists of a row.
struct Param_List_Layout {
  enum class Mode { Hidden, Shown, Untouched };
  Mode mode = Mode::Hidden;
  std::string caption;
  Long kind = 0;       // 0: shown with its caption but not filled (it keeps its items)
  Long selection = 0;  // the item to select
};
using Row_Layout = std::array<Param_List_Layout, 4>;

// The lists of a state's row. Command 30 may reset p2 when the source (p3) cannot address it;
// command 12 selects the value of its timer CV, read through cv_value.
Row_Layout Param_Layout(cls_Scriptstate& state, const std::function<Long(Long)>& cv_value);

// What the items of a list depend on besides its kind.
struct Param_Items_Source {
  const cls_script* script = nullptr;  // the working copy (state marks, the row's time base)
  Long row = 0;
  const std::vector<Script_Sample>* samples = nullptr;
  std::vector<std::string> volume_items;  // kind 9
};
// The items of a kind, in the current language; a kind outside 1..58 has none.
std::vector<std::string> Param_Items(Long kind, const Param_Items_Source& src);

// The sample a sample list's item stands for (kind 20 starts with "-", which stands for 0); 0 when
// the list has no such item.
Long Sample_Number_Of_Item(Long kind, Long index, const std::vector<Script_Sample>& samples);
// The sample that item index of the first parameter's list of a state with this command stands for:
// commands 1 and 8 choose from kind 7, command 17 from kind 20. nullopt for a command whose first
// parameter is no sample.
std::optional<Long> Sample_Of_Command_Item(Long command, Long index, const std::vector<Script_Sample>& samples);
// The choices of a parameter as the grid editors offer it, at the positions Get_Param_Text numbers
// (0..4): the caption ("" when the position has no editor), the items, the index of the current
// one, whether the items are samples and whether the position is a jump target, edited as a state
// number (its one item is the current target).
struct Param_Choices {
  std::string Caption;
  std::vector<std::string> Items;
  Long Current = 0;
  bool Samples = false;
  bool Number = false;
};
// The core's list (0..3) that edits text position p of a state with command c; -1 for none.
int Param_Position_List(Long command, Long p);
Param_Choices Get_Param_Choices(cls_script& s, Long i, Long p, const std::vector<Script_Sample>& samples,
                                const std::vector<std::string>& volume_items, const std::function<Long(Long)>& cv_value);
// Sets the parameter behind position p of state i from a choice: an item index, or the state number
// for a jump target. A position without an editor changes nothing.
void Set_Param_Value(cls_script& s, Long i, Long p, Long v, const std::vector<Script_Sample>& samples);

// Which item of a sample list (kinds 7 and 20) a stored sample number selects, and whether the
// number is missing from the project (the list is then marked and the state's p0 becomes 0).
struct Sample_Selection {
  Long index = 0;
  bool missing = false;
};
Sample_Selection Select_Sample(Long kind, const std::vector<Script_Sample>& samples, Long number);

// ---- marks and jump targets ----
// The mark derived from an info text: the part in the first braces, else in brackets.
std::string State_Mark(const std::string& info);
void Update_State_Marks(cls_script& s);
// The state a state jumps to, nullopt for a command without a jump.
std::optional<Long> Jump_Target(const cls_Scriptstate& st);
// The row numbers' captions: "-> r" for jump targets.
std::vector<std::string> Row_Numbers(const cls_script& s);

// ---- geometry (twips) ----
namespace script_geometry {
inline constexpr Long Min_Width = 11820;
inline constexpr Long Scroll_Step = 63;
Long Col_Width(Long picture_width);
Long Param_Left(int k, Long col_width, Long command_left);
Long Param_Width(Long picture_width, Long command_left, bool single_line);
Long Command_Left(bool single_line, Long info_pos);
Integer Visible_Rows(Long picture_height, Long row_pitch);
Long Scroll_Max(Long state_count, Integer visible);
// How far the rows move up for a scroll value.
Long Scroll_Offset(Long value, Long maximum, Long state_count, Integer visible, Long row_pitch);
// The scroll value after a wheel turn (rotation > 0: away from the user, up).
Long Wheel_Value(Long value, Long maximum, Long rotation);
}  // namespace script_geometry
