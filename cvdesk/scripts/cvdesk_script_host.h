#pragma once
// What cvdesk answers to the script model: the current project's CVs, samples, size and modified
// flag (ProjectScriptHost), the main window's script list and its script editor.

#include <functional>

#include "common/script/script_host.h"

namespace cvdesk {

class Cvdesk_Script_Host : public ProjectScriptHost {
 public:
  // Refills the main window's script list (through the context's Redraw_Script_List).
  void Redraw_Scripts() override;
  // The editor's open flag (the context's Script_Open), its working copy and its close by the
  // program, through the editor's opener (unset while there is no main window).
  bool Script_Open() override;
  cls_script* Edit_Script() override;
  void Close_Script_Editor() override;

  std::function<cls_script*()> Editor_Copy;
  std::function<void()> Close_Editor;
};

}  // namespace cvdesk
