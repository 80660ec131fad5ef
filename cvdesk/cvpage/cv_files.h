#pragma once
// CV lists in files and on the clipboard: the CV list text (CSV or TXT: "CV, value", then one
// "n,v" line per CV), the 1025-byte CV image (byte k = CV k, byte 1025 the start byte), KSJ CV
// records ("CV",n,v appended to a project file) and CV numbers and values pasted as text.
//
// The imports change the current project's CV table or the loco-specific values of its loco
// sets; refreshing the windows afterwards is the caller's business. Lines whose value cannot be a
// CV value (outside 0..255) or whose number does not fit its field are skipped and counted, so the
// caller can tell the user once how many were left out.

#include <cstdint>
#include <string>
#include <vector>

#include "common/cv/cv_clip_text.h"
#include "common/platform/vb.h"

namespace cvfiles {

// False for the CVs that never go into a CV list text or KSJ records: 7, 8, 15, 16, 31, 32, 65 and
// 250 to 253.
bool IsExportableCV(Long n);

// ---- exports (they change no project state) ----
// "CV, value" and one "n,v" line per exportable CV of the table, in table order, CR LF.
std::string Cv_List_Text();
// Bytes 1..1024 the project's CV k (0 for a CV the table lacks), byte 1025 Startbyte.
std::vector<std::uint8_t> Cv_Image();
// "CV",n,v records of the exportable, changed CVs of no sound-element group, CR LF.
std::string Cv_Ksj_Records();
// Each writes its file completely or leaves the old one untouched; false when it failed. The KSJ
// records are appended: the old content and the records are written as a new file, which then
// replaces the old one.
bool ExportCvCsv(const std::string& path);
bool ExportCvsImage(const std::string& path);
bool ExportCvKsj(const std::string& path);

// ---- imports ----
struct Import_Result {
  bool read = false;     // the file could be read (nothing was changed otherwise)
  Long skipped = 0;      // lines or records left out for a value or number out of range
  std::string refused;   // why nothing was imported, when the file holds what a package cannot
};

// One imported value: CVs 7, 8, 31, 32, 65 and 250..253 are ignored; a CV of the table takes a
// value that differs from its reset value (no undo, modified flag untouched); a CV the table lacks
// becomes loco-specific with the value in the current loco set, not marked as changed.
void ApplyImportedCV(Long n, Integer v);

// The model part of each import, from the file's content (Windows-1252 bytes for the texts).
Long Import_Cv_List_Text(const std::string& bytes);
void Import_Cv_Image(const std::string& bytes);
// A KSJ file whose "LOK" record names a loco set that a package cannot hold is refused whole; a
// "LokspezCV" record whose value is no CV value (outside 0..255) is skipped and counted.
Import_Result Import_Ksj_Text(const std::string& bytes);
// The same from a file; nothing is changed when it cannot be read.
Import_Result ImportCvCsv(const std::string& path);
Import_Result ImportCvsImage(const std::string& path);
Import_Result ImportCvKsj(const std::string& path);

// ---- pasted text (common/cv/cv_clip_text.h) ----
using cvclip::Parse_Pasted_CVs;
using cvclip::Paste_Parse;
using cvclip::Pasted_CV;

}  // namespace cvfiles
