/*
 * Fits the shared language window to sounddesk. After a language switch or a text edit it
 * reapplies the main window's texts, and it names the export file and the text-table routines for
 * export and import. A single instance lives behind the help menu's hook, tracked by a guarded
 * pointer.
 */
#include "sounddesk/shell/windows/frm_sprachen.h"

#include <QPointer>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/ui/text_table_file.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

// A QPointer turns null when the window is destroyed, so the next menu call builds a new window.
QPointer<frm_sprachen> sprachen_window;

}  // namespace

frm_sprachen::frm_sprachen(Frm_Main* main) : Language_Window(main), main_(main) {
  // Without the CV texts the buttons sit below the three text boxes.
  setFixedSize(twips::to_px(12255), twips::to_px(6735));
  ui::place_twips(cmd_export, 6840, 2400, 2055, 495);
  ui::place_twips(cmd_import, 9000, 2400, 2055, 495);
  Form_Load();
}

frm_sprachen::~frm_sprachen() = default;

void frm_sprachen::Apply_Language() {
  // main_ may be null. Only a language switch also redraws the CV list; a single changed text does
  // not.
  if (main_) main_->Apply_Language();
  Run_Hook(ctx().Hooks.Redraw_CV_List);
}

void frm_sprachen::Apply_Changed_Text() {
  if (main_) main_->Apply_Language();
}

// Shared_Data_Path is joined without a separator, so it must already end with one.
std::string frm_sprachen::Export_Path() const { return ctx().Shared_Data_Path + "Export.txt"; }

std::string frm_sprachen::Export_Bytes() const { return text_table_file::Export_Records_Bytes(); }

text_table_file::Import_Result frm_sprachen::Import_Bytes(std::string_view bytes) const {
  return text_table_file::Import_Records_Bytes(bytes);
}

frm_sprachen* Sprachen_Window() { return sprachen_window.data(); }

void Attach_Sprachen(Frm_Main& w) {
  Frm_Main* main = &w;
  ctx().Menu_Hooks["mnu_hilfe_Sprachen"] = [main] {
    if (!sprachen_window) sprachen_window = new frm_sprachen(main);
    sprachen_window->show();
    sprachen_window->raise();
    sprachen_window->activateWindow();
  };
  QObject::connect(&w, &QObject::destroyed, [] {
    // Once the main window is gone, the hook that holds its pointer is removed; the cast skips
    // this when the context is no longer sounddesk's.
    if (auto* c = dynamic_cast<SounddeskContext*>(&common_ctx())) c->Menu_Hooks.erase("mnu_hilfe_Sprachen");
  });
}

}  // namespace sounddesk
