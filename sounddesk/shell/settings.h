#pragma once
// sounddesk's settings: the record file "KLV_Inits.ini" in the settings folder (read once at start,
// replaced whole at exit), "Inits.ini" shared with the other programs (first-start marker and
// language), the fixed-layout "inits.ini" of older versions and the defaults of "inits2.ini".

#include <string>

namespace sounddesk {

// Folders and file names below the user's special folders; creates the settings and temp folders.
void Set_Paths();
// Defaults, the stored settings, first-start marker, language, window geometry on screen.
void StartupSettings();
// Applies every record of a settings record file it knows; keys compare case-sensitively and an
// unknown key consumes no value.
void ReadSettings(const std::string& path);
// Rewrites the settings file (the old one stays when the new one cannot be written completely)
// and the language into "Inits.ini".
void WriteSettings();
// Reads the fixed-layout settings of older versions when the file exists.
void Import_Legacy_Settings();
// Points a missing last project at the demo project and fills the project and filter folders
// with the shipped files they lack; the user's files are never overwritten.
void Check_Default_Folders();

// The demo projects the shared "Projekte" folder brings: the one a fresh start opens and the one
// an import of old settings opens.
inline constexpr const char* kDefault_Project_Folder = "Demo_Dampf";
inline constexpr const char* kDefault_Project_File = "Demo_Dampf.ksj";
inline constexpr const char* kSecond_Project_Folder = "Demo_Diesel";
inline constexpr const char* kSecond_Project_File = "Demo_Diesel.ksj";

}  // namespace sounddesk
