/*
 * Implements cvdesk's loco-set window on top of Lokset_Window, laying out three add buttons, the
 * set list and a hint label in twips, and showing one row per set of the current project. Adding,
 * deleting and renumbering edit Akt_Project().Loksets directly, refill the list and mark the
 * project modified. Making a set current is left to the select_set callback. The loco-set menu is
 * refreshed after an edit and when the window unloads, except while the program is closing.
 */
#include "cvdesk/shell/windows/frm_Loks.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/label_edit.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

// A whole number written with digits only (a leading sign refused); nullopt otherwise.
std::optional<long> whole_number(const std::string& text) {
  // Anything over six characters is refused before stol, so the parsed value stays far inside a
  // long's range; the caller then narrows it to 1..255.
  if (text.empty() || text.size() > 6) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return std::nullopt;
  return std::stol(text);
}

}  // namespace

frm_Loks::frm_Loks(QWidget* owner, std::function<void(Integer)> select_set)
    : Lokset_Window(owner, 3), select_set_(std::move(select_set)) {
  // Buttons k = 0..2 sit 2520 twips apart, at x = 120, 2640 and 5160, with texts 361 + k.
  for (int k = 0; k < 3; ++k)
    cmd_add_lokset[k]->setGeometry(twips::to_px(120 + 2520 * k), twips::to_px(120), twips::to_px(2415),
                                   twips::to_px(375));
  lvw_loks->setGeometry(twips::to_px(120), twips::to_px(600), twips::to_px(7455), twips::to_px(4455));
  Label2->setGeometry(twips::to_px(120), twips::to_px(5160), twips::to_px(7455), twips::to_px(255));
  resize(twips::to_px(7695), twips::to_px(5535));
  Apply_Texts();
  lvw_loks->header()->setStretchLastSection(false);
  lvw_loks->setColumnWidth(0, twips::to_px(700));
  lvw_loks->setColumnWidth(1, twips::to_px(2000));
  lvw_loks->setColumnWidth(2, twips::to_px(1500));
  Init_Label_Edit();
  Fill_Lokset_List();
  // The list has to be filled before the current set's row can be selected by its Index.
  if (auto& akt = cvdesk::ctx().AktLokset) Select_Row_By_Index(akt->Index);
  if (owner) {
    mod_monitor::Center_On_Owner_Side(owner, this);
    setWindowIcon(owner->windowIcon());
    // Centres the window beside its owner, then keeps that x but aligns its top with the owner's
    // top.
    move(x(), owner->y());
  }
}

frm_Loks::~frm_Loks() = default;

void frm_Loks::Apply_Texts() {
  for (int k = 0; k < 3; ++k) cmd_add_lokset[k]->setText(ui::q(Txt(361 + k)));
  Label2->setText(ui::q(Txt(365)));
  setWindowTitle(ui::q(Txt(366)));
  lvw_loks->setHeaderLabels({"SetNr", ui::q(Txt(402)), ui::q(Txt(495))});
}

void frm_Loks::Add_Lokset_Row(Integer n) {
  const auto set = Akt_Project().Loksets.Item(std::to_string(n));
  std::string kind = "-";
  // Only Settyp 0 and 1 get a named kind; any other type, such as the CV sets of type 2, shows
  // "-".
  if (set->Settyp == 0) kind = "Dampfset " + std::to_string(n);
  if (set->Settyp == 1) kind = "Dieselset " + std::to_string(n);
  auto* item = new QTreeWidgetItem(lvw_loks, {QString::number(n), ui::q(set->Name()), ui::q(kind)});
  // The set number is kept in the row's user data, so Row_Clicked can compare a row with the
  // current set's Setnummer.
  item->setData(0, Qt::UserRole, static_cast<int>(n));
}

void frm_Loks::Activate_Selected_Lokset() {
  const Integer i = Get_Selected_Index();
  // A selected index of 0 means no row and does nothing. Otherwise the index is counted from 1,
  // while the callback takes a 0-based menu position, so row 1 goes to position 0.
  if (i == 0) return;
  if (select_set_) select_set_(static_cast<Integer>(i - 1));
}

void frm_Loks::Row_Clicked(int row) {
  // row is counted from 1 here. Clicking the row of the set that is already current selects
  // nothing anew.
  auto* item = lvw_loks->topLevelItem(row - 1);
  const auto& akt = cvdesk::ctx().AktLokset;
  if (!akt || item->data(0, Qt::UserRole).toInt() != akt->Setnummer) Activate_Selected_Lokset();
}

void frm_Loks::cmd_add_lokset_Click(int kind) {
  auto& sets = Akt_Project().Loksets;
  const Integer n = sets.Get_New_Setnum(kind);
  // A number of 0 from Get_New_Setnum means no set is added, and the project stays unmodified.
  if (n == 0) return;
  auto set = sets.Get_Obj(n);
  set->Settyp = kind;
  // A new set starts with its kind's sound sequence: 1 for a steam set and 101 for a diesel set.
  // Any other kind keeps what Get_Obj gave it.
  if (kind == 0) set->Soundablauf = 1;
  if (kind == 1) set->Soundablauf = 101;
  Fill_Lokset_List();
  Select_Row_By_Setnummer(n);
  cvdesk::ctx().Project_Modified = true;
}

void frm_Loks::lvw_loks_KeyDown(int key) {
  if (key != Qt::Key_Delete) return;
  auto& sets = Akt_Project().Loksets;
  const Integer n = Get_Selected_Setnummer();
  // The last remaining set is never deleted, and a selected number that no longer exists is
  // ignored.
  if (sets.Count() < 2 || !sets.Exists_Lokset(n)) return;
  std::string question = OwnText("loks_delete_question");
  // Only the first "%1" in the translated question is replaced by the set number.
  if (const auto at = question.find("%1"); at != std::string::npos) question.replace(at, 2, std::to_string(n));
  const auto answer = cvdesk::ctx().dialogs().message(question, OwnText("loks_delete_title"), ui::MsgIcon::Question,
                                                      ui::MsgButtons::YesNo);
  // Every answer except No deletes the set.
  if (answer == ui::MsgResult::No) return;
  sets.Remove_Setnummer(n);
  Fill_Lokset_List();
  cvdesk::ctx().Project_Modified = true;
}

bool frm_Loks::Try_Change_Setnummer(Integer old_num, const std::string& new_text) {
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(old_num)) return false;
  const auto parsed = whole_number(new_text);
  // A number that is no whole number from 1 to 255 cannot be stored with the set: refused.
  if (!parsed || *parsed < 1 || *parsed > 255) return false;
  const auto n = static_cast<Integer>(*parsed);
  // A number already taken is refused before the range test, even when it lies in the set's range.
  if (sets.Exists_Lokset(n)) return false;
  const Long typ = sets.Item(std::to_string(old_num))->Settyp;
  // A CV set of an FT decoder takes any number from 10; the others keep to their kind's range.
  const bool allowed =
      (typ == 2 && Akt_Project().CDecoder.Flashtyp() == 4) ? n >= 10 : cls_Loksets::Settyp_Of(n) == typ;
  if (!allowed) return false;
  sets.change_Setnummer(old_num, n);
  return true;
}

void frm_Loks::Lokset_Edited() {
  Update_Lokset_Menu();
  cvdesk::ctx().Project_Modified = true;
}

void frm_Loks::Form_Unload() {
  if (!cvdesk::ctx().Prg_Closing) Update_Lokset_Menu();
}
