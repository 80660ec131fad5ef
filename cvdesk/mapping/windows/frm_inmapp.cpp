/*
 * Edits the input mapping code in CV 400+IntFunc. The code is decoded into a key (F0 to F28), a
 * direction mode and an inversion mode, or it is one of the two travel-direction codes 254 and
 * 255. Every button click updates the marks, encodes the state and stores the CV at once, then
 * asks the main window to refresh its input buttons. The window closes itself when it loses
 * activation after having been active, refreshing the buttons again.
 */
#include "cvdesk/mapping/windows/frm_inmapp.h"

#include <QCloseEvent>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/mapping/inmapp_codes.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

void refresh_input_buttons() {
  Frm_Main* main = cvdesk::ctx().frm_main;
  if (main && main->hooks.Update_Inmapp_Buttons) main->hooks.Update_Inmapp_Buttons();
}

// Every button has the same height of 375 twips, with a 500-twip row step for keys and a 480-twip
// step for modes.
QPushButton* inmapp_button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  ui::place_twips(b, left, top, width, 375);
  return b;
}

}  // namespace

frm_inmapp::frm_inmapp(Integer int_func, QWidget* parent) : QWidget(parent, Qt::Tool), IntFunc(int_func) {
  setObjectName("frm_inmapp");
  setWindowTitle(QStringLiteral("Taste"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips::to_px(4965), twips::to_px(6330));
  // The 29 keys fill 3 columns. For example, F28 is at column 1, row 9, that is left 920 and top
  // 4740 twips.
  for (int i = 0; i <= 28; ++i) {
    QPushButton* b = inmapp_button(this, QStringLiteral("cmd_Taste(%1)").arg(i), QStringLiteral("F%1").arg(i),
                            120 + 800 * (i % 3), 240 + 500 * (i / 3), 615);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Taste_Click(i); }));
    cmd_Taste[static_cast<std::size_t>(i)] = b;
  }
  const char* directions[] = {"Vw + Rw", "Nur Vw", "Nur Rw"};
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = inmapp_button(this, QStringLiteral("cmd_Richtung(%1)").arg(i), directions[i], 2760, 240 + 480 * i, 975);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Richtung_Click(i); }));
    cmd_Richtung[static_cast<std::size_t>(i)] = b;
  }
  const char* inversions[] = {"Normal", "Invers"};
  for (int i = 0; i < 2; ++i) {
    QPushButton* b = inmapp_button(this, QStringLiteral("cmd_Invers(%1)").arg(i), inversions[i], 3960, 240 + 480 * i, 855);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Invers_Click(i); }));
    cmd_Invers[static_cast<std::size_t>(i)] = b;
  }
  const char* ribi[] = {"Fahrrichtung Vw", "Fahrrichtung Rw"};
  for (int i = 0; i < 2; ++i) {
    QPushButton* b = inmapp_button(this, QStringLiteral("cmd_Ribi(%1)").arg(i), ribi[i], 120, 5300 + 500 * i, 1400);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Ribi_Click(i); }));
    cmd_Ribi[static_cast<std::size_t>(i)] = b;
  }
  // The normal colour is taken before any mark, and mark restores it.
  normal_ = cmd_Taste[0]->palette().color(QPalette::Button);

  // The stored code is decoded once here, and the clicks keep sel_taste_, richtung_mode_ and
  // invers_mode_ in step with the marks afterwards.
  inmapp_wert_ = Akt_Project().CV(400 + IntFunc);
  const Inmapp_Code c = Decode_Inmapp(inmapp_wert_, IntFunc);
  sel_taste_ = c.Funktion;
  richtung_mode_ = c.Richtung;
  invers_mode_ = c.Invers;
  // Key, direction and inversion marks are shown only for keys 0 to 28.
  if (sel_taste_ <= 28) {
    mark(cmd_Taste[static_cast<std::size_t>(sel_taste_)], true);
    mark(cmd_Richtung[static_cast<std::size_t>(richtung_mode_)], true);
    mark(cmd_Invers[static_cast<std::size_t>(invers_mode_)], true);
  }
  // Codes 254 and 255 mark the matching travel-direction button instead.
  if (inmapp_wert_ == 254) mark(cmd_Ribi[0], true);
  if (inmapp_wert_ == 255) mark(cmd_Ribi[1], true);
}

const QColor& frm_inmapp::Mark_Color() {
  static const QColor c(255, 100, 100);
  return c;
}

void frm_inmapp::mark(QPushButton* b, bool on) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, on ? Mark_Color() : normal_);
  b->setPalette(p);
}

void frm_inmapp::cmd_Taste_Click(int index) {
  if (sel_taste_ <= 28) mark(cmd_Taste[static_cast<std::size_t>(sel_taste_)], false);
  mark(cmd_Taste[static_cast<std::size_t>(index)], true);
  // After a travel-direction code, the direction and inversion modes restart at their first
  // buttons, and the direction marks are cleared.
  if (sel_taste_ >= 254) {
    mark(cmd_Ribi[0], false);
    mark(cmd_Ribi[1], false);
    mark(cmd_Richtung[0], true);
    richtung_mode_ = 0;
    mark(cmd_Invers[0], true);
    invers_mode_ = 0;
  }
  sel_taste_ = static_cast<Integer>(index);
  Store_Inmapp();
  refresh_input_buttons();
}

void frm_inmapp::cmd_Richtung_Click(int index) { pick_mode(cmd_Richtung, richtung_mode_, index); }

void frm_inmapp::cmd_Invers_Click(int index) { pick_mode(cmd_Invers, invers_mode_, index); }

// buttons is either the direction or the inversion group, and mode is the matching member, so one
// routine serves both.
void frm_inmapp::pick_mode(std::span<QPushButton* const> buttons, Integer& mode, int index) {
  // A direction key, or a code outside the table, has no direction or inversion to change.
  if (sel_taste_ > 28) return;
  mark(buttons[static_cast<std::size_t>(mode)], false);
  mark(buttons[static_cast<std::size_t>(index)], true);
  mode = static_cast<Integer>(index);
  Store_Inmapp();
  refresh_input_buttons();
}

void frm_inmapp::cmd_Ribi_Click(int index) {
  if (sel_taste_ <= 28) {
    mark(cmd_Richtung[static_cast<std::size_t>(richtung_mode_)], false);
    mark(cmd_Taste[static_cast<std::size_t>(sel_taste_)], false);
    mark(cmd_Invers[static_cast<std::size_t>(invers_mode_)], false);
  }
  mark(cmd_Ribi[0], index == 0);
  mark(cmd_Ribi[1], index == 1);
  // Button 0 stores 254 and button 1 stores 255. sel_taste_ takes the same value, so it blocks
  // pick_mode and skips the re-encoding in Store_Inmapp.
  inmapp_wert_ = index == 1 ? 255 : 254;
  richtung_mode_ = 0;
  invers_mode_ = 0;
  sel_taste_ = inmapp_wert_;
  Store_Inmapp();
  refresh_input_buttons();
}

void frm_inmapp::Store_Inmapp() {
  // Only values up to 187 are re-encoded. Higher ones, such as 254 or 255, are stored as they are.
  if (sel_taste_ <= 187) inmapp_wert_ = Encode_Inmapp(sel_taste_, richtung_mode_, invers_mode_, IntFunc);
  Akt_Project().set_CV(400 + IntFunc, static_cast<Byte>(inmapp_wert_));
}

void frm_inmapp::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // was_active_ keeps an early deactivation, before the first activation, from closing the window.
  if (isActiveWindow()) {
    was_active_ = true;
  } else if (was_active_ && isVisible()) {
    ui::run_guarded(refresh_input_buttons);
    close();
  }
}

void frm_inmapp::closeEvent(QCloseEvent* e) {
  // This refresh also runs after the one in changeEvent when the window closes itself.
  ui::run_guarded(refresh_input_buttons);
  e->accept();
}
