#pragma once
// Writing sounddesk's project into its KSJ file: the records in their fixed order, every set 0-32
// of the switch-gear sets that holds a sample, the first loco set current while writing and the
// current one restored afterwards, on every path.

#include <string>

#include "common/platform/safe_file.h"

namespace sounddesk {

// The suite's version as project files carry it ("1.24.07").
std::string Prg_Version();

struct Ksj_Save_Result {
  bool ok = false;
  // The step reached ("Sets auswerten", "Datei öffnen", "Daten schreiben 1" ... "Datei schließen"):
  // shown when the save failed.
  std::string progress;
  // Why the file could not be written; None when the save failed before it was written.
  safe_file::Failure failure = safe_file::Failure::None;
  // Whether a file of that name existed before (it is kept as it was when the save fails).
  bool replaced = false;
};

// The whole file text (UTF-8) of the project in memory, written into buffer's room; progress
// follows the steps.
std::string Ksj_Text(std::string& progress, std::string buffer = {});
// Writes Prj_Dir & Prj_File completely before it replaces the old file. Success marks the project
// unchanged and adds the file to the recent files; a failure changes neither.
Ksj_Save_Result Save_Ksj_File();

}  // namespace sounddesk
