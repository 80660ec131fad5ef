#pragma once
// What cvdesk answers to the script model: the current project's CVs, samples, size and modified
// flag (ProjectScriptHost), and the main window's script list.

#include "common/script/script_host.h"

namespace cvdesk {

class Cvdesk_Script_Host : public ProjectScriptHost {
 public:
  // Refills the main window's script list (through the context's Redraw_Script_List).
  void Redraw_Scripts() override;
};

}  // namespace cvdesk
