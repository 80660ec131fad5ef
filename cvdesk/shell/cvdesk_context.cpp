#include "cvdesk/shell/cvdesk_context.h"

#include <stdexcept>

#include "common/link/windows/frm_download.h"
#include "common/project/Module_ksq.h"

CvdeskContext::CvdeskContext() { Update_Caption_Hook = Update_Caption; }

CvdeskContext::~CvdeskContext() = default;

namespace cvdesk {
CvdeskContext& ctx() {
  auto* c = dynamic_cast<CvdeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("cvdesk context not installed");
  return *c;
}
}  // namespace cvdesk
