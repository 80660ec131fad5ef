#pragma once
// Opening a KSJ file into sounddesk's project: the file is read whole first, so a file that cannot
// be opened leaves the project as it is; then the project is cleared, read and finished (the CV
// links, the migration of older files, the WAV check of every sample with its findings, the sample
// list, the address and paging CVs, the first loco set current, unchanged).

#include <string>
#include <vector>

#include "sounddesk/ksj/ksj_reader.h"

namespace sounddesk {

// Loads Prj_Dir & Prj_File. False when the file cannot be opened: nothing changed but StartMode
// (11) and the recent files, which name the file all the same.
bool Load_Project();

// The steps after reading; returns the finding lines of the WAV check (also handed to the
// frm_sample_fehlen hook when there are any).
std::vector<std::string> Finish_Load(const Ksj_Read_Result& read);

// The full path of sample n: the shared data folder for the system sounds, else the project folder.
std::string Sample_Path(Integer n);

}  // namespace sounddesk
