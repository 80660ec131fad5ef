/*
 * The loco-set manager window lays out three add buttons, a sound-set combo and the set list in
 * twips, fills the list from the current project's loco sets, and keeps the combo in step with the
 * current set. A pick in the combo stores the chosen record's number in the selected set, and
 * typing renames the matching record in the context's DSets or DiSets table. A typed renumbering
 * goes through Try_Change_Setnummer and then Change_Lokset_Number, which keeps a set inside its
 * kind's number range. Adding may copy the selected set or claims a free record, and deleting
 * clears the records of a kind once none of its sets is left. Both fill_lock_ and a signal blocker
 * keep programmatic refills from being taken as user edits.
 */
#include "sounddesk/shell/windows/frm_Loks.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "common/cv/cls_Loksets.h"
#include "common/platform/dialogs.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/window_placement.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

// Returns null when the current project has no set numbered nr. Otherwise it returns that set as a
// sound loco set, looked up by the number's decimal text.
cls_Lokset* Loks_Lokset_Of(Integer nr) {
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(nr)) return nullptr;
  return &As_Sound_Lokset(*sets.Item(std::to_string(nr)));
}

// The top of the list, below the add buttons and the sound-set list, in twips.
constexpr int kLoksListTop = 1320;

}  // namespace

// The buttons sit 2520 twips apart and are 2415 wide, so k = 0, 1, 2 start at 120, 2640 and 5160
// twips with a 105-twip gap between them.
frm_Loks::frm_Loks(QWidget* owner) : Lokset_Window(owner, 2) {
  for (int k = 0; k < 3; ++k)
    cmd_add_lokset[k]->setGeometry(twips::to_px(120 + 2520 * k), twips::to_px(120), twips::to_px(2415),
                                   twips::to_px(375));
  Label1_2 = new QLabel(this);
  Label1_2->setObjectName("Label1(2)");
  Label1_2->setGeometry(twips::to_px(120), twips::to_px(630), twips::to_px(3375), twips::to_px(255));
  combo_soundablauf = new QComboBox(this);
  combo_soundablauf->setObjectName("combo_soundablauf");
  // The combo is editable but has NoInsert set, so typed text renames the current entry
  // (combo_soundablauf_Change) and never adds a new one.
  combo_soundablauf->setEditable(true);
  combo_soundablauf->setInsertPolicy(QComboBox::NoInsert);
  combo_soundablauf->setGeometry(twips::to_px(3600), twips::to_px(585), twips::to_px(3975), twips::to_px(345));
  Label2->setGeometry(twips::to_px(120), twips::to_px(1020), twips::to_px(7455), twips::to_px(255));
  lvw_loks->move(twips::to_px(120), twips::to_px(kLoksListTop));
  // activated fires only on a user pick and not on setCurrentIndex, so the refill in
  // Fill_Soundablauf_Combo does not store a sound set.
  connect(combo_soundablauf, &QComboBox::activated, this, ui::guarded([this](int) { combo_soundablauf_Click(); }));
  // textEdited fires only on typing and not on programmatic text changes, so only a user's typing
  // renames a record.
  connect(combo_soundablauf->lineEdit(), &QLineEdit::textEdited, this,
          ui::guarded([this](const QString&) { combo_soundablauf_Change(); }));
  // The window never gets smaller than its controls need.
  setMinimumSize(twips::to_px(kMinWidth), twips::to_px(kMinHeight));
  // The window opens at its minimum width and 5535 twips high.
  resize(twips::to_px(kMinWidth), twips::to_px(5535));
  // This runs after every control exists, because it fills the list and selects the current set's
  // row.
  Setup_Form();
  if (owner) {
    mod_monitor::Center_On_Owner_Side(owner, this);
    setWindowIcon(owner->windowIcon());
  }
}

frm_Loks::~frm_Loks() = default;

// The three add buttons take text rows 361 to 363 in order. The first list column keeps the fixed
// header "SetNr".
void frm_Loks::Apply_Texts() {
  for (int k = 0; k < 3; ++k) cmd_add_lokset[k]->setText(ui::q(Txt(361 + k)));
  Label1_2->setText(ui::q(Txt(364)));
  Label2->setText(ui::q(Txt(365)));
  setWindowTitle(ui::q(Txt(366)));
  lvw_loks->setHeaderLabels({"SetNr", ui::q(Txt(402))});
}

void frm_Loks::Setup_Form() {
  Apply_Texts();
  // Without stretching, the fixed widths of 700 and 3600 twips hold for both columns.
  lvw_loks->header()->setStretchLastSection(false);
  lvw_loks->setColumnWidth(0, twips::to_px(700));
  lvw_loks->setColumnWidth(1, twips::to_px(3600));
  Init_Label_Edit();
  // The third add button is shown only while the project's decoder reports TRDecoder_Aktiv.
  cmd_add_lokset[2]->setVisible(Akt_Project().CDecoder.TRDecoder_Aktiv());
  Fill_Lokset_List();
  // When the context has a current loco set, its row is selected by the set's Index.
  if (const auto& akt = ctx().AktLokset) Select_Row_By_Index(akt->Index);
}

void frm_Loks::Form_Activate() {
  Lokset_Window::Form_Activate();
  lvw_loks->setFocus();
}

// The list keeps its top at kLoksListTop and fills the rest of the window, with 120-twip margins
// left and right and 240 twips at the bottom. std::max keeps both sizes at zero or more when the
// window is very small. Resizing is skipped while the window is minimized.
void frm_Loks::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (isMinimized()) return;
  const int list_top = twips::to_px(kLoksListTop);
  lvw_loks->setGeometry(twips::to_px(120), list_top, std::max(0, width() - twips::to_px(240)),
                        std::max(0, height() - list_top - twips::to_px(240)));
}

// The set number is stored as int data in column 0, so the row carries its number apart from the
// displayed text.
void frm_Loks::Add_Lokset_Row(Integer n) {
  const auto set = Akt_Project().Loksets.Item(std::to_string(n));
  auto* item = new QTreeWidgetItem(lvw_loks, {QString::number(n), ui::q(set->Name())});
  item->setData(0, Qt::UserRole, static_cast<int>(n));
}

// The third button's visibility is checked again before each redraw, because the decoder state may
// have changed since Setup_Form.
void frm_Loks::RedrawSets() {
  cmd_add_lokset[2]->setVisible(Akt_Project().CDecoder.TRDecoder_Aktiv());
  Lokset_Window::RedrawSets();
}

// The combo is refilled only when the base class found and selected the row.
bool frm_Loks::Select_Listitem_by_Setnummer_extern() {
  if (!Lokset_Window::Select_Listitem_by_Setnummer_extern()) return false;
  Fill_Soundablauf_Combo();
  return true;
}

// Get_Selected_Index is one-based, while the main menu's entries are zero-based. Row 3, for
// example, activates menu entry 2, which sets the current set before the combo is refilled.
void frm_Loks::Activate_Selected_Lokset() {
  if (!Loks_Lokset_Of(Get_Selected_Setnummer())) return;
  const Integer r = Get_Selected_Index();
  if (r > 0 && ctx().frm_main) ctx().frm_main->mnu_Loks_Click(static_cast<Integer>(r - 1));
  Fill_Soundablauf_Combo();
}

// Each item's data is the value stored by Soundabl063: the slot 0 to 31 for Settyp 0, the slot
// plus 32 for Settyp 1 (diesel slot 3 becomes 35), and a single "-" with value 0 for Settyp 2.
// Only records with a nonzero used flag are listed. Any other Settyp leaves the combo empty.
void frm_Loks::Fill_Soundablauf_Combo() {
  auto& c = ctx();
  fill_lock_ = true;
  const QSignalBlocker block(combo_soundablauf);
  combo_soundablauf->clear();
  // The combo lists records for the context's current set, not for the row selected in the list.
  if (cls_Lokset* akt = c.AktLokset ? Akt_Sound_Lokset() : nullptr) {
    const Integer cur = akt->Soundabl063();
    if (akt->Settyp == 0) {
      for (int s = 0; s < 32; ++s)
        if (c.DSets[static_cast<std::size_t>(s)].used != 0)
          combo_soundablauf->addItem(ui::q(c.DSets[static_cast<std::size_t>(s)].NAME), s);
    } else if (akt->Settyp == 1) {
      for (int d = 0; d < 32; ++d)
        if (c.DiSets[static_cast<std::size_t>(d)].used != 0)
          combo_soundablauf->addItem(ui::q(c.DiSets[static_cast<std::size_t>(d)].NAME), d + 32);
    } else if (akt->Settyp == 2) {
      combo_soundablauf->addItem("-", 0);
    }
    // When the stored value is not among the items, the first item is selected. When the combo is
    // empty, no item is selected.
    const int at = combo_soundablauf->findData(static_cast<int>(cur));
    if (at >= 0) combo_soundablauf->setCurrentIndex(at);
    else if (combo_soundablauf->count() > 0) combo_soundablauf->setCurrentIndex(0);
  }
  fill_lock_ = false;
}

// The item's data goes into the selected set. A CV set (Settyp 2) keeps its value, but the hooks
// still run and the project is marked modified.
void frm_Loks::combo_soundablauf_Click() {
  if (fill_lock_) return;
  cls_Lokset* set = Loks_Lokset_Of(Get_Selected_Setnummer());
  if (!set) return;
  if (set->Settyp != 2 && combo_soundablauf->currentIndex() >= 0)
    set->set_Soundabl063(static_cast<Integer>(combo_soundablauf->currentData().toInt()));
  auto& h = ctx().Hooks;
  Run_Hook(h.refresh_sets);
  Run_Hook(h.Reset_Soundset_Listindex);
  Set_Modified(true);
}

// The rename goes to the record at the set's Soundablaufindex, in DSets for Settyp 0 or DiSets for
// Settyp 1. at() throws if that index is past the table. For a CV set no record is renamed, but
// the hooks still run.
void frm_Loks::combo_soundablauf_Change() {
  if (fill_lock_) return;
  cls_Lokset* set = Loks_Lokset_Of(Get_Selected_Setnummer());
  if (!set) return;
  auto& c = ctx();
  const std::string text = combo_soundablauf->currentText().toStdString();
  const auto i = static_cast<std::size_t>(set->Soundablaufindex());
  if (set->Settyp == 0) c.DSets.at(i).NAME = text;
  if (set->Settyp == 1) c.DiSets.at(i).NAME = text;
  // The entry shows the new name too, so a later pick does not bring the old one back.
  const int at = combo_soundablauf->currentIndex();
  if (at >= 0) {
    // The blocker stops setItemText from raising signals back into these handlers.
    const QSignalBlocker block(combo_soundablauf);
    combo_soundablauf->setItemText(at, combo_soundablauf->currentText());
  }
  Run_Hook(c.Hooks.refresh_sets);
  Set_Modified(true);
}

namespace {

// This is true only for an existing set whose Settyp is 2.
bool loks_is_cv_set(Integer n) {
  auto& sets = Akt_Project().Loksets;
  return sets.Exists_Lokset(n) && sets.Item(std::to_string(n))->Settyp == 2;
}

// A package holds CV sets 1 to 255 only: any other number would make every package build fail.
void loks_say_cv_set_range() {
  ctx().dialogs().message(OwnText("sd_cvset_number_range"), OwnText("sd_hint_title"), ui::MsgIcon::Exclamation);
}

}  // namespace

// The change is refused when old_num is missing or new_num is already taken. For kinds 0 to 2,
// cls_Loksets::Settyp_Of(new_num) must give the same kind. A CV set must also fit
// Package_Holds_Lokset, and the user is told the range when it does not.
bool frm_Loks::Change_Lokset_Number(Integer old_num, Integer new_num) {
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(old_num) || sets.Exists_Lokset(new_num)) return false;
  // A set of another kind than the three keeps no range.
  const Long typ = sets.Item(std::to_string(old_num))->Settyp;
  if (typ >= 0 && typ <= 2 && cls_Loksets::Settyp_Of(new_num) != typ) return false;
  if (typ == 2 && !Package_Holds_Lokset(new_num)) {
    loks_say_cv_set_range();
    return false;
  }
  sets.change_Setnummer(old_num, new_num);
  return true;
}

bool frm_Loks::Try_Change_Setnummer(Integer old_num, const std::string& new_text) {
  // A number outside the Integer range cannot be a set number: refused like any other, and for a
  // CV set with the reason.
  const double value = vb::Val(new_text);
  // The bounds keep vb::CInt's rounding inside Integer. For example, 32767.4 gives 32767, while
  // 32767.5 would round to 32768 and is refused. NaN and infinities fail isfinite.
  if (std::isfinite(value) && value >= -32768.5 && value < 32767.5)
    return Change_Lokset_Number(old_num, vb::CInt(value));
  if (loks_is_cv_set(old_num)) loks_say_cv_set_range();
  return false;
}

void frm_Loks::Lokset_Edited() {
  Update_Lokset_Menu();
  Set_Modified(true);
}

// A kind with no free number (Get_New_Setnum returns 0) adds nothing. A copy is offered only when
// the selected set has a number above 0 and is of the same kind, asked in German when Sprache is 0
// and in English otherwise.
void frm_Loks::cmd_add_lokset_Click(int kind) {
  auto& c = ctx();
  auto& sets = Akt_Project().Loksets;
  const Integer nr = sets.Get_New_Setnum(kind);
  if (nr == 0) return;
  bool copy = false;
  cls_Lokset* selected = Loks_Lokset_Of(Get_Selected_Setnummer());
  if (selected && Get_Selected_Setnummer() > 0 && selected->Settyp == kind) {
    const bool german = c.Sprache == 0;
    const std::string question = german ? "Kopie von Lok/Set " + selected->Name() + " erstellen?"
                                        : "Create copy of " + selected->Name() + " ?";
    copy = c.dialogs().message(question, german ? "Frage" : "Question", ui::MsgIcon::Question,
                               ui::MsgButtons::YesNo) == ui::MsgResult::Yes;
  }
  cls_Lokset& set = As_Sound_Lokset(*sets.Get_Obj(nr));
  if (copy) {
    selected->Copy_Obj(set);
  } else {
    set.Settyp = kind;
    set.set_Name(Default_Lokset_Name(kind, nr));
    // This claims the first record with used == 0 and marks it -1, so the next add picks another
    // one. When every record is in use, the set's Soundablaufindex is left unchanged. Steam sets
    // get schedule type 1 and diesel sets type 2, and CV sets claim no record.
    auto take_free = [&set](auto& records, Long schedule) {
      set.set_Soundablauftyp(schedule);
      for (std::size_t s = 0; s < records.size(); ++s) {
        if (records[s].used != 0) continue;
        records[s].used = -1;
        set.set_Soundablaufindex(static_cast<Integer>(s));
        return;
      }
    };
    if (kind == 0) take_free(c.DSets, 1);
    if (kind == 1) take_free(c.DiSets, 2);
  }
  Update_Lokset_Menu();
  Fill_Lokset_List();
  Select_Row_By_Setnummer(nr);
  Set_Modified(true);
}

// Only the Delete key acts, on the selected set's number.
void frm_Loks::lvw_loks_KeyDown(int key) {
  if (key == Qt::Key_Delete) Delete_Lokset(Get_Selected_Setnummer());
}

// Nothing is deleted for number 0, for a missing set, or when fewer than two sets exist, so the
// last set always stays. After removal, a kind with no set left has all its in-use steam or diesel
// records cleared before the list, menu and file hook are refreshed.
void frm_Loks::Delete_Lokset(Integer nr) {
  auto& c = ctx();
  auto& sets = Akt_Project().Loksets;
  if (nr == 0 || sets.Count() < 2 || !sets.Exists_Lokset(nr)) return;
  if (c.dialogs().message("Lokset " + std::to_string(nr) + " löschen?", "Sicherheitsabfrage", ui::MsgIcon::Question,
                          ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
    return;
  sets.Remove_Setnummer(nr);
  if (sets.AnzLoksbyTyp(0) == 0)
    for (Integer s = 0; s < 32; ++s)
      if (c.DSets[static_cast<std::size_t>(s)].used != 0) Clear_Steam_Set(s);
  if (sets.AnzLoksbyTyp(1) == 0)
    for (Integer d = 0; d < 32; ++d)
      if (c.DiSets[static_cast<std::size_t>(d)].used != 0) Clear_Diesel_Set(d);
  Fill_Lokset_List();
  Update_Lokset_Menu();
  Run_Hook(c.Hooks.cmd_file_Click);
  Set_Modified(true);
}

}  // namespace sounddesk
