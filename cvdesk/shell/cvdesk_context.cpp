#include "cvdesk/shell/cvdesk_context.h"

#include <stdexcept>

#include "common/project/Module_ksq.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/cvpage/windows/frm_export_CVs.h"

CvdeskContext::CvdeskContext() { Update_Caption_Hook = Update_Caption; }
CvdeskContext::~CvdeskContext() = default;

namespace cvdesk {
CvdeskContext& ctx() {
  auto* c = dynamic_cast<CvdeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("cvdesk context not installed");
  return *c;
}

frm_log& Log_Window() { return ctx().Frm_Log.instance(); }
}  // namespace cvdesk
