#pragma once
// The recent-file list both programs keep: full paths, oldest first in storage, the newest shown
// first; a file read or written moves to the newest place, and the 30 newest are kept.

#include <string>
#include <vector>

namespace recent_files {

inline constexpr std::size_t kKept = 30;

// Moves path to the newest place (removing an equal older entry) and drops the oldest beyond 30.
void Add(std::vector<std::string>& oldest_first, const std::string& path);
// The menu's captions: newest first, only files that still exist; "---" alone when none is left.
std::vector<std::string> Menu_Captions(const std::vector<std::string>& oldest_first);

}  // namespace recent_files
