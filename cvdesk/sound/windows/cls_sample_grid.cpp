/*
 * Presents the current project's samples in a QTableWidget. Init builds the columns and a hidden
 * line editor; Update_Samples rebuilds every row from the project, then restores the sort and the
 * current row. set_Row and Row_Changed keep the first cell of the current row highlighted and tell
 * the host. A header click reorders whole rows of items; a typed character or a double click opens
 * the editor over the name cell, and Enter writes the name to both cell and project. One event
 * filter routes keys, focus and right clicks from the grid, its viewport and the editor.
 */
#include "cvdesk/sound/windows/cls_sample_grid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"

namespace {

constexpr int kColumns = 8;
// Column widths in twips, converted to pixels in Init.
constexpr std::array<int, kColumns> kWidths = {600, 2000, 5500, 750, 650, 600, 600, 600};
// Marks a set event flag or a used sample in columns 5 to 7; an empty cell sorts before a ticked
// one.
const QString kTick = QString::fromUtf8("\u2713");

QString header_text(int col) {
  switch (col) {
    case 0: return "Num.";
    case 1: return QString::fromStdString(Txt(439));
    case 2: return QString::fromStdString(Txt(402));
    case 3: return "Size kB";
    case 4: return "khz/Bit";
    case 5: return "Evt1";
    case 6: return "Evt2";
    default: return "Used";
  }
}

Qt::Alignment alignment(int col) {
  if (col == 2) return Qt::AlignLeft | Qt::AlignVCenter;
  if (col >= 3) return Qt::AlignCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Numbers compare as numbers, anything else as text.
bool less(const QString& a, const QString& b) {
  // "9" and "10" compare as 9 < 10, where text order would put "10" first. A pair where either
  // side is not a number, such as "22/8" against "44/16", falls back to case-insensitive text
  // order.
  bool na = false, nb = false;
  const double x = a.toDouble(&na), y = b.toDouble(&nb);
  if (na && nb) return x < y;
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

cls_sample_grid::cls_sample_grid(Host host, QObject* parent) : QObject(parent), host_(std::move(host)) {}

cls_sample_grid::~cls_sample_grid() {
  // grid_ is a QPointer, so the filters are only taken off a table that still exists.
  if (grid_) {
    grid_->removeEventFilter(this);
    grid_->viewport()->removeEventFilter(this);
  }
  // Unwatched before it goes: the editor's own end still sends it events (a lost focus, then
  // QEvent::Destroy) when it is no line edit any more.
  if (txt_grid_) {
    txt_grid_->removeEventFilter(this);
    // The editor's parent is the grid's container, not this object, so it is deleted here.
    delete txt_grid_.data();
  }
}

void cls_sample_grid::Init(QWidget* ParentForm, QTableWidget* FlexGridObj) {
  parent_ = ParentForm;
  grid_ = FlexGridObj;
  QTableWidget* g = grid_;
  // clear() also drops the header items, so every header is rebuilt below and the sort state
  // starts over.
  g->clear();
  g->setColumnCount(kColumns);
  g->setRowCount(0);
  for (int c = 0; c < kColumns; ++c) {
    auto* h = new QTableWidgetItem(header_text(c));
    h->setTextAlignment(alignment(c));
    g->setHorizontalHeaderItem(c, h);
    g->setColumnWidth(c, twips::to_px(kWidths[static_cast<std::size_t>(c)]));
  }
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  g->horizontalHeader()->setSectionsClickable(true);
  g->horizontalHeader()->setHighlightSections(false);
  m_SortColumn = -1;
  sort_kind_ = 0;

  // Lives in the grid's container rather than in the table, so Begin_Edit maps the cell's
  // rectangle from the viewport into that container.
  txt_grid_ = new QLineEdit(g->parentWidget());
  txt_grid_->setObjectName(g->objectName() + "txtLabelEdit_");
  txt_grid_->setFont(g->font());
  txt_grid_->hide();

  connect(g, &QTableWidget::currentCellChanged, this, ui::guarded([this](int, int, int, int) { Row_Changed(); }));
  connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, ui::guarded([this](int c) { Header_Sort(c); }));
  connect(g, &QTableWidget::cellDoubleClicked, this, ui::guarded([this](int, int) { Double_Click(); }));
  g->installEventFilter(this);
  g->viewport()->installEventFilter(this);
  txt_grid_->installEventFilter(this);
  // Forces Redraw_Strings to write the fresh headers even when the language has not changed.
  header_written_ = false;
  Redraw_Strings();
}

QString cls_sample_grid::Marker(int col) const {
  // Both markers are exactly two characters, which Header_Sort relies on when it strips the old
  // one with mid(2).
  if (col != m_SortColumn || sort_kind_ == 0) return {};
  return sort_kind_ == 1 ? "> " : "< ";
}

void cls_sample_grid::Redraw_Strings() {
  const Integer lang = common_ctx().Sprache;
  // Headers are rewritten only once per language change.
  if (header_written_ && header_lang_ == lang) return;
  // A sorted column keeps its marker, so the next sort takes off the marker and not the text.
  for (int c : {1, 2}) grid_->horizontalHeaderItem(c)->setText(Marker(c) + header_text(c));
  header_lang_ = lang;
  header_written_ = true;
}

QLineEdit* cls_sample_grid::txt_Grid() const { return txt_grid_; }

QTableWidget* cls_sample_grid::SampleListe() const { return grid_; }

int cls_sample_grid::Rows() const { return grid_->rowCount(); }

// One-based; no current cell gives 0, the header row.
int cls_sample_grid::Row() const { return grid_->currentRow() + 1; }

// With no current cell, the column remembered in col_ stands in.
int cls_sample_grid::Col() const { return grid_->currentColumn() >= 0 ? grid_->currentColumn() : col_; }

QString cls_sample_grid::TextMatrix(int row, int col) const {
  // Header text includes any sort marker.
  if (row == 0) return grid_->horizontalHeaderItem(col)->text();
  const QTableWidgetItem* it = grid_->item(row - 1, col);
  return it ? it->text() : QString();
}

void cls_sample_grid::set_Row(int r) {
  // Signals are blocked so setCurrentCell does not run Row_Changed itself; it runs exactly once
  // below, also when the row did not change.
  const int col = Col();
  {
    const QSignalBlocker quiet(grid_);
    if (r <= 0) grid_->setCurrentCell(-1, -1);
    else grid_->setCurrentCell(r - 1, col);
    col_ = col;
  }
  Row_Changed();
}

void cls_sample_grid::Update_Samples() {
  Redraw_Strings();
  // refreshing_ makes Row_Changed ignore the cell changes the rebuild causes; column and row are
  // read before setRowCount(0) clears them.
  refreshing_ = true;
  const int col = Col();
  const int row = Row();
  grid_->setUpdatesEnabled(false);
  grid_->setRowCount(0);

  cls_project& p = Akt_Project();
  auto add_row = [&](const cls_sample& s) {
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    // Size is whole kB; integer division drops the rest.
    const std::array<std::string, 5> cells = {
        std::to_string(s.Num), Std_Sound_Names(s.Art), s.Name, std::to_string(s.Get_Len_Pages() / 1024),
        RateCodeText(s.Get_SR_Index()) + "/" + BitsText(vb::Bool(s.Res16Bit))};
    for (int c = 0; c < kColumns; ++c) {
      auto* it = new QTableWidgetItem(c < 5 ? QString::fromStdString(cells[static_cast<std::size_t>(c)]) : QString());
      it->setTextAlignment(alignment(c));
      grid_->setItem(r, c, it);
    }
    grid_->item(r, 0)->setData(Qt::UserRole, static_cast<int>(s.Num));
  };
  // Types 1..253 first, then 255, each in collection order; samples of other types are not listed.
  for (const auto& s : p.SampleColl)
    if (s->Art >= 1 && s->Art <= 253) add_row(*s);
  for (const auto& s : p.SampleColl)
    if (s->Art == 255) add_row(*s);

  // A second pass adds the ticks, looking each sample up by the number in its first cell.
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const Integer n = static_cast<Integer>(vb::Val(grid_->item(r, 0)->text().toStdString()));
    if (n <= 0) continue;
    const cls_sample& s = p.Sample(n);
    if (s.Get_Event(0).ActiveFlag == 1) grid_->item(r, 5)->setText(kTick);
    if (s.Get_Event(1).ActiveFlag == 1) grid_->item(r, 6)->setText(kTick);
    if (p.SampleUsed(n)) grid_->item(r, 7)->setText(kTick);
  }
  // Reapplies the last header sort; the header already carries its marker.
  if (sort_kind_ != 0 && m_SortColumn >= 0) Sort_Rows(m_SortColumn, sort_kind_);

  col_ = col;
  refreshing_ = false;
  const int rows = Rows();
  // The row is kept by position, not by sample. Row 5 of a list now 4 long becomes row 1, as does
  // a former row 0; an empty grid gives 0 and clears the current cell.
  const int target = rows == 0 ? 0 : (row != 0 && row <= rows ? row : 1);
  grid_->setUpdatesEnabled(true);
  // Runs after refreshing_ is cleared, so the page is told once about the final row.
  set_Row(target);
}

void cls_sample_grid::Row_Changed() {
  // Ignored while the shared Event_Lock is raised or a rebuild runs; otherwise highlighting and
  // the host's tab update happen under an Event_Lock_Raised guard.
  if (common_ctx().Event_Lock >= 1 || refreshing_) return;
  Event_Lock_Raised lock;
  Highlight();
  if (host_.Update_Samples_Tab) host_.Update_Samples_Tab();
}

// With selection turned off, only the first cell of the current row is coloured; every other first
// cell returns to the default brushes.
void cls_sample_grid::Highlight() {
  const int current = Row();
  if (current < 1) return;
  const QPalette& pal = grid_->palette();
  for (int r = 1; r <= Rows(); ++r) {
    QTableWidgetItem* it = grid_->item(r - 1, 0);
    if (!it) continue;
    if (r == current) {
      it->setBackground(pal.brush(QPalette::Highlight));
      it->setForeground(pal.brush(QPalette::HighlightedText));
    } else {
      it->setBackground(QBrush());
      it->setForeground(QBrush());
    }
  }
}

void cls_sample_grid::Sort_Rows(int col, Long kind) {
  // Items are taken out and put back row by row, so each row's cells and its stored sample number
  // move together.
  std::vector<std::array<QTableWidgetItem*, kColumns>> rows(static_cast<std::size_t>(grid_->rowCount()));
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < kColumns; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = grid_->takeItem(r, c);
  const auto key = [col](const std::array<QTableWidgetItem*, kColumns>& row) {
    const QTableWidgetItem* it = row[static_cast<std::size_t>(col)];
    return it ? it->text() : QString();
  };
  // The sort is stable, and descending swaps the arguments, so rows with equal keys keep their
  // earlier order either way.
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    return kind == 2 ? less(key(b), key(a)) : less(key(a), key(b));
  });
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < kColumns; ++c) grid_->setItem(r, c, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
}

void cls_sample_grid::Header_Sort(int col) {
  if (col < 0 || col >= kColumns) return;
  grid_->setUpdatesEnabled(false);
  // Clicking the same column toggles ascending and descending; a new column starts ascending.
  // Three clicks on column 3 give kinds 1, 2, 1.
  sort_kind_ = col == m_SortColumn && sort_kind_ == 1 ? 2 : 1;
  Sort_Rows(col, sort_kind_);
  if (m_SortColumn >= 0) {
    QTableWidgetItem* old = grid_->horizontalHeaderItem(m_SortColumn);
    // Strips the two-character marker before the new one is added, also when the same column is
    // clicked again.
    old->setText(old->text().mid(2));
  }
  m_SortColumn = static_cast<Integer>(col);
  QTableWidgetItem* h = grid_->horizontalHeaderItem(col);
  h->setText(Marker(col) + h->text());
  grid_->setUpdatesEnabled(true);
  // The rows moved under the current row: the page follows what it now shows.
  Row_Changed();
}

// ---- in-place editing ----

void cls_sample_grid::Begin_Edit(int code, const QString& typed) {
  // Only the name column of a data row is edited.
  edited_col_ = Col();
  if (edited_col_ != 2 || Row() < 1) return;
  QTableWidgetItem* it = grid_->item(Row() - 1, 2);
  const QRect cell = grid_->visualItemRect(it);
  QWidget* container = txt_grid_->parentWidget();
  txt_grid_->setGeometry(QRect(grid_->viewport()->mapTo(container, cell.topLeft()), cell.size()));
  // A printable character (above 32) starts the editor with that character, cursor at its end; a
  // space or control code opens it on the current name, all selected.
  if (code > 32 || code < 0) {
    txt_grid_->setText(typed);
    txt_grid_->setCursorPosition(static_cast<int>(typed.size()));
  } else {
    txt_grid_->setText(it ? it->text() : QString());
    txt_grid_->selectAll();
  }
  txt_grid_->show();
  txt_grid_->raise();
  txt_grid_->setFocus();
}

void cls_sample_grid::Double_Click() {
  // Begin_Edit opens the editor only in the name column. In the type column, the host's properties
  // handler runs instead.
  if (Row() < 1) return;
  Begin_Edit(32, " ");
  txt_grid_->selectAll();
  if (Col() == 1 && host_.mnu_pop_fsounds_eig_Click) host_.mnu_pop_fsounds_eig_Click();
}

void cls_sample_grid::Editor_Key(int key) {
  // Escape discards the text. Enter writes it to the cell and renames the project's sample
  // numbered by the host, 0 without a GridSampleNr callback.
  switch (key) {
    case Qt::Key_Escape:
      txt_grid_->hide();
      grid_->setFocus();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (edited_col_ == 2 && Row() >= 1) {
        const QString text = txt_grid_->text();
        grid_->item(Row() - 1, 2)->setText(text);
        const Integer n = host_.GridSampleNr ? host_.GridSampleNr() : 0;
        Akt_Project().Set_Sample_Name(n, text.toStdString());
        Set_Modified(true);
      }
      txt_grid_->hide();
      grid_->setFocus();
      break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      grid_->setFocus();
      // Pending events, such as the focus change, are handled before the current row is read.
      QCoreApplication::processEvents();
      const int r = Row();
      if (key == Qt::Key_Down && r < Rows()) set_Row(r + 1);
      if (key == Qt::Key_Up && r > 1) set_Row(r - 1);
      break;
    }
    default: break;
  }
}

void cls_sample_grid::Right_Click(int table_row, int col, const QPoint& global) {
  // The column is set under Event_Lock_Raised so the cell change it causes does not reach the
  // page; set_Row then reports the row.
  if (col >= 0) {
    Event_Lock_Raised lock;
    if (grid_->currentRow() >= 0) grid_->setCurrentCell(grid_->currentRow(), col);
    col_ = col;
  }
  if (table_row >= 0) set_Row(table_row + 1);
  const Integer n = host_.GridSampleNr ? host_.GridSampleNr() : 0;
  // The pop-up is found by name in the parent form. Without a sample, form, menu or delete action,
  // nothing pops up.
  if (n <= 0 || !parent_) return;
  auto* menu = parent_->findChild<QMenu*>("mnu_pop_fsounds");
  auto* del = parent_->findChild<QAction*>("mnu_pop_fsounds_del");
  if (!menu || !del) return;
  // Only a sample the project does not use can be deleted.
  del->setEnabled(!Akt_Project().SampleUsed(n));
  menu->popup(global);
}

bool cls_sample_grid::eventFilter(QObject* watched, QEvent* e) {
  // Returning true swallows an event; the five editor keys, keys typed into the grid and right
  // presses on the viewport are swallowed.
  if (!grid_ || !txt_grid_) return false;
  if (watched == txt_grid_) {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down ||
          key == Qt::Key_Up) {
        ui::run_guarded([&] { Editor_Key(key); });
        return true;
      }
    } else if (e->type() == QEvent::FocusOut) {
      // Losing focus hides the editor without storing its text.
      txt_grid_->hide();
    }
    return false;
  }
  if (watched == grid_) {
    if (e->type() == QEvent::FocusIn && txt_grid_->isVisible()) txt_grid_->hide();
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Keys without text (arrows, paging) and Tab or Backtab keep their table navigation.
      if (k->text().isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
      const int code = k->text().at(0).unicode();
      ui::run_guarded([&] { Begin_Edit(code, k->text()); });
      return true;
    }
    return false;
  }
  if (watched == grid_->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::RightButton) return false;
    const QPoint at = m->position().toPoint();
    ui::run_guarded([&] { Right_Click(grid_->rowAt(at.y()), grid_->columnAt(at.x()), m->globalPosition().toPoint()); });
    return true;
  }
  return false;
}
