/*
 * Measures each captioned control of a window against the room its style gives the text, and
 * collects the controls whose text does not fit. Caption_Misfits settles the layouts and checks
 * every label, button and frame that was not hidden on purpose. It then puts each run-time text
 * into its control in turn, settling and checking after each one, and finally restores the
 * control's own caption. room_of picks the measure by control type: a label's contents less its
 * margins, a button's style contents rectangle, or a frame's width between its title margins.
 * List_Lines_Read_Whole applies the same idea to the rows of a list widget.
 */
#include "tests/support/caption_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <optional>
#include <sstream>

namespace testenv {

namespace {

// A control misfits when its text is wider or taller than the room, even by one pixel in one
// direction.
struct Room {
  QSize needed;
  QSize given;
  bool fits() const { return needed.width() <= given.width() && needed.height() <= given.height(); }
};

// This is true only when the widget itself was hidden. A widget unseen only because its parent is
// hidden lacks the explicit flag and is still checked.
bool hidden_on_purpose(const QWidget* w) {
  return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// Only these five types count, so other buttons, such as tool buttons, are never checked.
bool is_captioned(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
         qobject_cast<const QRadioButton*>(w) || qobject_cast<const QGroupBox*>(w);
}

QString caption_of(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  // Check boxes and radio buttons also land here, as abstract buttons.
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

void set_caption_of(QWidget* w, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
}

// A text as the control takes it: buttons and frames read "&" as a key mark.
QString as_caption(const QWidget* w, const std::string& text) {
  QString t = QString::fromStdString(text);
  // For example, a run-time text "A&B" becomes "A&&B" on a button, which shows one ampersand,
  // while a label keeps the text as given.
  if (!qobject_cast<const QLabel*>(w)) t.replace('&', "&&");
  return t;
}

Room label_room(const QLabel* l) {
  const QFontMetrics fm(l->font());
  const int m = l->margin();
  // The margin shrinks each side: margin 2 in a 100x20 contents rectangle leaves 96x16.
  const QRect r = l->contentsRect().adjusted(m, m, -m, -m);
  // Wrapped text is laid out in the room's width with an effectively unlimited height, so overlong
  // lines show as extra height and a word wider than the room as extra width. Unwrapped text is
  // measured on one line.
  QSize needed = l->wordWrap() ? fm.boundingRect(QRect(0, 0, r.width(), 1 << 20), Qt::TextWordWrap, l->text()).size()
                               : fm.size(0, l->text());
  return {needed, r.size()};
}

Room button_room(const QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  // Push buttons use the push-button contents, while check boxes and radio buttons use the
  // contents beside their indicator.
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
  else if (auto* p = qobject_cast<const QPushButton*>(b)) {
    // The default, auto-default and flat features go into the option because the style takes them
    // into account when it computes the contents rectangle.
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
  }
  const QRect r = b->style()->subElementRect(contents, &opt, b);
  // TextShowMnemonic measures "&Save" as "Save", as the button shows it.
  return {QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text()), r.size()};
}

Room frame_room(const QGroupBox* g) {
  QStyleOptionGroupBox opt;
  Init_Frame_Option(g, opt);
  const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  // The title starts after the frame's left margin and must end before the same margin on the right.
  const int margin = std::max(0, std::min(label.left(), g->width() / 2));
  const QSize needed = QFontMetrics(g->font()).size(Qt::TextShowMnemonic, g->title());
  // The given height is at least the text's own height, so a frame title can only misfit by width.
  return {needed, QSize(g->width() - 2 * margin, std::max(label.height(), needed.height()))};
}

std::optional<Room> room_of(const QWidget* w) {
  // A control with no text is never reported.
  if (caption_of(w).isEmpty()) return std::nullopt;
  if (auto* l = qobject_cast<const QLabel*>(w)) return label_room(l);
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return frame_room(g);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return button_room(b);
  return std::nullopt;
}

void check(const QWidget* w, const std::string& window, const std::string& language, std::vector<CaptionMisfit>& out) {
  if (auto room = room_of(w); room && !room->fits())
    out.push_back({window, w->objectName().toStdString(), language, caption_of(w).toStdString(), room->needed, room->given});
}

}  // namespace

void Settle_Layouts(QWidget* window) {
  // Three passes are made because activating a layout may post further layout requests, which the
  // next pass delivers.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* top = window->layout()) top->activate();
    for (QLayout* l : window->findChildren<QLayout*>()) l->activate();
  }
}

::testing::AssertionResult List_Lines_Read_Whole(QListWidget& list) {
  Settle_Layouts(list.window());
  // Pending events run before the scroll bar is asked whether it is visible, so the answer follows
  // the settled size.
  QCoreApplication::processEvents();
  if (list.horizontalScrollBar()->isVisible())
    return ::testing::AssertionFailure() << list.objectName().toStdString() << " shows a horizontal scroll bar";
  const QFontMetrics fm(list.font());
  for (int row = 0; row < list.count(); ++row) {
    const QString text = list.item(row)->text();
    const QRect shown = list.visualItemRect(list.item(row));
    const QRect needed = fm.boundingRect(QRect(0, 0, shown.width(), 1 << 20), Qt::TextWordWrap, text);
    // A row fails when it reaches past the viewport's right edge, or when its wrapped text is
    // wider or taller than the row's rectangle. The first failing row ends the check.
    if (shown.right() > list.viewport()->width() || needed.width() > shown.width() || needed.height() > shown.height())
      return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << needed.width() << "x"
                                           << needed.height() << " pixels, shown in " << shown.width() << "x"
                                           << shown.height() << " of a view " << list.viewport()->width() << " wide";
  }
  return ::testing::AssertionSuccess();
}

void Init_Frame_Option(const QGroupBox* g, QStyleOptionGroupBox& opt) {
  opt.initFrom(g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.textAlignment = g->alignment();
  // The option carries the frame and label sub-controls, plus the check box when the frame is
  // checkable, so the style places the label as it would when it draws the frame.
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
}

std::vector<CaptionMisfit> Caption_Misfits(QWidget* window, const std::string& language,
                                           const RunTimeCaptions& run_time) {
  std::vector<CaptionMisfit> out;
  const std::string name = window->objectName().toStdString();
  Settle_Layouts(window);
  for (QWidget* w : window->findChildren<QWidget*>())
    if (is_captioned(w) && !hidden_on_purpose(w)) check(w, name, language, out);

  for (const auto& [control, texts] : run_time) {
    QWidget* w = window->findChild<QWidget*>(control);
    if (!w || !is_captioned(w)) {
      // A name that is not found, or that names a control without a caption, is reported with
      // empty sizes, so a stale name fails the test instead of passing silently.
      out.push_back({name, control.toStdString(), language, "(no captioned control of this name)", {}, {}});
      continue;
    }
    // The caption shown before the trials is kept here and put back once all texts have been
    // tried.
    const QString own = caption_of(w);
    for (const std::string& text : texts) {
      set_caption_of(w, as_caption(w, text));
      // The layout is settled after each text because the room the control gets can change with
      // the new text.
      Settle_Layouts(window);
      check(w, name, language, out);
    }
    set_caption_of(w, own);
    // Settling once more returns the window to its own layout before the next control is tried.
    Settle_Layouts(window);
  }
  return out;
}

// Each line reads like "dlg / lab_x [German] "Text" needs 120 x 16 px, shown in 100 x 16".
std::string Describe(const std::vector<CaptionMisfit>& misfits) {
  std::ostringstream s;
  for (const auto& m : misfits)
    s << m.window << " / " << m.control << " [" << m.language << "] \"" << m.text << "\" needs " << m.needed.width()
      << " x " << m.needed.height() << " px, shown in " << m.given.width() << " x " << m.given.height() << "\n";
  return s.str();
}

}  // namespace testenv
