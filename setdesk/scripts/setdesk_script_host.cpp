/*
 * Connects the script model's storage requests to the CV-set database. Each store, import, delete
 * or name save is one database call run inside stored, which turns a DB_Error into a warning box
 * and answers false instead of letting it escape. Edit_Script gives the editor's working copy only
 * while the context marks the editor open and a copy hook is set. Script_Folder prefers the folder
 * of the last script file and falls back to the database folder.
 */
#include "setdesk/scripts/setdesk_script_host.h"

#include "common/platform/dialogs.h"
#include "common/script/cls_script_coll.h"
#include "common/ui/text_table.h"
#include "setdesk/setdesk_context.h"

namespace setdesk {

namespace {

// Runs a database write; a refusal becomes a message (with what it means for the user's action).
template <class F>
bool stored(F&& write, const char* consequence = nullptr) {
  try {
    write();
    return true;
  } catch (const DB_Error& e) {
    std::string text = e.what();
    // consequence is a text key passed through OwnText and added on its own line; only the import
    // passes one, so the other writes show only the database's own text.
    if (consequence) text += "\n" + OwnText(consequence);
    ctx().dialogs().message(text, "Achtung", ui::MsgIcon::Exclamation);
    return false;
  }
}

}  // namespace

// dynamic_cast gives nullptr when the installed host is some other BasicScriptHost, so callers
// must check before use.
Setdesk_Script_Host* Setdesk_Host() { return dynamic_cast<Setdesk_Script_Host*>(&script_host()); }

cls_script* Setdesk_Script_Host::Edit_Script() {
  return ctx().Script_Open && Editor_Copy ? Editor_Copy() : nullptr;
}

bool Setdesk_Script_Host::Store_New_Script(cls_script& s) {
  return stored([&] { ctx().DBConn.DB_Save_Script(s); });
}

bool Setdesk_Script_Host::Store_Imported_Scripts(const std::vector<cls_script*>& scripts) {
  return stored([&] { ctx().DBConn.DB_Add_Scripts(scripts); }, "setdesk_script_import_none");
}

bool Setdesk_Script_Host::Remove_Stored_Script(Long n) {
  return stored([&] { ctx().DBConn.DB_Del_Script(n); });
}

void Setdesk_Script_Host::Store_Script_Name(Long n) { Save_Script_Name(n); }

std::string Setdesk_Script_Host::Script_Folder() {
  const auto& c = ctx();
  return c.LastScriptdir.empty() ? c.Database_Path : c.LastScriptdir;
}

void Save_Script_Name(Long n) {
  stored([&] { ctx().DBConn.DB_Save_Script_Name(n); });
}

bool Save_Script_to_DB(cls_script& s) {
  return stored([&] { ctx().DBConn.DB_Save_Script(s); });
}

}  // namespace setdesk
