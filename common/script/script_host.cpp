/*
 * Supplies the default answers of the script host and creates each context's host and script
 * collection on first use. The base ScriptHost reports success for every store request, so changes
 * to the collection go ahead. It also enables the list, switch-box and cab options.
 * BasicScriptHost gives neutral answers for a program part without a project. ProjectScriptHost
 * reads CV values and samples from the context's current project and falls back to those neutral
 * answers when there is none.
 */
#include "common/script/script_host.h"

#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"

// The value is narrowed to Integer before the project stores it.
void ScriptHost::Set_CV_Value(Long cv, Long value) { Set_Project_CV(cv, static_cast<Integer>(value)); }

Long BasicScriptHost::Get_CV_Wert(Long) { return 0; }
std::string BasicScriptHost::Get_Sample_Name(Long) { return {}; }
void BasicScriptHost::Set_Modified(bool modified) { common_ctx().Project_Modified = modified; }
void BasicScriptHost::Recalc_Size() {}
void BasicScriptHost::Redraw_Scripts() {}
bool BasicScriptHost::Script_Open() { return false; }
cls_script* BasicScriptHost::Edit_Script() { return nullptr; }
void BasicScriptHost::Close_Script_Editor() {}

// These defaults keep no copy anywhere and always report success, so New_Script, imports and
// Delete_Script proceed unchanged.
bool ScriptHost::Store_New_Script(cls_script&) { return true; }
bool ScriptHost::Store_Imported_Scripts(const std::vector<cls_script*>&) { return true; }
bool ScriptHost::Remove_Stored_Script(Long) { return true; }
void ScriptHost::Store_Script_Name(Long) {}
bool ScriptHost::Lists_Sounds() { return true; }
bool ScriptHost::Switch_Box_Sets_CV() { return true; }
bool ScriptHost::Cab_Shows_Diesel_Step() { return true; }

// The first non-empty folder wins: the standard script folder, then the last one used, then the
// project folder (which may itself be empty).
std::string ScriptHost::Script_Folder() {
  const auto& c = common_ctx();
  if (!c.StdScriptdir.empty()) return c.StdScriptdir;
  if (!c.LastScriptdir.empty()) return c.LastScriptdir;
  return c.Projektdir;
}

Long ProjectScriptHost::Get_CV_Wert(Long cv) {
  const auto& p = common_ctx().AktProject;
  return p ? p->CV(cv) : 0;
}

std::string ProjectScriptHost::Get_Sample_Name(Long n) {
  // Only a look-up: a sample the project lacks has no name and is not created.
  const auto& p = common_ctx().AktProject;
  // n is range-checked before the cast to Integer, and Sample_exists is asked first, so Sample()
  // is only reached for a sample the project already holds.
  if (!p || n < 0 || n > 32767 || !p->Sample_exists(static_cast<Integer>(n))) return {};
  return p->Sample(static_cast<Integer>(n)).Name;
}

void ProjectScriptHost::Set_Modified(bool modified) { ::Set_Modified(modified); }

void ProjectScriptHost::Recalc_Size() {
  if (const auto& p = common_ctx().AktProject) p->Recalc_Size();
}

ScriptHost& script_host() {
  auto& ctx = common_ctx();
  // The host is created lazily; later calls return the same object as long as the context keeps
  // it.
  if (!ctx.Script_Host) ctx.Script_Host = std::make_shared<ProjectScriptHost>();
  return *ctx.Script_Host;
}

cls_script_coll& Project_Scripts() {
  auto& ctx = common_ctx();
  if (!ctx.Project_Scripts) ctx.Project_Scripts = std::make_shared<cls_script_coll>();
  return *ctx.Project_Scripts;
}
