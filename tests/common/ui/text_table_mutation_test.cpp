// Seeded, bounded mutation of the two readers of the text table's "Export.txt" (the blocks and the
// comma-separated records): flipped bytes, quotes, commas and line ends put in or taken out, cuts
// (also between a CR and its LF). No input may crash or read past its end; an import never applies
// more rows than it read, and a mutated file never reports more than the 541 rows. Built with
// -DKORVA_SANITIZE=ON, the same pass runs under AddressSanitizer and UBSan.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "common/ui/text_table.h"
#include "common/ui/text_table_file.h"
#include "tests/support/test_env.h"

namespace text_table_mutation_test {

std::string mutate(const std::string& seed, std::mt19937& rng) {
  std::string b = seed;
  const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  static const char special[] = {'"', ',', '\r', '\n', '\0', '\xFF', '1', ' '};
  const int rounds = 1 + static_cast<int>(pick(4));
  for (int r = 0; r < rounds && !b.empty(); ++r) {
    const std::size_t at = pick(b.size());
    switch (pick(6)) {
      case 0: b[at] = static_cast<char>(b[at] ^ (1 << pick(8))); break;
      case 1: b[at] = special[pick(sizeof special)]; break;
      case 2: b.insert(at, 1, special[pick(sizeof special)]); break;
      case 3: b.erase(at, 1 + pick(8)); break;
      case 4:
        // A cut between a line's CR and its LF: the last line ends the file without its LF.
        if (const std::size_t cr = b.find('\r', at); cr != std::string::npos) b.resize(cr + 1);
        break;
      default: b.resize(at); break;
    }
  }
  return b;
}

class TextTableMutation : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    set_Strings(12, 1, "a,b,\"c\"");
  }
};

TEST_F(TextTableMutation, BothReadersTakeEveryMutatedFile) {
  struct Form {
    const char* name;
    std::function<std::string()> write;
    std::function<text_table_file::Import_Result(std::string_view)> read;
  } forms[] = {
      {"blocks", text_table_file::Export_Bytes, text_table_file::Import_Bytes},
      {"records", text_table_file::Export_Records_Bytes, text_table_file::Import_Records_Bytes},
  };
  for (const Form& f : forms) {
    const std::string seed = f.write();
    std::mt19937 rng(20260514);
    for (int i = 0; i < 300; ++i) {
      const std::string file = mutate(seed, rng);
      const auto r = f.read(file);
      EXPECT_LE(r.rows, kTextRows) << f.name << " input " << i;
      EXPECT_EQ(r.ok, r.rows == kTextRows) << f.name << " input " << i;
      f.read(seed);  // each input starts from the same table
    }
  }
}

}  // namespace text_table_mutation_test
