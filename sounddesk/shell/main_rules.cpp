/*
 * Pure helpers for the main window. Bit arrays put bit 0 in element 0. The command-line path is
 * turned to forward slashes and split into folder and file. The change-log reader returns one
 * language's section, converted from Windows-1252 to UTF-8.
 */
#include "sounddesk/shell/main_rules.h"

#include <fstream>

#include "common/platform/codepage.h"

namespace sounddesk {

std::array<bool, 8> Byte_to_Bit_Array(Byte value) {
  std::array<bool, 8> bits{};
  // A value of 5 gives elements 0 and 2 true and the rest false.
  for (int k = 0; k < 8; ++k) bits[static_cast<std::size_t>(k)] = (value >> k) & 1;
  return bits;
}

Byte Bit_Array_to_Byte(const std::array<bool, 8>& bits) {
  Byte v = 0;
  for (int k = 0; k < 8; ++k)
    if (bits[static_cast<std::size_t>(k)]) v = static_cast<Byte>(v | (1 << k));
  return v;
}

std::optional<Project_Path> Project_From_Arguments(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) return std::nullopt;
  std::string path = args[0];
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  const auto slash = path.rfind('/');
  // A bare name such as "lok.ksj" is taken from "./"; a path ending in a slash names no file and
  // gives none.
  if (slash == std::string::npos) return Project_Path{"./", path};
  if (slash + 1 == path.size()) return std::nullopt;
  return Project_Path{path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::vector<std::string> Changelog_Section(const std::string& path, Integer sprache) {
  const std::string marker = sprache == 0 ? "/*Deutsch*/" : "/*English*/";
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // A trailing carriage return is dropped from CRLF lines so that the marker compares equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      inside = line == marker;
      continue;
    }
    if (line.rfind("/*", 0) == 0) break;
    lines.push_back(cp1252::to_utf8(line));
  }
  return lines;
}

}  // namespace sounddesk
