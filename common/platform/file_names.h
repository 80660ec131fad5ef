#pragma once
// File names on Windows ignore letter case; here they do not. Files that the programs share with
// each other (INI files, filter files) are looked up by name without regard to case in their
// folder, so "inits.ini" on disk is the file "Inits.ini".

#include <optional>
#include <string>

namespace file_names {

// The existing entry (file or folder) for path: path itself when it exists, else the entry of its
// folder whose name equals path's last name without regard to case (the first one in name order
// when several do). nullopt when there is none. The folders leading to it must match exactly.
std::optional<std::string> find_ci(const std::string& path);

// find_ci(path), or path unchanged when nothing matches (the name to create).
std::string resolve_ci(const std::string& path);

// Copies the files and sub-folders of folder from into folder to (created as needed). A file whose
// name to already holds (in any letter case) is replaced when overwrite is set, else kept;
// replacing writes the new file completely first.
struct CopyResult {
  int copied = 0;
  int failed = 0;  // files or folders that could not be copied; the source missing counts as one
};
CopyResult copy_folder(const std::string& from, const std::string& to, bool overwrite);

}  // namespace file_names
