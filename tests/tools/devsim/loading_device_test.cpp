// The loading frames of the simulated decoder, fed byte for byte and answered through a sink.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link/check_byte.h"
#include "tools/devsim/loading_device.h"

namespace {

using devsim::Bytes;
using devsim::LoadingDevice;
using Mode = devsim::UpdateDevice::Mode;

// The range is inclusive at both ends. rail_page passes 259, the last index of its 260-byte frame
// before the check is appended. The seed and mode are passed as given.
std::uint8_t check(const Bytes& f, std::size_t from, std::size_t to, std::uint8_t seed, std::uint8_t mode) {
  return devlink::check_over(f, from, to, seed, mode);
}

// Bytes start + 3i, wrapping: data256(9) has 9, 12, 15, ….
Bytes data256(std::uint8_t start) {
  Bytes d(256);
  for (int i = 0; i < 256; ++i) d[i] = static_cast<std::uint8_t>(start + i * 3);
  return d;
}

// 03/05 55 hi lo data check; crc_form picks the check as the version above 0 wants it.
Bytes rail_page(std::uint8_t first, long page, const Bytes& d, bool crc_check) {
  // Page in two bytes, high first: page 3 is 00 03, page 300 is 01 2C.
  Bytes f{first, 0x55, static_cast<std::uint8_t>(page >> 8), static_cast<std::uint8_t>(page & 0xFF)};
  f.insert(f.end(), d.begin(), d.end());
  // The CRC form covers the page bytes and the data (indices 2–259) with seed 0x55. The XOR form
  // covers only the data (4–259) with seed 0.
  f.push_back(crc_check ? check(f, 2, 259, 0x55, 1) : check(f, 4, 259, 0, 0));
  return f;
}

Bytes susi(std::uint8_t answer_bytes, std::uint8_t cmd, Bytes body) {
  // Byte 4 is 0 only for command 7. The check covers the command byte and the body.
  Bytes f{0, 0, 0, answer_bytes, static_cast<std::uint8_t>(cmd == 7 ? 0 : 1), cmd};
  f.insert(f.end(), body.begin(), body.end());
  f.push_back(check(f, 5, f.size() - 1, 0, 1));
  return f;
}

class Loading : public ::testing::Test {
 protected:
  // Answers from the device are gathered into out along with their last delay. The second callback
  // is a no-op.
  void SetUp() override {
    d.attach([this](Bytes b, int delay) {
      out.insert(out.end(), b.begin(), b.end());
      last_delay = delay;
    }, [] {});
    d.decoder.set_manufacturer(13);
  }
  // out is cleared first, so each call returns only this input's answer.
  Bytes feed(const Bytes& b) {
    out.clear();
    d.receive(b);
    return out;
  }
  LoadingDevice d;
  Bytes out;
  int last_delay = -1;
};

struct RailPageCase {
  const char* name;
  int version;
  std::uint8_t first;
  bool crc_check;
  bool corrupt;
  std::uint8_t answer;
};

class RailPages : public Loading, public ::testing::WithParamInterface<RailPageCase> {};

TEST_P(RailPages, StoredOnlyInTheFormOfTheVersion) {
  const RailPageCase& c = GetParam();
  d.decoder.protocol_version = c.version;
  d.set_mode(Mode::Update);
  Bytes page = rail_page(c.first, 3, data256(9), c.crc_check);
  if (c.corrupt) page[100] ^= 0x10;
  EXPECT_EQ(feed(page), Bytes{c.answer});
  bool stored = c.answer == 0x08;
  // Byte 5 of page 3 sits at 3 × 256 + 5 = 773. A flash byte never written reads 0xFF.
  EXPECT_EQ(d.decoder.read_flash(3 * 256 + 5), stored ? data256(9)[5] : 0xFF);
  // Every frame for the page is counted, refused ones too.
  EXPECT_EQ(d.page_frames[3], 1);
}

INSTANTIATE_TEST_SUITE_P(Devsim, RailPages,
                         ::testing::Values(RailPageCase{"XorOnVersion0", 0, 0x03, false, false, 0x08},
                                           RailPageCase{"XorCorrupt", 0, 0x03, false, true, 0x09},
                                           RailPageCase{"CrcFormOnVersion0", 0, 0x05, true, false, 0x09},
                                           RailPageCase{"CrcOnVersion1", 1, 0x05, true, false, 0x08},
                                           RailPageCase{"CrcCorrupt", 1, 0x05, true, true, 0x09},
                                           RailPageCase{"XorFormOnVersion1", 1, 0x03, false, false, 0x09}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, RailEraseAnswersAfterItsDelayAndFFBetweenFramesIsIgnored) {
  d.set_mode(Mode::Update);
  d.erase_delay_ms = 700;
  d.decoder.write_flash(10, 1);
  // The erase frame is answered 0x08 with the 700 ms delay and sets the flash byte written before
  // back to 0xFF.
  EXPECT_EQ(feed({0x03, 0x55, 0xFF, 0xFF}), Bytes{0x08});
  EXPECT_EQ(last_delay, 700);
  EXPECT_EQ(d.decoder.read_flash(10), 0xFF);
  EXPECT_EQ(d.erases, 1);
  // Sixteen 0xFF bytes between frames get no answer and do not upset the next frame.
  EXPECT_TRUE(feed(Bytes(16, 0xFF)).empty());
  EXPECT_EQ(feed(rail_page(0x03, 0, data256(1), false)), Bytes{0x08});
}

TEST_F(Loading, ReadBackComparesWithTheFlash) {
  d.set_mode(Mode::Update);
  feed(rail_page(0x03, 2, data256(4), false));
  // A read-back frame starts with 0x08 and uses seed 0x55 with mode 0 over indices 2–259. Data
  // equal to the flash answers 0x08, other data 0x09.
  Bytes back = rail_page(0x08, 2, data256(4), false);
  back.back() = check(back, 2, 259, 0x55, 0);
  EXPECT_EQ(feed(back), Bytes{0x08});
  Bytes other = rail_page(0x08, 2, data256(5), false);
  other.back() = check(other, 2, 259, 0x55, 0);
  EXPECT_EQ(feed(other), Bytes{0x09});
}

struct WriteCase {
  const char* name;
  int version;
  Bytes frame;
  bool stored;
};

class RailWrites : public Loading, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RailWrites, FormOfTheVersionIsStored) {
  d.decoder.protocol_version = GetParam().version;
  d.set_mode(Mode::Update);
  Bytes answer = feed(GetParam().frame);
  // A stored write is answered 0x1C. A frame of the wrong form gets no answer and leaves CV 29 at
  // 0.
  EXPECT_EQ(answer, GetParam().stored ? Bytes{0x1C} : Bytes{});
  EXPECT_EQ(d.decoder.read_cv(29), GetParam().stored ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Devsim, RailWrites,
                         ::testing::Values(WriteCase{"XorOnVersion0", 0, {0x02, 0xAA, 0x00, 0x1C, 0x05}, true},
                                           WriteCase{"CrcFormOnVersion0", 0, {0x06, 0xAA, 0x00, 0x1C, 0x00, 0x05}, false},
                                           WriteCase{"XorFormOnVersion1", 1, {0x02, 0xAA, 0x00, 0x1C, 0x05}, false},
                                           WriteCase{"BadCrcOnVersion1", 1, {0x06, 0xAA, 0x00, 0x1C, 0x00, 0x05}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, RailCrcWriteOnVersion1) {
  d.decoder.protocol_version = 1;
  d.set_mode(Mode::Update);
  Bytes covered{0x00, 0x1C, 0x05};
  // In the CRC form the check comes before the value but covers the address bytes and the value.
  EXPECT_EQ(feed({0x06, 0xAA, 0x00, 0x1C, check(covered, 0, 2, 0, 1), 0x05}), Bytes{0x1C});
  EXPECT_EQ(d.decoder.read_cv(29), 5);
}

TEST_F(Loading, SusiFrames) {
  d.set_mode(Mode::Susi);
  // cv[41] is CV 42; the read below asks for address 41.
  d.decoder.cv[41] = 0x2A;  // CV 42
  EXPECT_EQ(feed(susi(2, 1, {0, 0, 0, 0x00, 41})), (Bytes{0x06, 0x2A, 0x5D}));
  // Address 0 is CV 1, set to 3 and acknowledged with 0x06.
  EXPECT_EQ(feed(susi(0, 2, {0, 0, 0, 0x00, 0x00, 0x03})), Bytes{0x06});
  EXPECT_EQ(d.decoder.read_cv(1), 3);
  // The page body is built by dropping the check, appending 256 data bytes and computing the check
  // again over the whole frame.
  Bytes page = susi(0, 5, {0xFF, 0x00, 0x01, 0x2C, 0x00});
  page.pop_back();
  Bytes d9 = data256(9);
  page.insert(page.end(), d9.begin(), d9.end());
  page.push_back(check(page, 5, page.size() - 1, 0, 1));
  EXPECT_EQ(feed(page), Bytes{0x06});
  // Page 300, byte 7 is flash address 300 × 256 + 7 = 76807.
  EXPECT_EQ(d.decoder.read_flash(300 * 256 + 7), d9[7]);
  EXPECT_EQ(feed(susi(4, 6, {})).size(), 5u);
  EXPECT_EQ(feed(susi(0, 7, {0x55, 0xAA, 0x02})), Bytes{0x06});
  // Command 7 records its last body byte as a close code.
  EXPECT_EQ(d.close_codes, (std::vector<int>{2}));
  Bytes bad = susi(0, 2, {0, 0, 0, 0x00, 0x00, 0x09});
  bad.back() ^= 1;
  // A bad check is refused with 0x15 and leaves CV 1 unchanged.
  EXPECT_EQ(feed(bad), Bytes{0x15});
  EXPECT_EQ(d.decoder.read_cv(1), 3);
  EXPECT_EQ(feed(susi(0, 4, {0x55, 0xAA})), Bytes{0x06});
  EXPECT_EQ(d.decoder.read_flash(300 * 256 + 7), 0xFF);
}

TEST_F(Loading, FaultsByPageAndAddress) {
  d.set_mode(Mode::Susi);
  // Page 1 is refused twice and then stored; writes to address 5 (CV 6) get no answer and are not
  // stored. The first read of address 41 returns 7, later reads the real CV 42.
  d.reject_page[1] = 2;
  d.nack_write.insert(5);
  d.misread[41] = {7};
  auto page1 = [] {
    Bytes p = susi(0, 5, {0xFF, 0x00, 0x00, 0x01, 0x00});
    p.pop_back();
    p.insert(p.end(), 256, 0x11);
    p.push_back(check(p, 5, p.size() - 1, 0, 1));
    return p;
  }();
  EXPECT_EQ(feed(page1), Bytes{0x15});
  EXPECT_EQ(feed(page1), Bytes{0x15});
  EXPECT_EQ(feed(page1), Bytes{0x06});
  EXPECT_TRUE(feed(susi(0, 2, {0, 0, 0, 0x00, 0x05, 0x03})).empty());
  EXPECT_EQ(d.decoder.read_cv(6), 0);
  EXPECT_EQ(feed(susi(2, 1, {0, 0, 0, 0x00, 41}))[1], 7);
  EXPECT_EQ(feed(susi(2, 1, {0, 0, 0, 0x00, 41}))[1], d.decoder.read_cv(42));
}

TEST_F(Loading, PagesAfterTheLinkDiedGetNoAnswer) {
  d.set_mode(Mode::Update);
  d.no_answer_from_page = 2;
  EXPECT_EQ(feed(rail_page(0x03, 1, data256(1), false)), Bytes{0x08});
  EXPECT_TRUE(feed(rail_page(0x03, 2, data256(1), false)).empty());
  EXPECT_TRUE(feed(rail_page(0x03, 1, data256(1), false)).empty());
}

}  // namespace

// One answer goes by the names of both windows' fault tables: each name counts it, a fault of
// either name hits it.
TEST_F(Loading, AnswersCountUnderEachOfTheirKindNames) {
  // drop("susi_read", 2) drops the second read's answer only.
  d.set_mode(Mode::Susi);
  d.decoder.cv[41] = 0x2A;
  d.add_fault(devsim::Fault::drop("susi_read", 2));
  EXPECT_EQ(feed(susi(2, 1, {0, 0, 0, 0x00, 41}))[1], 0x2A);
  EXPECT_TRUE(feed(susi(2, 1, {0, 0, 0, 0x00, 41})).empty());
  EXPECT_EQ(feed(susi(2, 1, {0, 0, 0, 0x00, 41}))[1], 0x2A);
  EXPECT_EQ(feed(susi(0, 2, {0, 0, 0, 0x00, 0x00, 0x03})), Bytes{0x06});
  // The dropped answer still counts. Three reads count under both "susi" and "susi_read", and one
  // write under both "cvwrite" and "susi_write".
  EXPECT_EQ(d.answers("susi"), 3);
  EXPECT_EQ(d.answers("susi_read"), 3);
  EXPECT_EQ(d.answers("cvwrite"), 1);
  EXPECT_EQ(d.answers("susi_write"), 1);
  EXPECT_EQ(d.answers("write"), 0);
  // Writes are recorded by address, so address 0 with value 3 stands for CV 1.
  EXPECT_EQ(d.writes, (std::vector<std::pair<long, std::uint8_t>>{{0, 3}}));
  EXPECT_EQ(d.cv_writes, (std::vector<std::pair<long, int>>{{0, 3}}));
}

namespace {

// One way for the device to die: after which kind of frame, whether its port vanishes, which mode,
// and a frame of that kind.
struct CutCase {
  const char* name;
  devsim::LoadingDevice::CutFrame frame;
  bool vanish;
  Mode mode;
  Bytes counted;  // a frame of the counted kind, answered while the device lives
};

// Like Loading, but the second callback counts how often the port vanished.
class LoadingCut : public ::testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override {
    d.attach([this](Bytes b, int) { out.insert(out.end(), b.begin(), b.end()); }, [this] { ++vanished; });
    d.decoder.set_manufacturer(13);
  }
  Bytes feed(const Bytes& b) {
    out.clear();
    d.receive(b);
    return out;
  }
  LoadingDevice d;
  Bytes out;
  int vanished = 0;
};

// The n-th frame of the kind is still answered; the frame after it, of any kind, finds the
// device dead: nothing answered, nothing stored, and the port gone where it vanishes.
TEST_P(LoadingCut, DeviceDiesAfterTheNthFrameOfItsKind) {
  const CutCase& c = GetParam();
  d.set_mode(c.mode);
  d.cut.frame = c.frame;
  d.cut.after = 3;
  d.cut.vanish = c.vanish;
  // other_write writes 7 to address 9, which is CV 10. SUSI mode has no other page frame to offer.
  const Bytes other_write = c.mode == Mode::Susi ? susi(0, 2, {0, 0, 0, 0x00, 0x09, 0x07}) : Bytes{0x02, 0xAA, 0x00, 0x09, 0x07};
  const Bytes other_page = c.mode == Mode::Susi ? Bytes{} : rail_page(0x03, 1, data256(1), false);
  // Frames of other kinds do not count.
  if (c.frame != devsim::LoadingDevice::CutFrame::CvWrite) {
    EXPECT_FALSE(feed(other_write).empty());
  }
  if (c.frame != devsim::LoadingDevice::CutFrame::Page && !other_page.empty()) {
    EXPECT_FALSE(feed(other_page).empty());
  }
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(feed(c.counted).empty()) << "frame " << i;
  EXPECT_EQ(d.cut_frames(), 3);
  EXPECT_EQ(vanished, 0);
  // Setting CV 10 to 0 first lets the next check show that the write of 7 was not stored.
  d.decoder.write_cv(10, 0);
  EXPECT_TRUE(feed(other_write).empty());
  EXPECT_EQ(d.decoder.read_cv(10), 0);
  EXPECT_EQ(vanished, c.vanish ? 1 : 0);
  EXPECT_TRUE(feed(c.counted).empty());
  EXPECT_EQ(d.cut_frames(), 3);
}

// After none: already the first frame of the kind finds the device dead.
TEST_P(LoadingCut, AfterNoFrameTheFirstOfItsKindFindsItDead) {
  const CutCase& c = GetParam();
  d.set_mode(c.mode);
  // Aggregate order: the frame kind, the count after which the device dies, then whether the port
  // vanishes.
  d.cut = {c.frame, 0, c.vanish};
  EXPECT_TRUE(feed(c.counted).empty());
  EXPECT_EQ(vanished, c.vanish ? 1 : 0);
}

using CutFrame = devsim::LoadingDevice::CutFrame;
// Each frame kind is tested in both modes where it exists, and with stop and vanish mixed.
INSTANTIATE_TEST_SUITE_P(
    Devsim, LoadingCut,
    ::testing::Values(CutCase{"RailWriteStops", CutFrame::CvWrite, false, Mode::Update, {0x02, 0xAA, 0x00, 0x04, 0x05}},
                      CutCase{"RailWriteVanishes", CutFrame::CvWrite, true, Mode::Update, {0x02, 0xAA, 0x00, 0x04, 0x05}},
                      CutCase{"RailReadStops", CutFrame::CvRead, false, Mode::Update, {0x01, 0x00, 0x04}},
                      CutCase{"RailPageVanishes", CutFrame::Page, true, Mode::Update, rail_page(0x03, 2, data256(3), false)},
                      CutCase{"SusiWriteStops", CutFrame::CvWrite, false, Mode::Susi, susi(0, 2, {0, 0, 0, 0x00, 0x04, 0x05})},
                      CutCase{"SusiReadVanishes", CutFrame::CvRead, true, Mode::Susi, susi(2, 1, {0, 0, 0, 0x00, 41})},
                      CutCase{"RailSetFrameStops", CutFrame::SetFrame, false, Mode::Update, {0x09, 0x08, 0x00, 0x00, 0x04}},
                      CutCase{"RailSetFrameVanishes", CutFrame::SetFrame, true, Mode::Update, {0x09, 0x04, 0x00, 0x03, 0x5D}},
                      CutCase{"SusiPageStops", CutFrame::Page, false, Mode::Susi,
                              [] {
                                Bytes p = susi(0, 5, {0xFF, 0x00, 0x00, 0x01, 0x00});
                                p.pop_back();
                                p.insert(p.end(), 256, 0x11);
                                p.push_back(check(p, 5, p.size() - 1, 0, 1));
                                return p;
                              }()}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

// The program's options name each frame kind; other options are none of them.
TEST(LoadingCutOption, NamesTheFrameKindAndWhetherThePortGoes) {
  struct Case {
    const char* option;
    std::optional<CutFrame> frame;
    bool vanish;
  };
  for (const Case& k : {Case{"--stop-after-set-frame", CutFrame::SetFrame, false},
                        Case{"--vanish-after-set-frame", CutFrame::SetFrame, true},
                        Case{"--stop-after-cv-write", CutFrame::CvWrite, false},
                        Case{"--vanish-after-cv-read", CutFrame::CvRead, true},
                        Case{"--vanish-after-page", CutFrame::Page, true},
                        Case{"--vanish-after-block", std::nullopt, true}, Case{"--set-frame", std::nullopt, false}}) {
    // vanish starts opposite to the expected value, so the check proves cut_option set it. For
    // options naming no frame kind, vanish is not checked.
    bool vanish = !k.vanish;
    EXPECT_EQ(LoadingDevice::cut_option(k.option, &vanish), k.frame) << k.option;
    if (k.frame) {
      EXPECT_EQ(vanish, k.vanish) << k.option;
    }
  }
}

}  // namespace
