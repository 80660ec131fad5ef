#pragma once
// setdesk's scripts belong to the current CV set: besides what SetdeskScriptHost answers (CV values
// from the set, the editor through the context's hooks) every change of the script list goes to
// the set's rows in the database first, each as one transaction. A change the database refuses
// is named in a message and leaves the list as it was. The list shows no sounds (setdesk has no
// samples) and its switch boxes only show the set's bits.

#include <functional>
#include <string>
#include <vector>

#include "setdesk/mod_main.h"

namespace setdesk {

class Setdesk_Script_Host : public SetdeskScriptHost {
 public:
  cls_script* Edit_Script() override;
  bool Store_New_Script(cls_script& s) override;
  bool Store_Imported_Scripts(const std::vector<cls_script*>& scripts) override;
  bool Remove_Stored_Script(Long n) override;
  void Store_Script_Name(Long n) override;
  // The folder of the last script file, else the database folder.
  std::string Script_Folder() override;
  bool Lists_Sounds() override { return false; }
  bool Switch_Box_Sets_CV() override { return false; }
  bool Cab_Shows_Diesel_Step() override { return false; }

  // The open editor's working copy (set by the editor's opener; unset: none).
  std::function<cls_script*()> Editor_Copy;
};

// The host of the running setdesk, when it is setdesk's (nullptr otherwise).
Setdesk_Script_Host* Setdesk_Host();

// Stores the name of script n of the current set in its row.
void Save_Script_Name(Long n);
// Stores script s (package form) of the current set: its row when it has none, then its states,
// in one transaction. False after a message when the database refused; nothing changed then.
bool Save_Script_to_DB(cls_script& s);

}  // namespace setdesk
