/*
 * Builds the script picker window at fixed twips places and wires UC_Scripte1's Open_Script to the
 * main window's Open_Script. It then fills the list at once through Form_Load. The single picker
 * is held in g_picker, a QPointer that turns null when WA_DeleteOnClose deletes the window, so
 * Script_Picker(true) makes a fresh one after each close. Form_Resize enforces the minimum size
 * and lays out the list width and the Ok button from the new size.
 */
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

namespace {

constexpr Long kPickerMinWidth = 14190;
// Tall enough that the Ok button lies below the script list control, not over its corner.
constexpr Long kMinHeight = 7740;

// A guarded pointer to the one picker; it reads null as soon as the window has deleted itself on
// close.
QPointer<frm_Script_Auswahl> g_picker;

}  // namespace

frm_Script_Auswahl::frm_Script_Auswahl(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frm_Script_Auswahl");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Scripts"));
  resize(twips::to_px(13320), twips::to_px(6765));
  UC_Scripte1_ = new UC_Scripte(this);
  UC_Scripte1_->setObjectName("UC_Scripte1");
  ui::place_twips(UC_Scripte1_, 240, 120, 12855, 6495);
  cmd_ok_ = ui::make_twips<QPushButton>(this, "cmd_ok", 11520, 6120, 1455, 375);
  ui::set_caption(cmd_ok_, "Ok");
  connect(cmd_ok_, &QPushButton::clicked, this, ui::guarded([this](bool) { close(); }));
  UC_Scripte1_->Open_Script = [](Long n) {
    // Without a main window in the context, choosing a script does nothing.
    if (Frm_Main* main = ctx().frm_main) main->Open_Script(static_cast<Integer>(n));
  };
  Form_Load();
}

frm_Script_Auswahl::~frm_Script_Auswahl() = default;

void frm_Script_Auswahl::Form_Load() { UC_Scripte1_->Redraw_Scripts(); }

void frm_Script_Auswahl::Form_Resize() {
  // in_resize_ stops the resize() below from re-entering this method through resizeEvent.
  if (isMinimized() || in_resize_) return;
  in_resize_ = true;
  const int w = std::max(width(), twips::to_px(kPickerMinWidth));
  const int h = std::max(height(), twips::to_px(kMinHeight));
  if (w != width() || h != height()) resize(w, h);
  const Long W = twips::from_px(width());
  const Long H = twips::from_px(height());
  // Only the width of the list follows the window, and the list keeps its height. Ok keeps fixed
  // margins from the right and bottom edges.
  UC_Scripte1_->resize(twips::to_px(W - 400), UC_Scripte1_->height());
  cmd_ok_->move(twips::to_px(W - 1850), twips::to_px(H - 1065));
  in_resize_ = false;
}

void frm_Script_Auswahl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ui::run_guarded([this] { Form_Resize(); });
}

void frm_Script_Auswahl::closeEvent(QCloseEvent* e) {
  auto& c = ctx();
  // While the program is closing, the main window's script menu is not rebuilt.
  if (!c.Prg_Closing) Run_Hook(c.Hooks.Update_Script_Mnu);
  e->accept();
}

frm_Script_Auswahl* Script_Picker(bool create) {
  if (!g_picker && create) g_picker = new frm_Script_Auswahl;
  return g_picker;
}

frm_Script_Auswahl& Show_Script_Picker() {
  // With create set, Script_Picker always returns a window, so this dereference has an object
  // behind it.
  frm_Script_Auswahl& p = *Script_Picker(true);
  p.show();
  p.raise();
  p.activateWindow();
  return p;
}

}  // namespace sounddesk
