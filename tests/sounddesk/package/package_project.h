#pragma once
// Test ground of sounddesk's package writer: a project folder in the test's temporary folder,
// samples made from generated WAV files, a run of the writer that keeps its Response lines and
// Progress values, and readers of the bytes it wrote (big-endian fields, as the format has them).

#include <cstdint>
#include <string>
#include <vector>

#include "sounddesk/package/cls_ksq_file.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sdtest {

struct Package_Run {
  bool failed = true;
  std::vector<std::string> lines;
  std::vector<float> progress;
  std::vector<std::uint8_t> file;
  bool said(const std::string& line) const;
};

class PackageTest : public SounddeskTest {
 protected:
  void SetUp() override;

  std::string prj() { return c().Prj_Dir; }
  std::string package_path() const { return tmp() + "out.ksq"; }

  // Sample n of type art from a WAV file written into the project folder: 16-bit points (or
  // 8-bit bytes when bits is 8) at rate code 1..3. Loop over the whole sample; ID n.
  sounddesk::Sample_Rec& add_wav(Integer n, Integer art, Integer rate_code, const std::vector<int>& points, int bits = 16);
  // A project of every kind of record: samples of 8 and 16 bits at 11, 22 and 44 kHz with loops
  // and events, steam sets 0 and 2 (set 1 unused), diesel sets of 10 and 12 steps, a switch-gear
  // set, steam, diesel and CV loco sets, three scripts, every name table and documentation.
  void rich_project();

  Package_Run write(Long flash_type, bool cv_only = false);

  static long long be(const std::vector<std::uint8_t>& f, long long at, int width);
  static long long le24(const std::vector<std::uint8_t>& f, long long at);
};

// The library's own one-call conversion to half the rate at its best quality, cut to 8 bits.
std::vector<std::uint8_t> reference_halved_8bit(const std::vector<int>& points);

// Points of a sine-like test signal.
std::vector<int> test_signal(int n, int amplitude, int seed);

}  // namespace sdtest
