// Seeded, bounded mutation of the KSJ reader: lines of a rich project file are cut, dropped,
// doubled or given hostile values. No input may crash, and every load ends with a consistent model
// (a current loco set whenever there are loco sets). With -DKORVA_SANITIZE=ON the same pass runs
// under AddressSanitizer and UBSan.
#include <gtest/gtest.h>

#include <random>

#include "common/platform/codepage.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"

namespace {

using namespace sounddesk;

class KsjMutation : public sdtest::KsjTest {};

TEST_F(KsjMutation, HostileFilesNeverCrashTheReader) {
  build_rich_project(tmp() + "seed/");
  const std::vector<std::string> seed = textlines::split(cp1252::to_utf8(save_bytes()));
  static const char* const values[] = {"-1", "99999999999", "65536", "32768", "-32769", "\"", "\"/Sample\"",
                                       "\"Func\"", "abc", "", "1.5", "\"LOK\",99,0", "\"SLOTS\",15",
                                       "\"STUFEN\",9", "\"NUMMER\",259", "\"NUMMER\",-5", "\"SAMPLE\",63,256"};
  std::mt19937 rng(20261213);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  c().frm_sample_fehlen = [](const std::vector<std::string>&) {};
  c().frm_sel_set = [](const std::vector<Integer>& choices) { return choices.back(); };
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> lines = seed;
    for (int m = 0; m < 1 + static_cast<int>(pick(6)); ++m) {
      const std::size_t at = pick(lines.size());
      switch (pick(4)) {
        case 0: lines[at] = values[pick(std::size(values))]; break;
        case 1: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 2: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[pick(lines.size())]); break;
        default: lines.resize(at + 1); break;
      }
      if (lines.empty()) lines.push_back("\"CV\"");
    }
    dialogs().clear();
    dialogs().on_unexpected = [](const std::string&) {};  // Data Error and Version messages
    ASSERT_TRUE(load_text(textlines::join_crlf(lines), "m.ksj")) << round;
    if (project().Loksets.Count() > 0) { EXPECT_NE(c().AktLokset, nullptr) << round; }
  }
}

}  // namespace
