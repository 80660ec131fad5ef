#pragma once
// cvdesk's program-wide state: the common part plus the configurator's own values.
// Areas add their values below their own heading.

#include <string>
#include <vector>

#include "common/platform/context.h"

class Frm_Main;

class CvdeskContext : public CommonContext {
 public:
  // ---- sound project ----
  // Set_Modified refreshes cvdesk's caption ("cvdesk   Geladen: ...", Update_Caption).
  CvdeskContext();

  // ---- windows (one instance each, created on first use) ----
  Frm_Main* frm_main = nullptr;

  // ---- settings (cvdesk_Inits.ini) ----
  std::string Settings_File;
  std::vector<std::string> Recent_Files;
};

namespace cvdesk {
// The running cvdesk's context (installed by main or a test fixture).
CvdeskContext& ctx();
}  // namespace cvdesk
