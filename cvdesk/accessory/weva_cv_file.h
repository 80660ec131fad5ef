#pragma once
// CV list files of the accessory decoder: a header "CV, value", then one "number,value" line per
// CV of the image in its order, CR LF line ends. The reader ends a line at CR LF, CR or LF (files
// edited elsewhere use any of them) and takes ";" or "," as separator (the first line holding one
// fixes it for the file), skips lines whose number is below 1 (the header, text lines) and stops at
// the first bad line: an empty line, a line without the separator, or a number that is too large
// or a value outside 0 to 255. Lines before it stay applied.

#include <string>

#include "common/platform/safe_file.h"
#include "common/platform/vb.h"

class cls_Weva;

struct Weva_Load_Result {
  bool opened = false;
  Long stopped_at = 0;  // line number (from 1) of the bad line that ended the reading; 0 none
};

// Applies the file's values through the image's CV_Wert (which raises its change events).
Weva_Load_Result Load_CV_File(cls_Weva& weva, const std::string& path);
// The file as Save_CV_File writes it.
std::string Weva_CV_List_Text(const cls_Weva& weva);
// Writes the complete file, then replaces an old one; a failed write leaves it as it was.
safe_file::Failure Save_CV_File(const cls_Weva& weva, const std::string& path);
// Whether the file name ends in TXT or CSV in any case.
bool Is_CV_List_Name(const std::string& name);
