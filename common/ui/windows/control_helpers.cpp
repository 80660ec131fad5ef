/*
 * Reads and writes captions and Tag texts on many kinds of controls, and checks number boxes,
 * option groups and effect lists. Captions are found by trying qobject_cast against each control
 * type in a fixed order. Menus, actions, buttons and frames have "&" doubled on the way in and
 * undoubled on the way out, while labels and line edits take the text as it is. Range checks
 * rewrite a box only when Text_Range supplies a replacement.
 */
#include "common/ui/windows/control_helpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "common/ui/mod_functions.h"
#include "common/mapping/effect_list.h"
#include "common/ui/windows/CrystalButton.h"

namespace {

// The Tag lives in a dynamic property of this name, so an unset Tag reads as "".
constexpr char kTag[] = "Tag";

// Menus, buttons and frames read "&" as a key mnemonic: "&&" shows one "&".
QString escaped(const std::string& text) { return QString::fromStdString(text).replace('&', "&&"); }
// Reverses escaped: "A&&B" reads back as "A&B".
std::string unescaped(QString text) { return text.replace("&&", "&").toStdString(); }

}  // namespace

namespace ui {

void set_caption(QObject* control, const std::string& text) {
  // CrystalButton is tested before the generic button case, so it gets its own Caption rather than
  // an escaped text.
  if (auto* menu = qobject_cast<QMenu*>(control)) menu->setTitle(escaped(text));
  else if (auto* crystal = qobject_cast<CrystalButton*>(control)) crystal->set_Caption(text);
  else if (auto* action = qobject_cast<QAction*>(control)) action->setText(escaped(text));
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(escaped(text));
  else if (auto* frame = qobject_cast<QGroupBox*>(control)) frame->setTitle(escaped(text));
  else if (auto* label = qobject_cast<QLabel*>(control)) {
    // Plain text format makes text that looks like rich text show literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
  } else if (auto* box = qobject_cast<QLineEdit*>(control)) box->setText(QString::fromStdString(text));
}

std::string caption(const QObject* control) {
  if (auto* menu = qobject_cast<const QMenu*>(control)) return unescaped(menu->title());
  if (auto* crystal = qobject_cast<const CrystalButton*>(control)) return crystal->Caption();
  if (auto* action = qobject_cast<const QAction*>(control)) return unescaped(action->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return unescaped(button->text());
  if (auto* frame = qobject_cast<const QGroupBox*>(control)) return unescaped(frame->title());
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text().toStdString();
  if (auto* box = qobject_cast<const QLineEdit*>(control)) return box->text().toStdString();
  return {};
}

std::string Tag(const QObject* control) { return control->property(kTag).toString().toStdString(); }

void set_Tag(QObject* control, const std::string& tag) { control->setProperty(kTag, QString::fromStdString(tag)); }

void set_back(QWidget* control, const QColor& colour, QPalette::ColorRole role) {
  if (!control) return;
  QPalette p = control->palette();
  // It returns early only when the colour matches and auto-fill is already on; otherwise both are
  // set.
  if (p.color(role) == colour && control->autoFillBackground()) return;
  p.setColor(role, colour);
  control->setPalette(p);
  control->setAutoFillBackground(true);
}

QColor button_face() { return QApplication::palette().color(QPalette::Button); }

void Wrap_List_Lines(QListWidget& list) {
  list.setWordWrap(true);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setResizeMode(QListView::Adjust);
}

void Fit_List_Width(QListWidget& list, const QString& line) {
  const QFontMetrics fm(list.font());
  int widest = 0;
  for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) widest = std::max(widest, fm.horizontalAdvance(word));
  // An empty line, or one of only spaces, leaves the width alone.
  if (widest == 0) return;
  // Beside the text: the item's text margins, the list's frame and a vertical scroll bar.
  const QStyle* st = list.style();
  // For example, a focus margin of 2, a frame of 1 and a scroll bar of 16 give 2·3 + 2 + 16 + 2 =
  // 26 pixels.
  const int beside = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 2 * list.frameWidth() +
                     st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) + 2;
  // The minimum width only ever grows.
  if (widest + beside > list.minimumWidth()) list.setMinimumWidth(widest + beside);
}

void Add_List_Line(QListWidget& list, const QString& line) {
  list.addItem(line);
  Fit_List_Width(list, line);
}

void Follow_List_End(QAbstractItemView& list) {
  QScrollBar* bar = list.verticalScrollBar();
  // Shared by the connection so that each range change can compare against the previous maximum.
  auto last_max = std::make_shared<int>(bar->maximum());
  // The list is the connection's context, so the handler ends with the list.
  QObject::connect(bar, &QScrollBar::rangeChanged, &list, [bar, last_max](int, int max) {
    // The value is still the one before the change: a view at the old end moves to the new end.
    if (bar->value() >= *last_max) bar->setValue(max);
    *last_max = max;
  });
}

}  // namespace ui

namespace {

Integer check_range(QLineEdit& box, Integer min, Integer max, bool tag_edit) {
  const Text_Range_Result r = Text_Range(box.text().toStdString(), min, max);
  if (r.replaced) {
    // The Tag is set only around setText, so the change handler sees "Edit" exactly during the
    // rewrite.
    if (tag_edit) ui::set_Tag(&box, "Edit");
    box.setText(QString::fromStdString(*r.replaced));
    // The whole replaced text is selected.
    box.setSelection(0, static_cast<int>(box.text().size()));
    if (tag_edit) ui::set_Tag(&box, "");
  }
  return r.value;
}

}  // namespace

Integer Check_Text_Range(QLineEdit& box, Integer min, Integer max) { return check_range(box, min, max, false); }

Integer Check_Text_Range_Tag(QLineEdit& box, Integer min, Integer max) { return check_range(box, min, max, true); }

Integer Get_Option_Index(std::span<QRadioButton* const> options) {
  // Null entries are skipped.
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i] && options[i]->isChecked()) return static_cast<Integer>(i);
  return -1;
}

void Fill_Effect_List(QComboBox& list) {
  // Lines are appended after any entries already in the box.
  for (const std::string& line : Effect_List_Lines()) list.addItem(QString::fromStdString(line));
}
