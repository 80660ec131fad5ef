/*
 * Supports the software-file page: picks the newest decoder-software file in a folder by its
 * modification time and shortens long paths for a caption. Times are compared only by the upper 32
 * bits of a 100-nanosecond count, which File_Time_High computes.
 */
#include "flashdesk/module_du.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace flashdesk {
namespace {

bool ieq_prefix(const std::string& name, const char* p) {
  const std::size_t n = std::char_traits<char>::length(p);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != p[i]) return false;
  return true;
}
bool ieq_suffix(const std::string& name, const char* s) {
  const std::size_t n = std::char_traits<char>::length(s);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(name[name.size() - n + i])) != s[i]) return false;
  return true;
}

}  // namespace

std::int32_t File_Time_High(long long unix_seconds, long nanoseconds) {
  // Adds a fixed offset to the Unix seconds and counts in 100-nanosecond ticks; the upper 32 bits
  // change only about every 429 seconds (2^32 ticks).
  const long long ft = (unix_seconds + 11644473600LL) * 10000000LL + nanoseconds / 100;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(ft) >> 32));
}

std::string Find_Newest_Software(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  // Name order settles ties: among files with equal high words the first name is kept, since only
  // a strictly greater value replaces it.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  std::string result;
  std::int32_t best = 0;
  for (const auto& e : entries) {
    if (e.is_directory(ec)) continue;
    const auto t = e.last_write_time(ec);
    if (ec) continue;
    const auto sys = std::chrono::file_clock::to_sys(t);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count();
    // Rounds toward minus infinity so the nanosecond remainder stays within 0 to 999999999 for
    // times before the epoch.
    const long long secs = ns >= 0 ? ns / 1000000000LL : -((-ns + 999999999LL) / 1000000000LL);
    const std::int32_t high = File_Time_High(secs, static_cast<long>(ns - secs * 1000000000LL));
    if (high <= best) continue;
    const std::string name = e.path().filename().string();
    // Only names starting DEC and ending DAT, or starting DS and ending KFW, in any letter case,
    // count; others are skipped even when newer.
    if ((ieq_prefix(name, "DEC") && ieq_suffix(name, "DAT")) || (ieq_prefix(name, "DS") && ieq_suffix(name, "KFW"))) {
      result = folder + name;
      best = high;
    }
  }
  return result;
}

std::string Caption_Path(const std::string& path) {
  // Count characters, not bytes: a UTF-8 character starts at every byte that is not 10xxxxxx.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < path.size(); ++i)
    if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) starts.push_back(i);
  // Example: a 40-character path gives "..." plus its last 30 characters; paths of 30 or fewer
  // come back unchanged.
  if (starts.size() < 31) return path;
  return "..." + path.substr(starts[starts.size() - 30]);
}

}  // namespace flashdesk
