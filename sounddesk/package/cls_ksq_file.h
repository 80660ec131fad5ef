#pragma once
// sounddesk's KSQ package writer: the package that the loading window sends into a decoder,
// built from the project in memory. The whole file (header, flash image, CV list, name tables,
// documentation block) is laid out in memory, the image checksum put into CVs 245-248, and the
// file written once, replacing an older one only when complete: a failed run keeps the old file.
//
// The loading window makes one writer per run, sets File_Name and CV_Only, shows each Response
// line and Progress value, and loads the file only when Write_ksq returns false.

#include <array>
#include <functional>
#include <string>

#include "common/platform/vb.h"

class Image_Buffer;

namespace sounddesk {

class cls_ksq_file {
 public:
  // Full path of the package to write.
  std::string File_Name;
  // Only the image up to the script block: no sample data, CV list or name tables.
  bool CV_Only = false;

  // A line for the loading window's message list (start, warnings, failure).
  std::function<void(const std::string& text)> Response;
  // Progress of the run, 1 to 100.
  std::function<void(Single percent)> Progress;

  // Writes the package to File_Name; false on success, true on failure (then "Abbruch" was the
  // last Response line, or the capacity message when the image is too large for the flash; that
  // file is still written, without checksum).
  bool Write_ksq();
  // The main writer; only Write_ksq calls it.
  void RTU_File_schreiben();

 private:
  struct Run;
  void respond(const std::string& text);
  void progress(Single percent);

  bool failed_ = false;
};

// The sample report Sample_Info.txt in the project folder: one line per used slot with the
// sample's events and output switching, then one line per function key.
void WriteSampleInfoText();

}  // namespace sounddesk
