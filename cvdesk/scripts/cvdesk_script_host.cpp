/*
 * Answers the script model from cvdesk's context and two callbacks that the script editor's opener
 * fills in. While a callback is empty, the close does nothing and the edit copy is null.
 */
#include "cvdesk/scripts/cvdesk_script_host.h"

#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

void Cvdesk_Script_Host::Redraw_Scripts() {
  if (const auto& redraw = ctx().Redraw_Script_List) redraw();
}

bool Cvdesk_Script_Host::Script_Open() { return ctx().Script_Open; }

cls_script* Cvdesk_Script_Host::Edit_Script() {
  return ctx().Script_Open && Editor_Copy ? Editor_Copy() : nullptr;
}

void Cvdesk_Script_Host::Close_Script_Editor() {
  if (Close_Editor) Close_Editor();
}

}  // namespace cvdesk
