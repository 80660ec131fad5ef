/*
 * Edits a text in place over a list cell, a label or a button caption. Label_Edit_Box owns one
 * hidden QLineEdit in the control's container: start places it over a rectangle in twips and shows
 * the old text selected, and Return or a real loss of focus calls SetText. SetText hides the box,
 * reports a changed text through raise_changed, emits EditEnd and calls ended. List_Cell_Edit
 * watches a tree widget's viewport and commits any open edit on each mouse release. LabelEdit then
 * decides on a left release through Left_Release, and LabelEditUC on a right release for columns
 * enabled with Activate_Col. Caption_Edit starts on a click and reports the control's index.
 */
#include "common/ui/windows/label_edit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <stdexcept>

#include "common/platform/twips.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

using label_edit::Band;
using label_edit::Rect;

namespace {
// Each box is named from this prefix plus its control's object name or caption.
const QString kBoxPrefix = QStringLiteral("txtLabelEdit_");
}  // namespace

// ---- the box ----

Label_Edit_Box::~Label_Edit_Box() {
  if (box_) box_->removeEventFilter(this);
}

void Label_Edit_Box::create_box(QWidget* container, const QString& name, const QFont& font) {
  auto* box = new QLineEdit(container);
  box->setObjectName(name);
  box->setFont(font);
  QPalette pal = box->palette();
  // Box text is drawn in the palette's highlight colour rather than the normal text colour.
  pal.setColor(QPalette::Text, pal.color(QPalette::Highlight));
  box->setPalette(pal);
  // Box stays hidden until start places and shows it.
  box->hide();
  box->installEventFilter(this);
  box_ = box;
}

QWidget* Label_Edit_Box::box_container() const { return box_ ? box_->parentWidget() : nullptr; }

Rect Label_Edit_Box::in_box_container(const QWidget* control) const {
  QWidget* container = box_container();
  // A control sitting straight in the container keeps its own position; any other is mapped
  // through global coordinates, e.g. a list inside a group box whose box lies in the form.
  const QPoint at = container && control->parentWidget() != container
                        ? container->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)))
                        : control->pos();
  return {twips::from_px(at.x()), twips::from_px(at.y()), twips::from_px(control->width()),
          twips::from_px(control->height())};
}

void Label_Edit_Box::start(const std::string& old_text, const Rect& where) {
  // Without create_box there is no box, and start does nothing.
  if (!box_) return;
  ui::place_twips(box_, where.left, where.top, where.width, where.height);
  old_text_ = old_text;
  box_->setText(QString::fromStdString(old_text));
  box_->selectAll();
  box_->show();
  box_->raise();
  box_->setFocus(Qt::OtherFocusReason);
  EditAktiv_ = true;
}

void Label_Edit_Box::SetText() {
  // ending_ stops a second SetText during this one, such as the FocusOut that hiding the box
  // causes.
  if (!EditAktiv_ || ending_) return;
  ending_ = true;
  // Failures while ending are ignored; the remaining steps run. Hiding the box moves the focus
  // away from it, which must not end the edit a second time.
  std::string now = old_text_;
  try {
    if (box_) {
      box_->hide();
      now = box_->text().toStdString();
    }
  } catch (const std::exception&) {
  }
  try {
    if (now != old_text_) raise_changed(old_text_, now);
  } catch (const std::exception&) {
  }
  try {
    emit EditEnd();
  } catch (const std::exception&) {
  }
  // ended runs outside the guards, and the flags are cleared only afterwards, so SetText stays
  // closed to re-entry until then.
  ended();
  EditAktiv_ = false;
  ending_ = false;
}

bool Label_Edit_Box::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SetText();
        // Consuming Return and Enter keeps them from reaching the window, where they could press a
        // default button.
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // A pop-up menu of the box or another program taking the screen gives the focus back later.
      const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
      if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) SetText();
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- list views ----

void List_Cell_Edit::bind(QWidget* ctlForm, QTreeWidget* ctlListView) {
  lvw_ = ctlListView;
  ctlListView->viewport()->installEventFilter(this);
  // Box goes into the list's parent so it can lie over the list; the form is used only when the
  // list has no parent.
  QWidget* container = ctlListView->parentWidget() ? ctlListView->parentWidget() : ctlForm;
  create_box(container, kBoxPrefix + ctlListView->objectName(), ctlListView->font());
}

label_edit::List_Layout List_Cell_Edit::layout() const {
  label_edit::List_Layout list;
  const QHeaderView* header = lvw_->header();
  for (int i = 0; i < lvw_->columnCount(); ++i)
    list.columns.push_back({twips::from_px(header->sectionPosition(i)), twips::from_px(header->sectionSize(i))});
  list.h_scroll = twips::from_px(header->offset());

  // The vertical scroll bar counts rows unless the list scrolls by pixels.
  const QScrollBar* bar = lvw_->verticalScrollBar();
  const bool per_item = lvw_->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
  Long top = 0;
  int shown = 0;
  // With per-item scrolling, the bar value counts shown rows, so v_scroll becomes the top of that
  // row; e.g. bar value 2 with three visible rows 240 twips high gives 480. Hidden rows keep their
  // index with height 0.
  list.v_scroll = per_item ? 0 : twips::from_px(bar->value());
  for (int i = 0; i < lvw_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvw_->topLevelItem(i);
    const Long height = row->isHidden() ? 0 : twips::from_px(lvw_->visualItemRect(row).height());
    if (per_item && !row->isHidden() && shown++ == bar->value()) list.v_scroll = top;
    list.rows.push_back({top, height});
    top += height;
  }
  return list;
}

Integer List_Cell_Edit::selected_row() const {
  QTreeWidgetItem* cur = lvw_->currentItem();
  // 0 means no selected row; otherwise the row number starts at 1.
  if (!cur || !cur->isSelected()) return 0;
  return vb::ToInteger(lvw_->indexOfTopLevelItem(cur) + 1);
}

void List_Cell_Edit::start_cell(bool clamp_left) {
  // row_ counts from 1; an unknown row or column starts nothing.
  QTreeWidgetItem* row = lvw_->topLevelItem(row_ - 1);
  if (!row || col_ < 0 || col_ >= lvw_->columnCount()) return;
  const label_edit::List_Layout list = layout();
  const QRect r = lvw_->visualItemRect(row);
  const QWidget* vp = lvw_->viewport();
  const Rect at = in_box_container(lvw_);
  const Long row_top = twips::from_px(vp->y() + r.top());
  const Long row_height = twips::from_px(r.height());
  const Band column = list.columns[col_];
  const Rect where = clamp_left
                         ? label_edit::Box_LabelEdit(at, twips::from_px(vp->x() + r.left()), row_top, row_height, column)
                         : label_edit::Box_LabelEditUC(at, row_top, row_height, column, list.h_scroll);
  start(row->text(col_).toStdString(), where);
}

void List_Cell_Edit::raise_changed(const std::string& old_text, const std::string& new_text) {
  emit TextChanged(col_, row_, old_text, new_text);
}

bool List_Cell_Edit::eventFilter(QObject* watched, QEvent* event) {
  if (lvw_ && watched == lvw_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // Any failure while finding the cell or starting the edit abandons the start silently.
    try {
      // Commits an open edit first, so a click elsewhere ends the old edit before a new one can
      // start.
      SetText();
      released(*static_cast<QMouseEvent*>(event));
    } catch (const std::exception&) {
    }
    // Returning false lets the list see the release too, so its own selection handling still runs.
    return false;
  }
  return Label_Edit_Box::eventFilter(watched, event);
}

void LabelEdit::Init(QWidget* ctlForm, QTreeWidget* ctlListView) { bind(ctlForm, ctlListView); }

void LabelEdit::released(const QMouseEvent& e) {
  if (e.button() != Qt::LeftButton) return;
  const QPoint p = e.position().toPoint();
  const label_edit::Cell cell = label_edit::Cell_At(layout(), twips::from_px(p.x()), twips::from_px(p.y()));
  label_edit::Armed armed{col_, row_};
  // Left_Release may change the armed column and row, and they are written back whether or not an
  // edit starts.
  const bool go = label_edit::Left_Release(cell, selected_row(), armed);
  col_ = armed.col;
  row_ = armed.row;
  if (go) start_cell(true);
}

void LabelEditUC::Init(QWidget* ctlControls, QTreeWidget* ctlListView) { bind(ctlControls, ctlListView); }

void LabelEditUC::Activate_Col(Integer n) {
  // Columns count from 1 here while active_ counts from 0: Activate_Col(3) enables the cell column
  // with index 2.
  if (n < 1 || n > 16) throw std::out_of_range("Activate_Col: no column " + std::to_string(n));
  active_[n - 1] = true;
}

void LabelEditUC::released(const QMouseEvent& e) {
  if (e.button() != Qt::RightButton) return;
  const QPoint p = e.position().toPoint();
  const label_edit::Cell cell = label_edit::Cell_At_UC(layout(), twips::from_px(p.x()), twips::from_px(p.y()));
  // A release below the last row finds row 0 and does nothing.
  if (cell.row == 0) return;
  // Right button selects the clicked row first, so selected_row then returns it.
  lvw_->setCurrentItem(lvw_->topLevelItem(cell.row - 1), 0,
                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Only columns within the 16 flags can be edited.
  if (cell.col < 0 || cell.col >= static_cast<Integer>(active_.size())) return;
  col_ = cell.col;
  row_ = selected_row();
  if (active_[cell.col]) start_cell(false);
}

// ---- captions ----

void Caption_Edit::click(QWidget* control, Integer Index) {
  // An edit still open (a label takes no focus, so nothing ended it) is committed first.
  SetText();
  // Index is set after the old edit has been committed, so that edit is still reported with its
  // own index.
  index_ = Index;
  try {
    // A failure while reading the caption or placing the box abandons the start silently.
    start(ui::caption(control), label_edit::Box_Caption(in_box_container(control)));
  } catch (const std::exception&) {
  }
}

void Caption_Edit::raise_changed(const std::string& old_text, const std::string& new_text) {
  emit TextChanged(index_, old_text, new_text);
}

void LabelEditLab::Init(QWidget* ctlForm, QLabel* ctlLabel) {
  QWidget* container = ctlLabel->parentWidget() ? ctlLabel->parentWidget() : ctlForm;
  create_box(container, kBoxPrefix + ctlLabel->objectName(), ctlLabel->font());
}

void LabelEditLab::MouseClick(QLabel* ctlLabel, Integer Index) { click(ctlLabel, Index); }

void LabelEditCB::Init(QWidget* ctlForm, QWidget* button, QWidget* cont) {
  // Explicit container comes first, then the button's parent, then the form.
  QWidget* container = cont ? cont : (button->parentWidget() ? button->parentWidget() : ctlForm);
  // Box name comes from the button's caption, not its object name.
  create_box(container, kBoxPrefix + QString::fromStdString(ui::caption(button)), button->font());
}
