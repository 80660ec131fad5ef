/*
 * Keeps a capped list of recent paths, stored oldest first: Add moves a path to the back and trims
 * the front, and Menu_Captions walks it backwards, keeping only existing regular files.
 */
#include "common/platform/recent_files.h"

#include <algorithm>
#include <filesystem>

namespace recent_files {

void Add(std::vector<std::string>& oldest_first, const std::string& path) {
  std::erase(oldest_first, path);
  oldest_first.push_back(path);
  // With 31 entries, the first is erased, leaving the 30 newest.
  if (oldest_first.size() > kKept)
    oldest_first.erase(oldest_first.begin(), oldest_first.end() - static_cast<std::ptrdiff_t>(kKept));
}

std::vector<std::string> Menu_Captions(const std::vector<std::string>& oldest_first) {
  std::vector<std::string> out;
  for (auto it = oldest_first.rbegin(); it != oldest_first.rend(); ++it) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*it, ec)) out.push_back(*it);
  }
  if (out.empty()) out.push_back("---");
  return out;
}

}  // namespace recent_files
