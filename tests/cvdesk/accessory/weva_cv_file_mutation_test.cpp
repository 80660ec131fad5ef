// Seeded, bounded mutation of the accessory CV list reader: seeds are lists our writer made. No
// input may crash or take long, the image keeps its CVs, and every CV still holds a byte.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <random>

#include "common/platform/safe_file.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/weva_cv_file.h"

namespace {

// Applies one to six random edits to a seed list: flip one bit, replace a character with one of
// pieces, insert a run of 1 to 12 copies of one piece, cut the string at a position, or copy up to
// 39 characters in place. pieces is a brace-initialised char array with no terminator, so sizeof
// gives 13 usable entries. The !s.empty() check keeps pick(s.size()) from drawing with n = 0.
std::string mutate_list(std::mt19937& rng, std::string s) {
  static const char pieces[] = {';', ',', '\r', '\n', '-', '.', ' ', '9', '0', 'e', '&', 'H', '5'};
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int rounds = 1 + static_cast<int>(pick(6));
  for (int r = 0; r < rounds && !s.empty(); ++r) {
    const std::size_t at = pick(s.size());
    switch (pick(5)) {
      case 0:
        s[at] = static_cast<char>(s[at] ^ (1 << pick(8)));
        break;
      case 1:
        s[at] = pieces[pick(sizeof pieces)];
        break;
      case 2:
        s.insert(at, std::string(1 + pick(12), pieces[pick(sizeof pieces)]));
        break;
      case 3:
        s.resize(at);
        break;
      default:
        s.insert(at, s.substr(at, pick(40)));
        break;
    }
  }
  return s;
}

// The fixed seed 2718 makes the 200 inputs the same on every run, and i % 3 rotates through the
// three seeds. Each load must finish within two seconds and keep all 182 CVs, each in 0 to 255.
TEST(WevaCvFileMutation, EveryInputLeavesAByteInEachCv) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("m.csv").toStdString();
  cls_Weva changed;
  changed.CV().set_Wert(29, 8);
  changed.CV().set_Wert(288, 255);
  const std::string seeds[] = {Weva_CV_List_Text(cls_Weva()), Weva_CV_List_Text(changed), "33;10\r\n1;7\r\n"};
  std::mt19937 rng(2718);
  for (int i = 0; i < 200; ++i) {
    const std::string input = mutate_list(rng, seeds[i % 3]);
    ASSERT_TRUE(safe_file::write_all(path, input));
    cls_Weva w;
    const auto start = std::chrono::steady_clock::now();
    const Weva_Load_Result r = Load_CV_File(w, path);
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << i;
    EXPECT_TRUE(r.opened);
    ASSERT_EQ(w.CV().Count(), 182) << i;
    for (const auto& c : w.CV().NewEnum()) ASSERT_TRUE(c->Wert >= 0 && c->Wert <= 255) << i << " CV " << c->Num;
  }
}

}  // namespace
