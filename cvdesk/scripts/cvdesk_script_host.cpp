#include "cvdesk/scripts/cvdesk_script_host.h"

#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

void Cvdesk_Script_Host::Redraw_Scripts() {
  if (const auto& redraw = ctx().Redraw_Script_List) redraw();
}

}  // namespace cvdesk
