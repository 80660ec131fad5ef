#include "common/script/script_host.h"

#include "common/platform/context.h"
#include "common/script/cls_script_coll.h"

Long BasicScriptHost::Get_CV_Wert(Long) { return 0; }
std::string BasicScriptHost::Get_Sample_Name(Long) { return {}; }
void BasicScriptHost::Set_Modified(bool modified) { common_ctx().Project_Modified = modified; }
void BasicScriptHost::Recalc_Size() {}
void BasicScriptHost::Redraw_Scripts() {}
bool BasicScriptHost::Script_Open() { return false; }
cls_script* BasicScriptHost::Edit_Script() { return nullptr; }
void BasicScriptHost::Close_Script_Editor() {}

ScriptHost& script_host() {
  auto& ctx = common_ctx();
  if (!ctx.Script_Host) ctx.Script_Host = std::make_shared<BasicScriptHost>();
  return *ctx.Script_Host;
}

cls_script_coll& Project_Scripts() {
  auto& ctx = common_ctx();
  if (!ctx.Project_Scripts) ctx.Project_Scripts = std::make_shared<cls_script_coll>();
  return *ctx.Project_Scripts;
}
