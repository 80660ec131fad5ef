/*
 * Builds synthetic decoder-software files: a header that names each entry's ID, start position,
 * length, name, version and type, followed by every entry's body of start byte, product byte and
 * payload. software_file rebuilds the header until its length stops changing, because the start
 * positions it records depend on that length.
 */
#include "tools/devsim/software_file.h"

#include <cstdio>

namespace devsim {

std::vector<std::uint8_t> software_pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> p(n);
  // The sum wraps modulo 256 in the cast; with seed 1, bytes 0, 1 and 256 are 1, 8 and 2.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
  return p;
}

namespace {

std::string body_of(const SoftwareEntry& e) {
  std::string b;
  b.push_back(static_cast<char>(e.start_byte));
  // A product of -1 falls back to the ID; either is cut to its low byte, so ID 200 gives 0xC8.
  b.push_back(static_cast<char>(e.product >= 0 ? e.product : e.id));
  b.append(e.payload.begin(), e.payload.end());
  return b;
}

std::string header(const std::vector<SoftwareEntry>& entries, const std::vector<long long>& starts, bool fixed) {
  std::string h = fixed ? ";" : "DF.H.";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    // Counts the start and product bytes as well as the payload.
    const std::size_t length = e.payload.size() + 2;
    if (fixed) {
      char rec[64];
      // 3+7+6+8+3+1 gives the 28-character record while the numbers fit their widths; name and
      // version are padded or cut to 8 and 3.
      std::snprintf(rec, sizeof rec, "%03d%07lld%06zu%-8.8s%-3.3s%d", e.id, starts[i], length, e.name.c_str(),
                    (e.major + "." + e.minor).c_str(), e.type % 10);
      h += rec;
    } else {
      h += std::to_string(e.id) + "." + std::to_string(starts[i]) + "." + std::to_string(length) + "." + e.name +
           "." + e.major + "." + e.minor + "." + std::to_string(e.type);
    }
    // With no entries the header is only its prefix.
    h += i + 1 < entries.size() ? ";" : ":";
  }
  return h;
}

}  // namespace

std::string software_file(const std::vector<SoftwareEntry>& entries, bool fixed_form) {
  // The header's length depends on the start positions it names: grow it until it is stable.
  std::size_t header_len = 0;
  for (;;) {
    std::vector<long long> starts;
    // The first body begins right after the header, counted from 1: a 30-character header puts it
    // at 31.
    long long pos = static_cast<long long>(header_len) + 1;
    for (const auto& e : entries) {
      starts.push_back(pos);
      pos += static_cast<long long>(body_of(e).size());
    }
    const std::string h = header(entries, starts, fixed_form);
    if (h.size() == header_len) {
      std::string out = h;
      for (const auto& e : entries) out += body_of(e);
      return out;
    }
    header_len = h.size();
  }
}

}  // namespace devsim
