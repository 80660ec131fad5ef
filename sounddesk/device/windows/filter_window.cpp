#include "sounddesk/device/windows/filter_window.h"

#include "common/platform/vb.h"
#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

std::shared_ptr<filter_ui::Filter_Project> Filter_Project() {
  return filter_ui::Make_Current_Project_Filter(ctx().StdFilterdir, ctx().LastFilterdir);
}

frm_TR_Filter* Create_Filter_Editor(bool online, QWidget* parent) {
  auto* w = new frm_TR_Filter(Filter_Project(), parent);
  w->Online = online ? vb::True : vb::False;
  return w;
}

}  // namespace sounddesk
