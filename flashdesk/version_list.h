#pragma once
// The maker's version list "KDS_Version.txt": fields separated by commas or line ends, grouped in
// blocks that start with their name and end with "/" and the name. flashdesk uses the
// decoder-software block "Decodersw" (Version, Datum, Location, Datei); the other known blocks are
// read and kept; a block of another name is skipped up to its end field.

#include <optional>
#include <string>
#include <vector>

#include "flashdesk/flashdesk_context.h"

namespace flashdesk {

struct Version_List {
  struct Project {
    std::string Name, ID, Location, Datei, Version, Zielordner;
  };
  std::vector<Project> projects;  // at most 101
  struct {
    std::string Version, MinVersion, Location, Datei;
  } klv_update;
  struct {
    std::string Version, Location, Datei;
  } klv_setup;
  // The decoder-software record: version 0 means the list has no usable block.
  long version = 0;
  std::optional<Civil_Date> date;
  std::string date_text;  // "Datum" as it stands
  std::string location;
  std::string file;
};

// Reads a version list (Windows-1252 bytes). Malformed fields are passed over.
Version_List Read_Version_List(const std::string& bytes);

// "15.03.2023" (also with blanks for the points) as day, month, year whatever the locale; nullopt
// when it is no valid date.
std::optional<Civil_Date> Parse_Date_DMY(const std::string& text);

// A software file name the list may name: a plain name (no folder part, no "..", no drive) ending
// in ".dat" or ".kfw" in any letter case.
bool Acceptable_Software_Name(const std::string& name);
// An address prefix the list may name: an http or https address with a host.
bool Acceptable_Location(const std::string& location);

}  // namespace flashdesk
