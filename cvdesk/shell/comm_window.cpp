#include "common/link/windows/frm_comm.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

frm_comm& comm_window() { return ctx().Frm_Comm.instance(); }

}  // namespace cvdesk
