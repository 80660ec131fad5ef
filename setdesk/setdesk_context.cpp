/*
 * Gives setdesk's context its constructor and destructor, and ctx(), which throws std::logic_error
 * unless the installed common context is a SetdeskContext. End_Program passes straight through to
 * ui::End_Program.
 */
#include "setdesk/setdesk_context.h"

#include <stdexcept>

#include "common/link/windows/frm_comm.h"
#include "common/ui/windows/program_end.h"
#include "setdesk/transfer/frm_soundload_cls.h"

SetdeskContext::SetdeskContext() = default;
SetdeskContext::~SetdeskContext() = default;

namespace setdesk {

SetdeskContext& ctx() {
  auto* c = dynamic_cast<SetdeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("setdesk context not installed");
  return *c;
}

int End_Program(int exit_code) { return ui::End_Program(exit_code); }

}  // namespace setdesk
