/*
 * Gives typed access to the installed program-wide context, throwing when it is not a
 * FlashdeskContext, and routes log lines and the program's end through it.
 */
#include "flashdesk/flashdesk_context.h"

#include <stdexcept>

#include "common/ui/windows/program_end.h"

namespace flashdesk {

FlashdeskContext& ctx() {
  auto* c = dynamic_cast<FlashdeskContext*>(&common_ctx());
  if (!c) throw std::logic_error("flashdesk context not installed");
  return *c;
}

void Log(const std::string& line) {
  auto& c = ctx();
  if (c.Logging_On && c.Log_Sink) c.Log_Sink(line);
}

int End_Program(int exit_code) { return ui::End_Program(exit_code); }

}  // namespace flashdesk
