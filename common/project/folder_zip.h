#pragma once
// Zip archives of a project folder (libzip): the folder tree with relative names, no password, and
// the way back into a target folder that keeps every entry inside it.

#include <string>
#include <vector>

namespace folder_zip {

// Packs every file below folder (ending in "/") under its relative name, leaving out the archive
// itself and symbolic links. The number of files packed, or -1 when the archive could not be made.
long Zip_Folder(const std::string& folder, const std::string& archive);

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
