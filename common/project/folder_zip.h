#pragma once
// Zip archives of a project folder (libzip): the folder tree with relative names, no password, and
// the way back into a target folder that keeps every entry inside it.

#include <string>
#include <vector>

#include "common/platform/safe_file.h"

namespace folder_zip {

struct Zip_Result {
  long files = 0;  // the files packed
  safe_file::Failure failure = safe_file::Failure::None;  // why no archive was made
};
// Packs every file below folder (ending in "/") under its relative name, leaving out the archive
// itself and symbolic links. The new archive replaces an older one only once it is complete, as
// safe_file writes do: after a failure, and for a read-only archive, the old one stays.
Zip_Result Zip_Folder(const std::string& folder, const std::string& archive);

struct Unzip_Result {
  bool ok = false;
  std::vector<std::string> refused;  // entries that would land outside the target: not extracted
  long extracted = 0;
};
// Extracts archive into target (ending in "/"), recreating the stored folders. Existing files are
// not overwritten; an entry that is absolute, carries a drive, holds ".." or would land outside
// the target is refused; links are never created (every entry becomes a plain file or folder).
// ok is false when the archive cannot be read or a file cannot be written.
Unzip_Result Unzip_Archive(const std::string& archive, const std::string& target);

}  // namespace folder_zip
