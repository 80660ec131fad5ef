#pragma once
// cvdesk's settings: the record file "cvdesk_Inits.ini" (folders, port, device, window geometry,
// recent files, feature flags), read once when the main window loads and written once at the end,
// and "Inits.ini" (first-start marker and language), shared with the other programs.

#include <string>

#include "common/ui/text_table.h"  // SetLanguageFromCode

// Sets the defaults, centres the main window on the screen, then reads the settings file when
// there is one: records of a quoted key and a value (a flag is its key alone), keys compared
// case-sensitively, in any order, a later record winning. A key it does not know reads nothing
// more, so its value is read as the next key; a value that does not parse leaves its setting.
// After a file was read, the main window and the stored script-window position are brought onto
// the screen, the recent-files and language menus updated and the loop-window size clamped.
void LoadSettings();
// Writes the settings file anew (the old one is replaced only when the new one is complete; a
// failure keeps it and is logged), then the language into "Inits.ini".
void SaveSettings();
// Language from "Inits.ini" (German when absent or unknown), turns a first-start marker "YES" into
// "NO", and fills the text table.
void InitFirstStartAndLanguage();
