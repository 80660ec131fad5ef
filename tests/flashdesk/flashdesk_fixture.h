#pragma once
// Test ground of flashdesk: a fresh flashdesk context with its folders resolved in the test's
// private home, and byte builders for software files.

#include <cstdint>
#include <string>
#include <vector>

#include "flashdesk/flashdesk_context.h"
#include "tests/support/test_env.h"

namespace fdtest {

class FlashdeskTest : public testenv::ContextTest {
 protected:
  void SetUp() override;
  FlashdeskContext& c() { return *ctx_; }

 private:
  FlashdeskContext* ctx_ = nullptr;
};

// One firmware entry of a software file.
struct Entry {
  int id = 0;
  std::string name = "NAME";
  std::string major = "1", minor = "0";
  int type = 1;
  std::uint8_t start_byte = 0x21;
  std::uint8_t product = 0;  // 0 = the id
  std::vector<std::uint8_t> payload;
};
// Payload of n bytes with a recognisable pattern.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed = 1);
// A software file with a token-form header ("DF.H." ...) or the fixed form; the entries' bytes
// follow the header in order.
std::string token_file(const std::vector<Entry>& entries);
std::string fixed_file(const std::vector<Entry>& entries);

}  // namespace fdtest
