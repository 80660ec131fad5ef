/*
 * Shows, for each sample type, how many samples the project holds and how much memory they take
 * against the decoder's flash size, and lists the samples of a chosen type in a table.
 * Form_Activate rebuilds the type list on each activation and keeps the selected row in Sel_Index;
 * List1_Click fills the table from that choice. The slot and info cells are edited through the
 * line edit Text1, laid over the cell. Grid_Edit opens it, and Text1_KeyDown with Store_Edit
 * writes the value to the sample record and marks the project changed. One window exists at a time
 * and deletes itself on close.
 */
#include "sounddesk/editing/windows/frm_sample_stats.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "common/platform/number_format.h"
#include "common/platform/twips.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "sounddesk/editing/sample_memory.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// The open window. WA_DeleteOnClose makes it null after closing, so Show_Beside then builds a new
// one.
QPointer<frm_sample_stats> stats_window;

// Table columns for the slot number, the used mark, the info text and the name. Column 0 holds the
// size and also carries the sample number.
constexpr int kSlotCol = 1, kUsedCol = 4, kInfoCol = 5, kNameCol = 6;
// Sum of the set widths of columns 0..5 (1000 + 500 + 400 + 300 + 500 + 3000); the name column
// gets what remains.
constexpr int kFixedWidths = 5700;

std::string pad_right(std::string s, std::size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}
std::string pad_left(std::string s, std::size_t n) {
  if (s.size() < n) s.insert(0, n - s.size(), ' ');
  return s;
}
// Rounds half to even before printing, so 2.5 prints as 2 and 3.5 as 4.
std::string whole(double v) { return std::to_string(static_cast<long long>(vb::RoundHalfEven(v))); }

}  // namespace

std::string Stats_Type_Line(const std::string& name, Long count, double bytes, Long flash_bytes) {
  // Example: 51200 bytes of a 1048576-byte flash give 4.88, printed as 5%, with "  50 kB" after
  // padding to four places. Without a flash size the percentage is 0.
  const std::string percent = flash_bytes > 0 ? whole(bytes * 100.0 / static_cast<double>(flash_bytes)) : "0";
  return "Klasse: " + pad_right(name, 20) + "\tAnz: " + std::to_string(count) + "\tDatasize: " +
         pad_left(whole(bytes / 1024.0), 4) + " kB\t" + percent + "%";
}

std::string Stats_Total_Line(Integer language, Long count, double bytes, Long flash_bytes) {
  // Adds 64 kB to the sample bytes. Example: 102400 bytes print as 164 kB. Language 0 gives the
  // German line, any other language the English one.
  const std::string used = whole(bytes / 1024.0 + 64.0);
  const std::string flash = whole(static_cast<double>(flash_bytes) / 1024.0);
  if (language == 0) return "Gesamt:  Anzahl: " + std::to_string(count) + "\tSpeicher: " + used + " kB / " + flash + " kB";
  return "Total:  Count: " + std::to_string(count) + "\tMemory: " + used + " kB / " + flash + " kB";
}

std::string Stats_Size_Text(Long bytes) {
  return vb::Str(vb::Val(numfmt::local_decimal(static_cast<double>(bytes) / 1024.0))) + " kB";
}

frm_sample_stats::frm_sample_stats(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_sample_stats");
  setWindowTitle("Sample Statistik");
  setAttribute(Qt::WA_DeleteOnClose);
  List1 = ui::make_twips<QListWidget>(this, "List1", 120, 120, 9255, 2175);
  MSFlexGrid1 = ui::make_twips<QTableWidget>(this, "MSFlexGrid1", 120, 2400, 9255, 3000);
  // Text1 lives in the grid's viewport, so a cell's rectangle places it straight over that cell.
  Text1 = ui::make_twips<QLineEdit>(MSFlexGrid1->viewport(), "Text1", 0, 0, 1000, 300);
  Text1->hide();
  cmd_ok = ui::make_twips<QPushButton>(this, "cmd_ok", 4140, 6000, 1215, 375);
  ui::set_caption(cmd_ok, "OK");
  // The table never edits by itself; every edit goes through Text1.
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->installEventFilter(this);
  Text1->installEventFilter(this);
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { close(); }));
  connect(List1, &QListWidget::currentRowChanged, this, ui::guarded([this](int) { List1_Click(); }));
  // A double-click opens the editor with the cell's text, all of it selected.
  connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, ui::guarded([this](int, int) {
            Grid_Edit(' ');
            Text1->selectAll();
          }));
  // Moving to another cell drops an open edit without storing it.
  connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, ui::guarded([this](int, int, int, int) {
            if (Text1->isVisible()) Text1->hide();
          }));
  // Builds only the table layout; the contents come with the first activation.
  Form_Load();
}

frm_sample_stats* frm_sample_stats::Show_Beside(QWidget* owner) {
  if (!stats_window) {
    // Built once, as tall as the owner and placed beside it; later calls only show it.
    stats_window = new frm_sample_stats(owner);
    if (owner) {
      stats_window->resize(stats_window->width(), owner->height());
      mod_monitor::Center_On_Owner_Side(owner, stats_window);
    }
  }
  stats_window->show();
  stats_window->raise();
  // Refreshes on every call, also when the window was already open.
  stats_window->Form_Activate();
  return stats_window.data();
}

void frm_sample_stats::Form_Load() {
  MSFlexGrid1->clear();
  MSFlexGrid1->setRowCount(0);
  MSFlexGrid1->setColumnCount(7);
  MSFlexGrid1->setHorizontalHeaderLabels({"Size kB", "Num.", "kHz", "Bit", "Used", QString::fromStdString(Txt(402)),
                                          QString::fromStdString(Txt(496))});
  const int widths[] = {1000, 500, 400, 300, 500, 3000};
  // Only columns 0..5 get fixed widths here; Form_Resize sizes the name column.
  for (int col = 0; col < 6; ++col) MSFlexGrid1->setColumnWidth(col, twips::to_px(widths[col]));
  // -1 makes the first activation select the total line.
  Sel_Index = -1;
  Flash_Bytes = Get_Flash_Size(Akt_Project().CDecoder.Flashtyp());
  resize(twips::to_px(10000), twips::to_px(8000));
  Form_Resize();
}

bool frm_sample_stats::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // Runs after the base handling, so the lists are rebuilt on each activation of the window.
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  return handled;
}

void frm_sample_stats::Form_Activate() {
  auto& c = ctx();
  Text1->hide();
  {
    // Signals are blocked during the rebuild so that List1_Click never runs on a half-built list;
    // it is called once at the end.
    const QSignalBlocker quiet(List1);
    List1->clear();
  }
  Long all = 0;
  double grand = 0;
  for (Integer t = 1; t <= 255; ++t) {
    Long count = 0;
    double total = 0;
    // Sample 0 is skipped, and a type without samples gets no line.
    for (Integer n = 1; n < kSampleCount; ++n) {
      if (c.Samples[static_cast<std::size_t>(n)].ART != t) continue;
      total += static_cast<double>(Sample_Memory_Size(n));
      ++count;
    }
    if (count == 0) continue;
    all += count;
    grand += total;
    auto* item = new QListWidgetItem(QString::fromStdString(Stats_Type_Line(Std_Sound_Names(t), count, total, Flash_Bytes)));
    // The type number rides on the item, so List1_Click knows what to list.
    item->setData(Qt::UserRole, t);
    const QSignalBlocker quiet(List1);
    List1->addItem(item);
  }
  {
    const QSignalBlocker quiet(List1);
    // Adds an empty separator line and the total line. Both carry type 0, which List1_Click reads
    // as all samples.
    for (const std::string& text : {std::string(), Stats_Total_Line(c.Sprache, all, grand, Flash_Bytes)}) {
      auto* item = new QListWidgetItem(QString::fromStdString(text));
      item->setData(Qt::UserRole, 0);
      List1->addItem(item);
    }
  }
  const int last = List1->count() - 1;
  // A selection that no longer exists after the rebuild, or the initial -1, falls back to the
  // total line.
  if (Sel_Index < 0 || Sel_Index > last) Sel_Index = last;
  {
    const QSignalBlocker quiet(List1);
    List1->setCurrentRow(Sel_Index);
  }
  // Called directly because the selection change above was silent.
  List1_Click();
}

void frm_sample_stats::List1_Click() {
  auto& c = ctx();
  // Updates stay off while rows are added and marked, and are turned back on at the end.
  MSFlexGrid1->setUpdatesEnabled(false);
  MSFlexGrid1->setRowCount(0);
  const QListWidgetItem* item = List1->currentItem();
  const int t = item ? item->data(Qt::UserRole).toInt() : 0;
  // For type 0, samples of types 1..254 come first, then those of kSetSampleArt, each group in
  // sample-number order.
  if (t == 0) {
    for (Integer n = 1; n <= 256; ++n) {
      const Integer art = c.Samples[static_cast<std::size_t>(n)].ART;
      if (art >= 1 && art <= 254) Add_Sample_Row(n);
    }
    for (Integer n = 1; n <= 256; ++n)
      if (c.Samples[static_cast<std::size_t>(n)].ART == kSetSampleArt) Add_Sample_Row(n);
  } else {
    for (Integer n = 1; n < kSampleCount; ++n)
      if (c.Samples[static_cast<std::size_t>(n)].ART == t) Add_Sample_Row(n);
  }
  // The used mark is set after filling, from the sample number stored in column 0.
  for (int row = 0; row < MSFlexGrid1->rowCount(); ++row) {
    const int n = MSFlexGrid1->item(row, 0)->data(Qt::UserRole).toInt();
    if (n > 0 && Is_Sample_Used(static_cast<Integer>(n))) MSFlexGrid1->item(row, kUsedCol)->setText(QString::fromUtf8("✓"));
  }
  MSFlexGrid1->setUpdatesEnabled(true);
  // Remembered so that the next activation reselects this row.
  Sel_Index = List1->currentRow();
}

void frm_sample_stats::Add_Sample_Row(Integer n) {
  const Sample_Rec& s = ctx().Samples[static_cast<std::size_t>(n)];
  const int row = MSFlexGrid1->rowCount();
  MSFlexGrid1->insertRow(row);
  const std::string cells[] = {Stats_Size_Text(Sample_Memory_Size(n)), std::to_string(s.FNR), RateCodeText(s.SR),
                               std::to_string(s.RES), "", s.INFO, s.NAME};
  for (int col = 0; col < 7; ++col) {
    auto* cell = new QTableWidgetItem(QString::fromStdString(cells[col]));
    if (col >= 2 && col <= 4) cell->setTextAlignment(Qt::AlignCenter);
    else if (col >= kInfoCol) cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MSFlexGrid1->setItem(row, col, cell);
  }
  // Store_Edit and the used mark read the sample number from here.
  MSFlexGrid1->item(row, 0)->setData(Qt::UserRole, n);
}

void frm_sample_stats::Grid_Edit(int code) {
  const int row = MSFlexGrid1->currentRow(), col = MSFlexGrid1->currentColumn();
  // Only the slot and info columns are editable. Elsewhere, or without a current row, nothing
  // opens.
  if (row < 0 || (col != kSlotCol && col != kInfoCol)) return;
  Text1->setGeometry(MSFlexGrid1->visualItemRect(MSFlexGrid1->item(row, col)));
  Text1->show();
  Text1->setFocus();
  // Code ' ' (a double-click, or a typed space) starts with the cell's text; any other printable
  // character replaces it. The cursor goes to the end.
  if (code == ' ') Text1->setText(MSFlexGrid1->item(row, col)->text());
  else Text1->setText(QString(QChar(code)));
  Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
}

void frm_sample_stats::Grid_Focus() {
  // Returns focus to the grid and closes the editor without storing.
  MSFlexGrid1->setFocus();
  Text1_LostFocus();
}

void frm_sample_stats::Text1_LostFocus() { Text1->hide(); }

void frm_sample_stats::Store_Edit() {
  const int row = MSFlexGrid1->currentRow(), col = MSFlexGrid1->currentColumn();
  // Does nothing without a current row; n comes from column 0 of that row.
  if (row < 0) return;
  const int n = MSFlexGrid1->item(row, 0)->data(Qt::UserRole).toInt();
  Sample_Rec& s = ctx().Samples.at(static_cast<std::size_t>(n));
  if (col == kInfoCol) {
    const std::string info = Text1->text().toStdString();
    // Changed info marks the project modified; the cell shows the text either way.
    if (s.INFO != info) {
      s.INFO = info;
      Set_Modified(true);
    }
    MSFlexGrid1->item(row, col)->setText(Text1->text());
  } else if (col == kSlotCol) {
    // Example: "12.5" rounds half to even to 12. "300", or any value from 257 to 65535, is stored
    // as slot 0. "-1" and "70000" leave both the record and the cell unchanged.
    const double v = vb::RoundHalfEven(vb::Val(Text1->text().toStdString()));
    // Outside what a slot byte pair can hold the edit is dropped.
    if (v < 0 || v > 65535) return;
    const auto slot = static_cast<Integer>(v > 256 ? 0 : v);
    if (s.FNR != slot) {
      s.FNR = slot;
      Set_Modified(true);
    }
    MSFlexGrid1->item(row, col)->setText(QString::number(slot));
  }
}

bool frm_sample_stats::Text1_KeyDown(int key) {
  const int row = MSFlexGrid1->currentRow();
  switch (key) {
    // Escape discards the edit.
    case Qt::Key_Escape: Grid_Focus(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Store_Edit();
      Grid_Focus();
      return true;
    case Qt::Key_Down:
      Grid_Focus();
      // Lets pending events run before the row moves. Down and Up leave the editor without storing
      // the edit.
      QApplication::processEvents();
      if (row + 1 < MSFlexGrid1->rowCount()) MSFlexGrid1->setCurrentCell(row + 1, MSFlexGrid1->currentColumn());
      return true;
    case Qt::Key_Up:
      Grid_Focus();
      QApplication::processEvents();
      if (row > 0) MSFlexGrid1->setCurrentCell(row - 1, MSFlexGrid1->currentColumn());
      return true;
    default: return false;
  }
}

bool frm_sample_stats::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1) {
    if (event->type() == QEvent::KeyPress) {
      bool handled = false;
      ui::run_guarded([&] { handled = Text1_KeyDown(static_cast<QKeyEvent*>(event)->key()); });
      return handled;
    }
    // Losing focus hides the editor without storing.
    if (event->type() == QEvent::FocusOut) Text1_LostFocus();
  } else if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // A printable key on the grid opens the editor, starting with that character, and the key is
    // consumed.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
      ui::run_guarded([&] { Grid_Edit(typed.at(0).unicode()); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frm_sample_stats::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // A maximized or minimized window keeps its geometry.
  if (!isMinimized() && !isMaximized()) Form_Resize();
}

void frm_sample_stats::Form_Resize() {
  int w = static_cast<int>(twips::from_px(width()));
  int h = static_cast<int>(twips::from_px(height()));
  // Window limits run from 10000 by 8000 up to 35685 twips on each side; a size outside them is
  // corrected by a resize.
  const int cw = std::clamp(w, 10000, 35685), ch = std::clamp(h, 8000, 35685);
  if (cw != w || ch != h) {
    w = cw;
    h = ch;
    resize(twips::to_px(w), twips::to_px(h));
  }
  ui::place_twips(MSFlexGrid1, 120, 2400, w - 585, h - 5460);
  // Example: at 10000 twips the grid is 9415 wide, and the name column gets 9415 - 5700 = 3715. It
  // never drops below 300.
  MSFlexGrid1->setColumnWidth(kNameCol, twips::to_px(std::max(w - 585 - kFixedWidths, 300)));
  const int button = static_cast<int>(twips::from_px(cmd_ok->width()));
  ui::place_twips(cmd_ok, w / 2 - button / 2, h - 1155, button, 375);
}

}  // namespace sounddesk
