/*
 * Shows a 3-by-10 grid of key buttons for choosing the function key stored in CV 157 of the
 * current project. A click highlights the button, writes the key's CV value at once and asks the
 * main window to refresh its MAN button. The window closes itself when it loses activation after
 * having been active. Each close refreshes the MAN button again. Show_MAN_Taste reuses the
 * context's single instance and places it relative to the main window.
 */
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"

#include <QCloseEvent>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {
// The CV that holds the chosen key.
constexpr int kCvMan = 157;
// Grid layout in twips: each button's cell is kStepX wide and kStepY high, starting at kLeft/kTop.
constexpr int kLeft = 120, kTop = 120, kStepX = 800, kStepY = 500, kButtonW = 735, kButtonH = 435;

void refresh_man_button() {
  Frm_Main* main = cvdesk::ctx().frm_main;
  if (main && main->hooks.Update_MAN_Button) main->hooks.Update_MAN_Button();
}
}  // namespace

frm_MAN_Taste::frm_MAN_Taste(QWidget* parent) : QWidget(parent) {
  setObjectName("frm_MAN_Taste");
  setWindowTitle(QStringLiteral("Taste"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Fits the 3 columns and 10 rows plus margins: width 240 + 1600 + 735 = 2575 twips, height 240 +
  // 4500 + 435 = 5175 twips.
  setFixedSize(twips::to_px(kLeft * 2 + 2 * kStepX + kButtonW), twips::to_px(kTop * 2 + 9 * kStepY + kButtonH));
  for (int i = 0; i < 30; ++i) {
    // Button 0 is F0 and button 29 is MAN. Buttons 1 to 28 show their own number.
    const QString caption = i == 0 ? QStringLiteral("F0") : i == 29 ? QStringLiteral("MAN") : QStringLiteral("F%1").arg(i);
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("cmd_Taste(%1)").arg(i));
    b->setAutoDefault(false);
    // Column is i % 3 and row is i / 3. For example, button 4 sits at column 1, row 1, that is
    // left 920 and top 620 twips.
    ui::place_twips(b, kLeft + (i % 3) * kStepX, kTop + (i / 3) * kStepY, kButtonW, kButtonH);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Taste_Click(i); }));
    cmd_Taste[static_cast<std::size_t>(i)] = b;
  }
  // The unhighlighted colour is read from button 0 before any button is repainted, and Select
  // restores it later.
  normal_ = cmd_Taste[0]->palette().color(QPalette::Button);
  // selected_ starts at 29, so this first Select repaints the MAN button normally before
  // highlighting the stored key.
  Select(Button_Of_CV(Akt_Project().CV(kCvMan)));
}

const QColor& frm_MAN_Taste::Highlight_Colour() {
  static const QColor c(255, 100, 100);
  return c;
}

// Examples: CV 5 gives button 5, CV 29 gives button 0 (F0), and CV 0 or 200 gives button 29 (MAN).
int frm_MAN_Taste::Button_Of_CV(int cv) {
  if (cv >= 1 && cv <= 28) return cv;
  if (cv == 29) return 0;
  return 29;
}

// The inverse of Button_Of_CV for buttons 0 to 29. Button 29 stores 0, which Button_Of_CV maps
// back to 29.
Byte frm_MAN_Taste::CV_Of_Button(int i) {
  if (i == 0) return 29;
  if (i == 29) return 0;
  return static_cast<Byte>(i);
}

void frm_MAN_Taste::Select(int i) {
  const auto paint = [](QPushButton* b, const QColor& c) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
  };
  paint(cmd_Taste[static_cast<std::size_t>(selected_)], normal_);
  selected_ = i;
  paint(cmd_Taste[static_cast<std::size_t>(i)], Highlight_Colour());
}

void frm_MAN_Taste::cmd_Taste_Click(int i) {
  // Indexes outside the 30 buttons are ignored before cmd_Taste is indexed.
  if (i < 0 || i > 29) return;
  Select(i);
  Akt_Project().set_CV(kCvMan, CV_Of_Button(i));
  refresh_man_button();
}

// was_active_ stops the window from closing on the deactivation that can come before it has ever
// been active. isVisible prevents a second close while it is hiding.
void frm_MAN_Taste::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // Another window became the active one after this one: the pick is over.
  if (isActiveWindow()) was_active_ = true;
  else if (was_active_ && isVisible()) close();
}

void frm_MAN_Taste::closeEvent(QCloseEvent* e) {
  ui::run_guarded(refresh_man_button);
  e->accept();
}

namespace cvdesk {
// The position is set only when the main window exists. Otherwise the picker keeps its current
// geometry.
void Show_MAN_Taste() {
  Frm_Main* main = ctx().frm_main;
  frm_MAN_Taste& f = ctx().Frm_MAN_Taste.instance();
  if (main) {
    const mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(main);
    mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(&f);
    g.Left = m.Left + 1500;
    g.Top = m.Top + 6500;
    mod_monitor::Apply_Form_Geometry(&f, g);
  }
  f.show();
  f.raise();
  f.activateWindow();
}
}  // namespace cvdesk
