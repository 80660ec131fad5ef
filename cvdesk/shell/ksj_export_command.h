#pragma once
// File > "KSJ exportieren": the current project as a KSJ folder beside its project file (the
// folder bears the project file's name without extension): one WAV file per exported sample, then
// the KSJ text. Each file is written complete and then replaces the old one; a file that fails
// does not stop the others; one closing message in the user's language names what failed. Without
// a project file, or when the folder cannot be made, a message and nothing is written.

#include <string>
#include <vector>

namespace cvdesk {

struct Ksj_Export_Result {
  std::string folder;             // ends in "/"; empty when nothing was written
  std::vector<std::string> wavs;  // file names written
  std::vector<std::string> failed;  // what could not be written (file names, or the KSJ's cause)
  bool ksj_written = false;
};

Ksj_Export_Result Export_Ksj();

}  // namespace cvdesk
