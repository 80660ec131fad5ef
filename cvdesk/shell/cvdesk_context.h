#pragma once
// cvdesk's program-wide state: the common part plus the configurator's own values.
// Areas add their values below their own heading.

#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"

class Frm_Main;
class frm_comm;

class CvdeskContext : public CommonContext {
 public:
  // ---- windows (one instance each, created on first use) ----
  Frm_Main* frm_main = nullptr;

  // ---- decoder link ----
  // The port-search window; one instance, created on first use by cvdesk::comm_window().
  std::shared_ptr<frm_comm> Frm_Comm;

  // ---- settings (cvdesk_Inits.ini) ----
  std::string Settings_File;
  std::vector<std::string> Recent_Files;
};

namespace cvdesk {
// The running cvdesk's context (installed by main or a test fixture).
CvdeskContext& ctx();
// The one port-search window of the program (created on first use, kept in the context).
frm_comm& comm_window();
}  // namespace cvdesk
