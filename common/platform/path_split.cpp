/*
 * Splits paths at the last "\" or "/", whichever comes later, and cuts an extension at the last
 * ".".
 */
#include "common/platform/path_split.h"

namespace {
constexpr std::string_view kPathSeparators = "\\/";
}

std::string Pfad_ohne_Datei(std::string_view path) {
  const auto pos = path.find_last_of(kPathSeparators);
  // The separator stays, so the result can be put straight in front of a file name.
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string Datei_ohne_Pfad(std::string_view path) {
  const auto pos = path.find_last_of(kPathSeparators);
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string Datei_ohne_Ext(std::string_view path) {
  const auto pos = path.rfind('.');
  // The pos == 0 check keeps ".wav" whole.
  if (pos == std::string_view::npos || pos == 0) return std::string(path);
  return std::string(path.substr(0, pos));
}
