#include "cvdesk/shell/cvdesk_context.h"

#include <stdexcept>

namespace cvdesk {
CvdeskContext& ctx() {
  auto* c = dynamic_cast<CvdeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("cvdesk context not installed");
  return *c;
}
}  // namespace cvdesk
