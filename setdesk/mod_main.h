#pragma once
// setdesk's frame around its main window: folders, the fixed transfer values, the settings record
// file "setdesk_Inits.ini", the check that a CV-set database exists (made from the empty template,
// which the program writes itself when it is missing), the recent databases, and what the script
// code asks of the program (CV values come from the current set).
//
//   Settings_Path  <user settings>/Korva/KLV/   setdesk_Inits.ini
//   Shared_Data_Path <shared data>/Korva/KLV/  CV-Sets_leer.mdb
//   CVSets_Path    <documents>/Korva/CV-Sets/  CV-Sets.mdb

#include <string>

#include "common/platform/safe_file.h"
#include "common/platform/vb.h"
#include "common/script/script_host.h"

namespace setdesk {

void Init_Main();
void Init_Folders();
void Set_Default_Database();
std::string Get_Database_Fullname();
std::string Get_Database_Path();
void LoadSettings();
void Read_Settings_File();
// Writes the settings file; the old file stays when the new one cannot be written.
void SaveSettings();
void Check_Database();
// Writes a copy of the empty template database (made first when missing) at path, replacing a
// file there only once the copy is complete. Empty when it was made, else the cause in the user's
// words (a full disk, a folder that may not be written, a template that cannot be read).
std::string Copy_Template_Database(const std::string& path);
// Why a file write failed, in the user's words.
std::string Write_Failure_Text(safe_file::Failure f);

// Moves path to the newest place of the recent databases and refills the menu.
void AddRecentFile(const std::string& path);
// Path pieces; "\" and "/" both separate folders.
std::string Pfad_ohne_Datei(const std::string& path);
std::string Datei_ohne_Pfad(const std::string& path);

// The value of CV cv of the current set (page 0/1); 0 when the set has no such CV.
Integer Get_CV_Wert(Integer cv);
// The set's values change only through the main window's CV editor, so a script parameter that
// names a CV changes nothing here; the script list has nothing to refresh on these events either.
void Set_CV_Wert(Integer cv, Integer value, Integer flag);
void Scripts_Changed(Long script);
void Script_Window_Closed();

// The script model's view of setdesk: CV values from the current set, the editor through the
// context's hooks.
class SetdeskScriptHost : public BasicScriptHost {
 public:
  Long Get_CV_Wert(Long cv) override;
  void Redraw_Scripts() override;
  bool Script_Open() override;
  void Close_Script_Editor() override;
};

}  // namespace setdesk
