#pragma once
// Resetting sounddesk's project before a project is read or created, and the start-up values the
// reset keeps: the steam-set template and the three system sounds.

#include <string>

#include "sounddesk/project/records.h"

namespace sounddesk {

// Resets the project model and, through the main window's hooks, the pages that show it. Keeps
// Prj_Dir, Prj_File, Prj_Subdir, the switch-gear volumes, SpeedLim and the system sounds.
// Afterwards there is no loco set.
void Clear_Project();

// The system sound `name` of the shared data folder as sample `number` (257..259): type 254, its
// own slot, the header fields of the WAV file, events at 0 and SIZE - 1. A file that cannot be
// read leaves the record free (ART 0) and is named in the returned error text; "" when read.
std::string Load_System_Sound(Integer number, const std::string& folder, const std::string& name);

// Start-up of the model (the main window's load does this before its first Clear_Project): the
// steam-set template, the pantographs 0..3 and the system sounds 257..259 from Shared_Data_Path.
// Returns the texts of the system sounds that could not be read.
std::string Init_Globals();

}  // namespace sounddesk
