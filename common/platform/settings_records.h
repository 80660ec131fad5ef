#pragma once
// What the programs' settings record files share: the reading loop (a value that does not parse
// is skipped and reading goes on), the main window's geometry records, and the save that replaces
// the file only when the new one is complete, followed by the language in "Inits.ini".

#include <functional>
#include <string>

#include "common/platform/main_window_geometry.h"
#include "common/platform/record_fields.h"
#include "common/platform/vb.h"

namespace settings_records {

// Reads a key, then lets apply read its value, until the file ends. False when the file cannot
// be read.
bool Read(const std::string& path, const std::function<void(records::FieldReader&, const std::string& key)>& apply);
// "Main_Window_Height", "Main_Window_Width", "Main_Window_Left", "Main_Window_Top" with the
// window's values as single-precision numbers; nothing without a window.
void Write_Main_Geometry(records::FieldWriter& w, const Main_Window_Geometry* window);
// Index 0..3 of a main-window geometry key (order as written), -1 for any other key.
int Main_Geometry_Key(const std::string& key);
// Sets one part (index as Main_Geometry_Key) of the window's geometry.
void Set_Main_Geometry_Part(Main_Window_Geometry* window, int part, Long value);
// Centres the window on the virtual screen / brings it onto the screen.
void Centre_Main_Window(Main_Window_Geometry* window);
void Fit_Main_Window(Main_Window_Geometry* window);
// Writes the records (a failure keeps the old file and is logged), then the language code of
// sprache to "LANGUAGE" of [Config] in the INI file.
void Save(const records::FieldWriter& w, const std::string& settings_file, const std::string& ini_file, Integer sprache);

}  // namespace settings_records
