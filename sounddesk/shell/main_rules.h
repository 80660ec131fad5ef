#pragma once
// Small rules of sounddesk's main window that need no widget: the bits of a CV value as an array
// and back, and the project named on the command line.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace sounddesk {

// Element k is true when bit k of the value is set.
std::array<bool, 8> Byte_to_Bit_Array(Byte value);
Byte Bit_Array_to_Byte(const std::array<bool, 8>& bits);

struct Project_Path {
  std::string Dir;   // the folder, ending in "/"
  std::string File;  // the file name
};
// The arguments arrive split and unquoted: exactly one of them names the project; anything else
// names none.
std::optional<Project_Path> Project_From_Arguments(const std::vector<std::string>& args);

// The lines of the change log's section for the language: from the line after "/*Deutsch*/"
// (German) or "/*English*/" (English and French) up to the next line starting "/*" or the end.
// An unreadable file gives no lines.
std::vector<std::string> Changelog_Section(const std::string& path, Integer sprache);

}  // namespace sounddesk
