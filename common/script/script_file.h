#pragma once
// The KTX script file: records of comma-separated fields, one per line, CR LF, Windows-1252 (the
// field rules of records::FieldReader/FieldWriter). Parameter values are in project-file form.
//
//   "Scripts"                    opens a scripts section
//   "Script","1"                 starts a script (a KSJ project file writes its number unquoted)
//   "Name","..."                 the script's name
//   "State",i                    state i (from 0); then for that state:
//   "Command",c                  its command
//   "Parameter",k,v              parameter k - 1, for k = 1..Get_Param_Count(c)
//   "Info","..."                 its info text (last record of the state)
//   "/Scripts"                   closes the section
//
// A KSJ project file holds its scripts as one such section among other sections, which open with a
// tag and close with a tag line beginning with "/"; the reader skips those (a value beginning with
// "/" inside a record closes nothing).

#include <string>
#include <utility>
#include <vector>

#include "common/platform/record_fields.h"
#include "common/platform/vb.h"

class cls_script;
class cls_script_coll;

// Texts cannot hold a double quote in this format; each one is written as "'".
std::string Script_File_Text(std::string_view text);

// The records of one script in project-file form, from "Name" to its last "Info" (the caller
// writes "Scripts", "Script" and "/Scripts" around them).
void Write_Script_Records(records::FieldWriter& w, const cls_script& ksj);
// A whole KTX file of one script (UTF-8 text; write it as Windows-1252).
std::string Ktx_Text(const cls_script& ksj);

struct ScriptFileRead {
  // A "Script" record would have made the script next_number above 16; reading stopped there.
  bool limit_reached = false;
  // "State" records outside 0..255, skipped with the records of their state: the position of the
  // script in the collection read into, and the index as read.
  std::vector<std::pair<Long, double>> skipped_states;
  // "Command" records outside 0..33 and "Parameter" records whose index lies outside 1..7,
  // skipped: the position of the script and the record as read ("Parameter",9).
  std::vector<std::pair<Long, std::string>> skipped_records;
};

// Reads every scripts section of the text into `into` (appending scripts in project-file form).
// next_number is the number the first script read would get in the project; a script that would
// get a number above 16 ends the reading. A file that ends inside a section ends the reading with
// what was read. A number field that holds no number throws records::TypeMismatch.
ScriptFileRead Read_Script_Records(records::FieldReader& r, cls_script_coll& into, Long next_number);
