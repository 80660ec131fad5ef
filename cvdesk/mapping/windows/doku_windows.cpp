/*
 * Opens the documentation windows for the main window's hooks. Each window comes from its context
 * holder with a freshly built host, and is shown and brought to the front.
 */
#include "cvdesk/mapping/windows/doku_windows.h"

#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

template <class W>
void show_window(ui::FormInstance<W>& holder) {
  // The holder gets a new host on every call. raise and activateWindow bring an already open
  // window to the front.
  W& w = holder.instance(cvdesk::Doku_Host());
  w.show();
  w.raise();
  w.activateWindow();
}

}  // namespace

namespace cvdesk {

std::shared_ptr<doku::Doku_Host> Doku_Host() {
  // The main window is looked up each time the host asks, not fixed here. The second callback
  // unloads the form registered as "frm_SMapp".
  return std::make_shared<doku::Project_Doku_Host>([]() -> QWidget* { return ctx().frm_main; },
                                                   [] { Unload_Form_By_Name("frm_SMapp"); });
}

void Show_Doku() { show_window(ctx().Frm_Doku); }

void Show_Doku_FT() { show_window(ctx().Frm_Doku_FT); }

}  // namespace cvdesk

// The main window's documentation hooks only reach these windows once this has run.
void Attach_Doku_Windows(Frm_Main& w) {
  w.hooks.Show_Doku = [] { cvdesk::Show_Doku(); };
  w.hooks.Show_Doku_FT = [] { cvdesk::Show_Doku_FT(); };
}
