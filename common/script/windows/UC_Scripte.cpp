/*
 * Builds and fills the script list control. The constructor creates the buttons, the tree, three
 * legend labels and the in-place name editor, and wires each through ui::guarded handlers.
 * Redraw_Scripts rebuilds every row from Project_Scripts and the host's CV values. Add, import,
 * delete and rename change the project first and then call Redraw_Scripts to show the result. The
 * filling_ flag separates check-state changes made while filling from user clicks. A row is
 * matched to its script by the number stored in column 0's Qt::UserRole.
 */
#include "common/script/windows/UC_Scripte.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_host.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

namespace {

constexpr int kColumns = 6;
// Column widths at creation, in twips. Only the first columns_ entries are used, so the last one
// is skipped when the host lists no sounds.
constexpr std::array<int, kColumns> kCreatedWidths{700, 3000, 1500, 1500, 600, 6700};
// Columns 2..6 never get narrower than these (plus the margin of 200).
constexpr std::array<int, kColumns> kWidthFloors{0, 700, 700, 860, 360, 3000};
// Added to every measured column width and every legend label width.
constexpr int kMargin = 200;
// The legend starts here. The list ends 120 twips above it, so its height is 6000 - 600 - 120 =
// 5280 twips.
constexpr int kLegendTop = 6000;
constexpr int kListTop = 600;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Converts the pixel width of the text to twips, so it compares with the twip constants.
Long text_twips(const QFontMetrics& fm, const QString& text) { return twips::from_px(fm.horizontalAdvance(text)); }

}  // namespace

UC_Scripte::UC_Scripte(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_Scripte");
  // The three buttons share top 120 and size 1575 x 375 and are spaced 1920 twips apart.
  const auto button = [this](const char* name, int left) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    ui::place_twips(b, left, 120, 1575, 375);
    return b;
  };
  cmd_Add_ = button("cmd_Add", 0);
  cmd_import_ = button("cmd_import", 1920);
  cmd_export_ = button("cmd_export", 3840);
  connect(cmd_Add_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Add_Click(); }));
  connect(cmd_import_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_import_Click(); }));
  connect(cmd_export_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_export_Click(); }));

  lvw_Scripts_ = new QTreeWidget(this);
  lvw_Scripts_->setObjectName("lvw_Scripts");
  lvw_Scripts_->setRootIsDecorated(false);
  lvw_Scripts_->setUniformRowHeights(true);
  lvw_Scripts_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvw_Scripts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Read once here. Redraw_Strings and Redraw_Scripts rely on columns_ afterwards.
  columns_ = script_host().Lists_Sounds() ? kColumns : kColumns - 1;
  lvw_Scripts_->setColumnCount(columns_);
  lvw_Scripts_->header()->setStretchLastSection(false);
  for (int col = 0; col < columns_; ++col) lvw_Scripts_->setColumnWidth(col, twips::to_px(kCreatedWidths[col]));
  ui::place_twips(lvw_Scripts_, 0, kListTop, 13355, kLegendTop - kListTop - 120);
  // The filter catches Delete before the tree handles it.
  lvw_Scripts_->installEventFilter(this);
  connect(lvw_Scripts_, &QTreeWidget::itemDoubleClicked, this,
          ui::guarded([this](QTreeWidgetItem*, int) { lvw_Scripts_DblClick(); }));
  // itemChanged also fires for changes made in code; lvw_Scripts_ItemCheck filters those by
  // filling_ and by column.
  connect(lvw_Scripts_, &QTreeWidget::itemChanged, this,
          ui::guarded([this](QTreeWidgetItem* item, int column) { lvw_Scripts_ItemCheck(item, column); }));

  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("lab_legende(%1)").arg(i));
    ui::place_twips(l, 0, kLegendTop, 2000, 255);
    lab_legende_[static_cast<std::size_t>(i)] = l;
  }

  objLabelEdit_.Init(this, lvw_Scripts_);
  objLabelEdit_.Activate_Col(2);
  connect(&objLabelEdit_, &LabelEditUC::TextChanged, this,
          ui::guarded([this](Integer col, Integer row, const std::string& old_text, const std::string& new_text) {
            objLabelEdit_TextChanged(col, row, old_text, new_text);
          }));
  // Sets the captions and header labels now, so the list has headers before the first
  // Redraw_Scripts.
  Redraw_Strings();
}

UC_Scripte::~UC_Scripte() = default;

void UC_Scripte::Redraw_Strings() {
  const Integer lang = common_ctx().Sprache;
  // Captions are rewritten only when the language has changed since the last call. The first call
  // always sets them.
  if (captions_set_ && captions_language_ == lang) return;
  captions_set_ = true;
  captions_language_ = lang;
  ui::set_caption(cmd_Add_, Txt(197));
  ui::set_caption(cmd_import_, Txt(270));
  ui::set_caption(cmd_export_, Txt(269));
  const std::array<int, 3> legend{398, 399, 400};
  for (std::size_t i = 0; i < 3; ++i) ui::set_caption(lab_legende_[i], Txt(legend[i]));
  // The legend is laid out again because the new captions change the label widths.
  Place_Legend();
  QStringList headers{qs(Txt(248)), qs(Txt(402)), qs(Txt(403)), qs(Txt(404)), "CVs", qs(Txt(405))};
  // mid drops the sounds header when columns_ is 5.
  lvw_Scripts_->setHeaderLabels(headers.mid(0, columns_));
}

// A null item reads as 0, a number no script has, since scripts count from 1.
Long UC_Scripte::Tag_Of(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : 0; }

Long UC_Scripte::Selected_Script() const {
  const auto selected = lvw_Scripts_->selectedItems();
  return selected.isEmpty() ? 0 : Tag_Of(selected.front());
}

void UC_Scripte::Select_Script(Long n) {
  for (int r = 0; r < lvw_Scripts_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = lvw_Scripts_->topLevelItem(r);
    if (Tag_Of(item) == n) {
      lvw_Scripts_->setCurrentItem(item);
      lvw_Scripts_->scrollToItem(item);
      return;
    }
  }
}

void UC_Scripte::Redraw_Scripts() {
  Redraw_Strings();
  // Read before clear() removes the rows and, with them, the selection.
  const Long remembered = Selected_Script();
  // The check boxes are set here too: their handler must not take that for the user's click.
  filling_ = true;
  lvw_Scripts_->setUpdatesEnabled(false);
  // Resume restores repainting and clears filling_ on every exit, the early return for an empty
  // collection included.
  struct Resume {
    UC_Scripte* self;
    ~Resume() {
      self->lvw_Scripts_->setUpdatesEnabled(true);
      self->filling_ = false;
    }
  } resume{this};
  lvw_Scripts_->clear();
  cls_script_coll& coll = Project_Scripts();
  const Long count = coll.Count();
  // With no scripts the list stays empty, and the column widths keep their last values.
  if (count == 0) return;

  ScriptHost& host = script_host();
  const QFontMetrics fm(lvw_Scripts_->font());
  std::array<Long, kColumns> widest{};
  for (Long i = 1; i <= count; ++i) {
    QStringList texts{QString::number(i), qs(coll.Item(i).Name()), qs(Get_Script_Keys_Text(i)),
                      qs(Get_Script_Outputs_Text(i)), qs(Get_Script_CVs_Text(i))};
    if (columns_ == kColumns) texts << qs(coll.Item(i).Get_Sound_String());
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A set bit means the script is off, so the box is ticked only while the bit is clear. For
    // example, script 10 reads bit 1 of CV 843.
    const bool off = Is_Bit_Set(host.Get_CV_Wert(Switch_CV(i)), Switch_Bit(i));
    item->setCheckState(0, off ? Qt::Unchecked : Qt::Checked);
    lvw_Scripts_->addTopLevelItem(item);
    // Column 0 is never measured, so its width stays as set at construction.
    for (int col = 1; col < columns_; ++col) widest[col] = std::max(widest[col], text_twips(fm, texts[col]));
  }
  for (int col = 1; col < columns_; ++col)
    lvw_Scripts_->setColumnWidth(col, twips::to_px(std::max<Long>(widest[col], kWidthFloors[col]) + kMargin));
  if (remembered > 0) {
    // When the remembered number now exceeds the count, as after deleting the last script, the
    // last row is selected instead.
    if (remembered > count) lvw_Scripts_->setCurrentItem(lvw_Scripts_->topLevelItem(static_cast<int>(count - 1)));
    else Select_Script(remembered);
  }
}

void UC_Scripte::cmd_Add_Click() {
  const Long before = Project_Scripts().Count();
  New_Script();
  const Long count = Project_Scripts().Count();
  // A new script is a change of the project like any other.
  if (count != before) script_host().Set_Modified(true);
  Redraw_Scripts();
  script_host().Recalc_Size();
  // Selects the row whose number equals the new count, which is the last row.
  Select_Script(count);
}

void UC_Scripte::cmd_import_Click() {
  Import_Scripts();
  Redraw_Scripts();
  // The host recalculates the size after every change to the set of scripts.
  script_host().Recalc_Size();
}

void UC_Scripte::cmd_export_Click() {
  // Export needs a selected script; without one the button does nothing.
  if (const Long n = Selected_Script(); n > 0) Export_Scripts(n);
}

void UC_Scripte::lvw_Scripts_DblClick() {
  if (const Long n = Selected_Script(); n > 0 && Open_Script) Open_Script(n);
}

void UC_Scripte::lvw_Scripts_ItemCheck(QTreeWidgetItem* item, int column) {
  // Skips changes made while filling, changes in other columns and null items.
  if (filling_ || column != 0 || !item) return;
  const Long i = Tag_Of(item);
  if (i < 1) return;
  // When the host does not let the box set the CV, a tick changes only the box.
  if (script_host().Switch_Box_Sets_CV()) {
    const Long cv = Switch_CV(i);
    ScriptHost& host = script_host();
    // The XOR toggles only this script's bit. For example, script 3 flips the value 4 in CV 837.
    host.Set_CV_Value(cv, host.Get_CV_Wert(cv) ^ (1 << Switch_Bit(i)));
  }
  // The clicked row becomes the selected one as well.
  Select_Script(i);
}

void UC_Scripte::lvw_Scripts_KeyDown(int key) {
  if (key != Qt::Key_Delete) return;
  if (const Long n = Selected_Script(); n > 0) {
    Delete_Script(n);
    Redraw_Scripts();
  }
}

void UC_Scripte::objLabelEdit_TextChanged(Integer, Integer row, const std::string&, const std::string& new_text) {
  // row counts from 1. A row out of range gives a null item, which Tag_Of turns into 0 and the
  // range check rejects.
  const QTreeWidgetItem* item = lvw_Scripts_->topLevelItem(row - 1);
  const Long n = Tag_Of(item);
  if (n < 1 || n > Project_Scripts().Count()) return;
  Project_Scripts().Item(n).set_Name(new_text);
  // A renamed script must not be lost without the save question.
  script_host().Set_Modified(true);
  // The list is rebuilt with the new name and the row reselected before the host stores the name
  // and Scripts_Changed reports it.
  Redraw_Scripts();
  Select_Script(n);
  script_host().Store_Script_Name(n);
  Scripts_Changed(n);
}

// For example, with label widths of 1500, 2000 and 1800 twips in a control 5000 wide, the first
// two share a line at left 0 and left 1815. The third wraps to left 0 at top 6300.
void UC_Scripte::Place_Legend() {
  const QFontMetrics fm(font());
  const Long right = twips::from_px(width());
  Long left = 0;
  Long top = kLegendTop;
  for (QLabel* l : lab_legende_) {
    const Long width = text_twips(fm, l->text()) + kMargin;
    // The first label on a line is never wrapped, even when it alone is wider than the control.
    if (left > 0 && left + width > right) {
      left = 0;
      top += 300;
    }
    ui::place_twips(l, left, top, width, 255);
    left += width + 315;
  }
}

void UC_Scripte::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  QRect g = lvw_Scripts_->geometry();
  // Only the width follows the control, 100 twips short of it. Top and height keep their
  // construction values.
  g.setWidth(std::max(0, width() - twips::to_px(100)));
  lvw_Scripts_->setGeometry(g);
  Place_Legend();
}

bool UC_Scripte::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lvw_Scripts_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Delete) {
      ui::run_guarded([this, key] { lvw_Scripts_KeyDown(key); });
      // Returning true keeps Delete from reaching the tree; other keys pass through.
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}
