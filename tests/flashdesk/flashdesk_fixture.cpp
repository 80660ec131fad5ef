/*
 * Sets up the flashdesk test context and builds software file bytes. build joins a header to the
 * entries' bodies, recomputing the header until the 1-based start positions it names agree with
 * its own length. token_file and fixed_file supply the two header forms.
 */
#include "tests/flashdesk/flashdesk_fixture.h"

#include <cstdio>

#include "flashdesk/mod_config.h"

namespace fdtest {

// InitPaths runs only after the fresh context is installed over the base test context.
void FlashdeskTest::SetUp() {
  ContextTest::SetUp();
  ctx_ = &install<FlashdeskContext>();
  flashdesk::InitPaths();
}

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> p(n);
  // Byte i is seed + 7i + i/256, cut to 8 bits. With seed 1, bytes 0, 1, 2 are 1, 8, 15, and byte
  // 256 is 2 rather than 1, so 256-byte stretches do not repeat.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
  return p;
}

namespace {
std::string body_of(const Entry& e) {
  std::string b;
  b.push_back(static_cast<char>(e.start_byte));
  // The body is the start byte, one product byte (the id when product is 0) and the payload. That
  // is why the header states payload size + 2.
  b.push_back(static_cast<char>(e.product ? e.product : e.id));
  b.append(e.payload.begin(), e.payload.end());
  return b;
}

template <class Header>
std::string build(const std::vector<Entry>& entries, Header header) {
  // The header's length depends on the start positions it names: grow until it is stable.
  std::size_t header_len = 0;
  for (;;) {
    std::vector<long long> starts;
    // Start positions are 1-based: the first body starts at header_len + 1.
    long long pos = static_cast<long long>(header_len) + 1;
    for (const auto& e : entries) {
      starts.push_back(pos);
      pos += static_cast<long long>(body_of(e).size());
    }
    const std::string h = header(starts);
    // The header length changes only when a start position gains a digit, so the loop settles
    // after a few passes.
    if (h.size() == header_len) {
      std::string out = h;
      for (const auto& e : entries) out += body_of(e);
      return out;
    }
    header_len = h.size();
  }
}
}  // namespace

std::string token_file(const std::vector<Entry>& entries) {
  return build(entries, [&](const std::vector<long long>& starts) {
    std::string h = "DF.H.";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      h += std::to_string(e.id) + "." + std::to_string(starts[i]) + "." +
           std::to_string(e.payload.size() + 2) + "." + e.name + "." + e.major + "." + e.minor + "." +
           std::to_string(e.type) + (i + 1 < entries.size() ? ";" : ":");
    }
    return h;
  });
}

std::string fixed_file(const std::vector<Entry>& entries) {
  return build(entries, [&](const std::vector<long long>& starts) {
    std::string h = ";";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      char rec[64];
      // Fixed record: 3-digit id, 7-digit start, 6-digit length, name padded or cut to 8, version
      // to 3, and the last digit of the type.
      std::snprintf(rec, sizeof rec, "%03d%07lld%06zu%-8.8s%-3.3s%d", e.id, starts[i], e.payload.size() + 2,
                    e.name.c_str(), (e.major + "." + e.minor).c_str(), e.type % 10);
      h += rec;
      h += (i + 1 < entries.size() ? ";" : ":");
    }
    return h;
  });
}

}  // namespace fdtest
