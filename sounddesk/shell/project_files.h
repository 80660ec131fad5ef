#pragma once
// The project commands of sounddesk's main window: new, open (a KSJ file or a zipped project
// folder), a recent file, reload, save, save as (taking the samples along) and save as zip, with
// the steps they share. Nothing here is a window: dialogs go through ui::Dialogs, the pages
// through the context's hooks.

#include <string>

namespace sounddesk {

inline constexpr const char* kKsjOpenFilter = "Korva Projektdatei (*.ksj;*.zip)|*.ksj;*.zip";
inline constexpr const char* kKsjSaveFilter = "Korva Projektdatei (*.ksj)|*.ksj";

// "Korva sounddesk - Projekt: " & Prj_File, with "  Lok: " & the current loco set's name and "*"
// while the project is changed.
std::string Caption_Text();

void Close_Tool_Windows();
// Both false when the user chose to save and the save failed: the change of project then stops,
// the edited project staying open and changed.
bool Ask_Save_Project();
bool Prepare_Project_Change();
void Refresh_All();

void New_Project();                                // mnu_prj_neu_Click
void mnu_prj_laden_Click();
void Open_Recent_Project(const std::string& path);
void mnu_last_files_Click(const std::string& caption);
void cmd_Reload_Project_Click();
bool mnu_prj_speichern_Click();                    // true when saved
void mnu_prj_speichern_unter_Click();
void mnu_prj_speichern_zip_Click();

// Extracts Prj_Dir & Prj_File into Projects_Path/<name>/ and points Prj_Dir/Prj_File at the KSJ
// file inside. False (with a message) when that failed; the paths are then as before.
bool Unzip_Project();
// Descends from folder, in name order and without following links, to the first folder that
// holds a KSJ file; returns the file's name ("" when none) and leaves folder at that folder.
std::string Find_Project_File(std::string& folder);
void Zip_Project();

}  // namespace sounddesk
