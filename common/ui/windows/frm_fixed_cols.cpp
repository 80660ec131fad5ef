/*
 * Shows common_ctx().Fixe_Spalten in a one-column list whose row k always stands for element k of
 * that vector. Fill_List rebuilds every row from the vector, while deleting and editing change the
 * vector and the matching row together so the indexes stay aligned. filling_ marks item changes
 * made by the code itself, so itemChanged only reaches Edit_Ended for edits made by the user.
 * Event filters on the list and its viewport turn Del, F2 and a double-click into deleting or
 * editing, because the list's own edit triggers are switched off.
 */
#include "common/ui/windows/frm_fixed_cols.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

frm_fixed_cols::frm_fixed_cols(const QWidget* main_window, QWidget* parent) : QDialog(parent) {
  setObjectName("frm_fixed_cols");
  setWindowTitle(QStringLiteral("Fixe Spalten"));
  setModal(true);
  if (main_window) setWindowIcon(main_window->windowIcon());
  setFixedSize(twips::to_px(4200), twips::to_px(4560));

  lvw_fix_cols = new QTreeWidget(this);
  lvw_fix_cols->setObjectName("lvw_fix_cols");
  lvw_fix_cols->setRootIsDecorated(false);
  lvw_fix_cols->setColumnCount(1);
  lvw_fix_cols->setHeaderLabels({QStringLiteral("Fixe Spalten")});
  lvw_fix_cols->header()->setStretchLastSection(true);
  // Editing starts only through Edit_Selected, so F2 and double-click go through eventFilter
  // rather than the list itself.
  lvw_fix_cols->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvw_fix_cols->setSelectionMode(QAbstractItemView::SingleSelection);
  ui::place_twips(lvw_fix_cols, 120, 120, 3960, 2895);
  Label1 = new QLabel(QString::fromUtf8("Löschen mit Del-Taste"), this);
  Label1->setObjectName("Label1");
  ui::place_twips(Label1, 120, 3120, 3960, 315);
  cmd_hinzu = new QPushButton(QString::fromUtf8("Hinzufügen"), this);
  cmd_hinzu->setObjectName("cmd_hinzu");
  // Neither button becomes the dialog's default button, so Return pressed in the list does not
  // press one.
  cmd_hinzu->setAutoDefault(false);
  ui::place_twips(cmd_hinzu, 120, 3720, 1695, 495);
  cmd_ok = new QPushButton(QStringLiteral("OK"), this);
  cmd_ok->setObjectName("cmd_ok");
  cmd_ok->setAutoDefault(false);
  ui::place_twips(cmd_ok, 2385, 3720, 1695, 495);

  connect(cmd_hinzu, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_hinzu_Click(); }));
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  // itemChanged also fires for flag and text changes made by Fill_List or while taking rows out;
  // filling_ keeps those from being treated as edits.
  connect(lvw_fix_cols, &QTreeWidget::itemChanged, this, ui::guarded([this](QTreeWidgetItem* item, int) {
            if (!filling_) Edit_Ended(item);
          }));
  lvw_fix_cols->installEventFilter(this);
  lvw_fix_cols->viewport()->installEventFilter(this);
  Fill_List();
}

void frm_fixed_cols::Fill_List() {
  // setFlags on each new item raises itemChanged, so the flag stays set for the whole rebuild.
  filling_ = true;
  lvw_fix_cols->clear();
  for (const std::string& name : common_ctx().Fixe_Spalten) {
    auto* item = new QTreeWidgetItem(lvw_fix_cols, {QString::fromStdString(name)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  filling_ = false;
}

void frm_fixed_cols::cmd_hinzu_Click() {
  const auto name = common_ctx().dialogs().input("Neue fixe Spalte:", "Eingabe", "");
  // A cancelled or empty input adds nothing; a name already in the list is added again, because
  // nothing checks for duplicates.
  if (name && !name->empty()) common_ctx().Fixe_Spalten.push_back(*name);
  Fill_List();
}

void frm_fixed_cols::cmd_ok_Click() { accept(); }

void frm_fixed_cols::Delete_Selected() {
  const QList<QTreeWidgetItem*> sel = lvw_fix_cols->selectedItems();
  if (sel.isEmpty()) return;
  // Single selection means the first selected item is the only one.
  const int k = lvw_fix_cols->indexOfTopLevelItem(sel.front());
  auto& names = common_ctx().Fixe_Spalten;
  // A row with no matching vector element is left alone.
  if (k < 0 || k >= static_cast<int>(names.size())) return;
  names.erase(names.begin() + k);
  filling_ = true;
  delete lvw_fix_cols->takeTopLevelItem(k);
  filling_ = false;
  if (lvw_fix_cols->topLevelItemCount() > 0) {
    // Selection moves to the row above the deleted one, or to the new first row: deleting k=2 of 3
    // rows selects row 1, deleting k=0 selects the old second row, now at 0.
    QTreeWidgetItem* next = lvw_fix_cols->topLevelItem(std::max(0, k - 1));
    lvw_fix_cols->setCurrentItem(next);
    next->setSelected(true);
  }
}

void frm_fixed_cols::Edit_Selected() {
  const QList<QTreeWidgetItem*> sel = lvw_fix_cols->selectedItems();
  if (!sel.isEmpty()) lvw_fix_cols->editItem(sel.front(), 0);
}

void frm_fixed_cols::Edit_Ended(QTreeWidgetItem* item) {
  const int k = lvw_fix_cols->indexOfTopLevelItem(item);
  auto& names = common_ctx().Fixe_Spalten;
  if (k < 0 || k >= static_cast<int>(names.size())) return;
  const std::string text = item->text(0).toStdString();
  // Erase and reinsert at the same index replaces the name in place; e.g. with 3 names and k=2,
  // after the erase the size is 2 and min(2, 2) inserts at the end again.
  names.erase(names.begin() + k);
  if (!text.empty()) {
    names.insert(names.begin() + std::min<std::size_t>(static_cast<std::size_t>(k), names.size()), text);
    return;
  }
  // The item goes once its editor has closed.
  QTimer::singleShot(0, this, [this, item = QPointer<QTreeWidget>(lvw_fix_cols), k] {
    if (!item || k >= item->topLevelItemCount()) return;
    filling_ = true;
    delete item->takeTopLevelItem(k);
    filling_ = false;
  });
}

bool frm_fixed_cols::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lvw_fix_cols && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_F2) {
      ui::run_guarded([&] { key == Qt::Key_Delete ? Delete_Selected() : Edit_Selected(); });
      // Returning true consumes Del and F2, so the list never sees them.
      return true;
    }
  } else if (watched == lvw_fix_cols->viewport()) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      // The flag carries the double-click over to the following release, and that release starts
      // the edit on the row the click selected.
      double_clicked_ = true;
    } else if (e->type() == QEvent::MouseButtonRelease && double_clicked_) {
      double_clicked_ = false;
      ui::run_guarded([this] { Edit_Selected(); });
    }
  }
  return QDialog::eventFilter(watched, e);
}
