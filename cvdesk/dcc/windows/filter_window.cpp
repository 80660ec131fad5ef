#include "cvdesk/dcc/windows/filter_window.h"

#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace cvdesk {

std::shared_ptr<filter_ui::Filter_Project> Filter_Project() {
  filter_ui::Current_Project_Filter::Folders folders;
  folders.filter_path = [] { return ctx().Filter_Path; };
  folders.desktop_path = [] { return ctx().Desktop_Path; };
  folders.std_dir = [] { return ctx().StdFilterdir; };
  folders.last_dir = [] { return ctx().LastFilterdir; };
  folders.set_last_dir = [](const std::string& folder) { ctx().LastFilterdir = folder; };
  return std::make_shared<filter_ui::Current_Project_Filter>(std::move(folders));
}

void Show_Filter() {
  frm_TR_Filter& w = ctx().Frm_TR_Filter.instance(Filter_Project());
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
