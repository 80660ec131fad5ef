#pragma once
// The Windows special folders the programs use, by their shell numbers, mapped onto the user's
// generic locations so that all four programs and the simulator share them:
//   28 (the user's application data) -> the generic config folder (~/.config)
//   35 (application data of all users) -> the generic data folder (~/.local/share)
//    5 (documents) -> the documents folder
//   16 (desktop) -> the desktop folder, the home folder when there is none
// The temporary folder of the programs lies in the generic cache folder (~/.cache/Korva/Temp),
// apart from the settings. Every folder returned ends in "/"; one that cannot be resolved is "".

#include <string>

namespace known_folders {

constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_COMMON_APPDATA = 35;

// The folder of a special-folder number above; "" for any other number.
std::string Special_Folder(int csidl);
// The programs' temporary folder.
std::string Temp_Folder();

// The data folder the programs ship with (CV definitions, help texts, filters): "data" beside the
// executable, "../share/korva/data" from it, or the source tree's data folder; "" when none exists.
std::string Shipped_Data_Folder();

// Stands in for the installer: copies every file of the shipped data folder (sub-folders
// included) that target lacks into target, creating folders as needed. Existing files are never
// overwritten: they may hold the user's edits. Returns the number of files copied.
// A failure is logged; the start goes on.
int Install_Shared_Data(const std::string& target, const std::string& source = Shipped_Data_Folder());

// Points the current context at the shared data folder and the files in it that the CV model
// reads: Shared_Data_Path, CV_Hilfe_Path, TR_CVs_Path and TQ_CVs_Path. The folder is the given
// one (ending in "/"), by default the programs' own: application data of all users, then
// "Korva/KLV/".
void Set_Shared_Data_Paths(const std::string& folder = {});

}  // namespace known_folders
