#pragma once
// The KSQ package file: a 128-byte header slot, the flash image at 128, then the sections the image
// does not hold, each directly behind the previous one: CV list, sample names, author name and
// e-mail address, script names, function-output names, set names, mapping-group names,
// function-key names and the documentation block. An empty section takes no bytes and its pointer
// is 0.
//
// Opening parses into a staged project (with its own script and cab display collections and
// current loco set) that replaces the current one only when the whole package was read; a failed
// load changes nothing. Saving builds the complete file in memory and replaces the target only
// when it was written completely.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/safe_file.h"
#include "common/platform/vb.h"
#include "common/project/cls_ksq_header.h"

class cls_project;

// A message for the shell to show through the program's dialogs; a critical one with the
// critical-error icon, the others as warnings.
struct Ksq_Message {
  std::string Text;
  std::string Title;
  bool Critical = false;
};

class cls_ksq_file {
 public:
  // Identifier of every package whose image the builder made.
  static constexpr const char* Sound_Kennung = "SP";

  // Path of the last package opened; the main window also sets it after a successful save.
  std::string Active_Filename;
  // Whether the last load that read a package succeeded.
  bool Project_loaded = false;

  // Opens the package at path as the new current project; false (and nothing changed) when the
  // file is missing, shorter than 1024 bytes, its header is damaged or its image cannot be read.
  // Then the first loco set is current. Tables and blocks behind the image that reach beyond the
  // end of the file read as zeros there; such a package opens with a warning, and so does one
  // that the writer could not save again (Unsavable_Part).
  bool load_ksq_file(const std::string& path);
  // Writes the current project as a package to path. False with Save_Error set when the project
  // cannot be built or the file not written, naming the file and the cause (the part of the
  // project that cannot be stored, or why the file could not be written); the previous file then
  // stays as it was.
  bool Save_ksq_file(const std::string& path);
  // Runs the writer on the current project without writing or changing anything: the key of the
  // own text naming the part that a save would fail on, or nothing when it would succeed.
  std::optional<std::string> Unsavable_Part();
  // The empty project of start-up: flash type 3, the CV set 201 current.
  void Leer_ksq_file();

  // The package header of the current project (a fresh one for a project this object did not
  // open or create).
  cls_ksq_header& KsqHeader();

  // What the last failed save has to tell (title "Fehler").
  std::optional<Ksq_Message> Save_Error;
  // Warnings of the last successful load: a repaired steam-set assignment (critical), the sets of
  // a TL file that were not taken as CV sets, a file damaged at its end, a project that cannot be
  // saved again.
  std::vector<Ksq_Message> Load_Warnings;

 private:
  std::shared_ptr<cls_project> project_;
  cls_ksq_header header_;
};

// Limits of a package that imports check before they change the project, so that a project can
// always be saved:
// A loco set's number travels as one byte of the set-name table, and 0 is the number of the
// decoder's own CV set: loco sets 1 to 255.
bool Package_Holds_Lokset(long long set_number);
// Whether the script-name table can hold the names of scripts 1, 2, ... (each at most 255
// characters, all together within the table's 1024 bytes).
bool Package_Holds_Script_Names(const std::vector<std::string>& names);
// Why a file could not be written, in the user's language (one of the save_cause texts).
std::string Write_Failure_Text(safe_file::Failure failure);
// The same, followed on a line of its own by "the previous file is kept" when a file of that name
// existed (a folder of that name is no previous file).
std::string Write_Failure_Text(safe_file::Failure failure, bool existed);
