/*
 * Creates the loco-set window's three add buttons, the list and a label, leaving layout and
 * captions to the program. Clicks, the Delete key and the cell editor's signals reach handlers
 * that call the program's overrides. Rows are 1-based throughout, row r being top-level item r-1,
 * with the set number in column 0's UserRole data. Init_Label_Edit must run once the columns are
 * set; closing runs Form_Unload, releases the editor, then On_Unload.
 */
#include "common/ui/windows/lokset_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/label_edit.h"
#include "common/ui/windows/qt_text.h"

Lokset_Window::Lokset_Window(QWidget* owner, int columns) : QWidget(owner, Qt::Window) {
  setObjectName("frm_Loks");
  setAttribute(Qt::WA_DeleteOnClose);
  for (int k = 0; k < 3; ++k) {
    cmd_add_lokset[k] = new QPushButton(this);
    cmd_add_lokset[k]->setObjectName(ui::indexed_name("cmd_add_lokset", k));
    connect(cmd_add_lokset[k], &QPushButton::clicked, this, ui::guarded([this, k](bool) { cmd_add_lokset_Click(k); }));
  }
  lvw_loks = new QTreeWidget(this);
  lvw_loks->setObjectName("lvw_loks");
  lvw_loks->setRootIsDecorated(false);
  lvw_loks->setColumnCount(columns);
  // The filter catches the Delete key on the list for lvw_loks_KeyDown.
  lvw_loks->installEventFilter(this);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  connect(lvw_loks, &QTreeWidget::itemClicked, this, ui::guarded([this](QTreeWidgetItem* item, int) {
            // The clicked item's position plus one gives the 1-based row.
            lvw_loks_Click(lvw_loks->indexOfTopLevelItem(item) + 1);
          }));
}

Lokset_Window::~Lokset_Window() = default;

void Lokset_Window::Init_Label_Edit() {
  objLabelEdit = std::make_unique<LabelEdit>();
  objLabelEdit->Init(this, lvw_loks);
  connect(objLabelEdit.get(), &LabelEdit::TextChanged, this,
          ui::guarded([this](Integer col, Integer row, const std::string& old_text, const std::string& new_text) {
            objLabelEdit_TextChanged(col, row, old_text, new_text);
          }));
  connect(objLabelEdit.get(), &LabelEdit::EditEnd, this, ui::guarded([this] { objLabelEdit_EditEnd(); }));
}

Integer Lokset_Window::Get_Selected_Index() const {
  auto* item = lvw_loks->currentItem();
  return item ? static_cast<Integer>(lvw_loks->indexOfTopLevelItem(item) + 1) : 0;
}

Integer Lokset_Window::Get_Selected_Setnummer() const {
  auto* item = lvw_loks->currentItem();
  return item ? static_cast<Integer>(item->data(0, Qt::UserRole).toInt()) : 0;
}

void Lokset_Window::select_row(Integer i) {
  auto* item = lvw_loks->topLevelItem(i - 1);
  lvw_loks->setCurrentItem(item);
  lvw_loks->scrollToItem(item);
}

Integer Lokset_Window::Row_Of_Setnummer(Integer nr) const {
  for (int r = 0; r < lvw_loks->topLevelItemCount(); ++r)
    if (lvw_loks->topLevelItem(r)->data(0, Qt::UserRole).toInt() == nr) return static_cast<Integer>(r + 1);
  return 0;
}

void Lokset_Window::Fill_Lokset_List() {
  // The position is kept, not the set number, so a renumbered set's row is reselected by where it
  // was.
  const Integer remembered = Get_Selected_Index();
  {
    // Blocked so clearing and refilling send no list signals to connected handlers.
    const QSignalBlocker block(lvw_loks);
    lvw_loks->clear();
    for (const auto& set : Akt_Project().Loksets) Add_Lokset_Row(set->Setnummer);
  }
  Select_Row_By_Index(remembered);
}

void Lokset_Window::Select_Row_By_Index(Integer n) {
  // Clamped to the row count: 5 with 3 rows selects row 3; 0 or an empty list selects nothing.
  n = std::min<Integer>(n, static_cast<Integer>(lvw_loks->topLevelItemCount()));
  if (n < 1) return;
  select_row(n);
  Activate_Selected_Lokset();
}

void Lokset_Window::Select_Row_By_Setnummer(Integer nr) {
  if (const Integer row = Row_Of_Setnummer(nr)) {
    select_row(row);
    Activate_Selected_Lokset();
  }
}

void Lokset_Window::Select_First_Set() {
  if (lvw_loks->topLevelItemCount() == 0) return;
  select_row(1);
  Activate_Selected_Lokset();
}

bool Lokset_Window::Select_Listitem_by_Setnummer_extern() {
  const auto& akt = common_ctx().AktLokset;
  const Integer row = akt ? Row_Of_Setnummer(akt->Setnummer) : 0;
  if (row) select_row(row);
  return row != 0;
}

void Lokset_Window::RedrawSets() {
  Fill_Lokset_List();
  Select_First_Set();
}

void Lokset_Window::lvw_loks_Click(int row) {
  // Ignored while the box is open; the editor's EditEnd activates the selected set afterwards.
  if (objLabelEdit && objLabelEdit->EditAktiv()) return;
  if (!lvw_loks->topLevelItem(row - 1)) return;
  Row_Clicked(row);
}

void Lokset_Window::Row_Clicked(int) { Activate_Selected_Lokset(); }

void Lokset_Window::objLabelEdit_TextChanged(Integer col, Integer row, const std::string&,
                                             const std::string& new_text) {
  auto* item = lvw_loks->topLevelItem(row - 1);
  if (!item) return;
  const auto nr = static_cast<Integer>(item->data(0, Qt::UserRole).toInt());
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(nr)) return;
  if (col == 0) {
    // A renumbering changes the row's number and data, so the whole list is refilled; a rename
    // only updates its cell.
    if (Try_Change_Setnummer(nr, new_text)) Fill_Lokset_List();
  } else if (col == 1) {
    // The collection is keyed by the set number as text.
    sets.Item(std::to_string(nr))->set_Name(new_text);
    item->setText(1, ui::q(new_text));
  }
  // Runs even when Try_Change_Setnummer refused the new number.
  Lokset_Edited();
}

void Lokset_Window::objLabelEdit_EditEnd() {
  Activate_Selected_Lokset();
  // The box had the focus; it goes back to the list.
  lvw_loks->setFocus();
}

void Lokset_Window::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The objLabelEdit check keeps Form_Activate from running before Init_Label_Edit or after close
  // has released the editor.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && objLabelEdit) Form_Activate();
  if (e->type() == QEvent::LanguageChange) Apply_Texts();
}

void Lokset_Window::Form_Activate() { objLabelEdit->Reset_LastZeile(); }

void Lokset_Window::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] { Form_Unload(); });
  // Released before On_Unload, after Form_Unload has had its last use of it.
  objLabelEdit.reset();
  if (On_Unload) On_Unload();
  QWidget::closeEvent(e);
}

bool Lokset_Window::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lvw_loks && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    ui::run_guarded([this] { lvw_loks_KeyDown(Qt::Key_Delete); });
    // Consumed, so the list's own key handling never sees Delete.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}
