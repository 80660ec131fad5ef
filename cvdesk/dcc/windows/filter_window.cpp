/*
 * Opens the filter editor for the current project and registers both that editor and cab creation
 * as hooks.
 */
#include "cvdesk/dcc/windows/filter_window.h"

#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace cvdesk {

std::shared_ptr<filter_ui::Filter_Project> Filter_Project() {
  return filter_ui::Make_Current_Project_Filter(ctx().StdFilterdir, ctx().LastFilterdir);
}

void Show_Filter() {
  frm_TR_Filter& w = ctx().Frm_TR_Filter.instance(Filter_Project());
  // Set to not live on every show, not only when the editor is created.
  w.Online = vb::False;
  w.show();
  w.raise();
  w.activateWindow();
}

}  // namespace cvdesk

void Attach_Filter_Window(Frm_Main& w) {
  w.hooks.Show_Filter = [] { cvdesk::Show_Filter(); };
  cvdesk::ctx().DCC_Hooks.Create_Cab = [](Integer index, Integer adresse) { return cvdesk::Create_Cab(index, adresse); };
}
