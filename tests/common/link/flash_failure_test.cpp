// A device that dies or whose port goes away in the middle of a load: the run ends "Abort", says
// why and what it did, and never looks like a finished job.

#include "common/cv/mod_decodertypen.h"
#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "tests/common/link/flash_fixture.h"

namespace {

using namespace flashtest;
using devlink::FlashLoader;
using CutFrame = devsim::LoadingDevice::CutFrame;

class FlashFailure : public FlashTest {
 protected:
  FlashLoader& load(const PackagePlan& plan, bool susi) {
    loader_ = std::make_unique<FlashLoader>(project);
    start_members(*loader_, write_package(plan), susi);
    t0 = now();
    EXPECT_TRUE(loader_->Form_Activate());
    EXPECT_FALSE(loader_->Flash_Gestartet);
    return *loader_;
  }
  // Ends as a failed run: caption, last line, labels and button all say so.
  static void expect_failed_end(const FlashLoader& f) {
    EXPECT_EQ(f.Display.Caption, "Abort");
    EXPECT_EQ(last_line(f), "Abbruch");
    EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
    EXPECT_EQ(f.Display.cmd_ende_Color, 0xFF0000u);
    EXPECT_FALSE(f.MSComm1.PortOpen());
  }
  std::int64_t t0 = 0;
  std::unique_ptr<FlashLoader> loader_;
};

// CV 1, 29 and 30 and 101 go to the decoder, each twice; the device dies after four write frames,
// so CV 1 and CV 29 are written and CV 30 is the one that fails.
struct DeadCvCase {
  const char* name;
  bool susi;
  bool vanish;
};

class FlashDeadCvPass : public FlashFailure, public ::testing::WithParamInterface<DeadCvCase> {};

TEST_P(FlashDeadCvPass, EndsAbortNamingTheCvAndTheCountWritten) {
  const DeadCvCase& c = GetParam();
  if (c.susi) susi_decoder(0);
  else rail_decoder();
  device->cut = {CutFrame::CvWrite, c.susi ? 2 : 4, c.vanish};
  FlashLoader& f = load({pattern_image(512), small_cv_list()}, c.susi);
  expect_failed_end(f);
  EXPECT_EQ(device->decoder.read_cv(1), 3);
  EXPECT_EQ(device->decoder.read_cv(29), 6);
  EXPECT_NE(device->decoder.read_cv(30), 41);
  if (c.vanish) {
    EXPECT_TRUE(has_lines(f, devlink::with_cvs_written({devlink::link_message("link_port_lost", {kPort})}, 2)));
  } else {
    EXPECT_TRUE(has_lines(f, devlink::cv_write_no_answer_lines("30", kPort, 2)));
    // The write of CV 30 was tried as often as a SUSI write, then the pass stopped.
    const Bytes frame = c.susi ? devlink::susi_write_frame(29, 41, common_ctx().CRC_Mode)
                               : devlink::rail_write_frame(29, 41, common_ctx().CRC_Mode);
    EXPECT_EQ(occurrences(device->received(), frame), FlashLoader::kWriteTries);
  }
  EXPECT_EQ(occurrences(device->received(), c.susi ? devlink::susi_write_frame(100, 200, common_ctx().CRC_Mode)
                                                   : devlink::rail_write_frame(100, 200, common_ctx().CRC_Mode)),
            0);
  EXPECT_LT(now() - t0, 60000);
}

INSTANTIATE_TEST_SUITE_P(Link, FlashDeadCvPass,
                         ::testing::Values(DeadCvCase{"RailSilent", false, false}, DeadCvCase{"RailGone", false, true},
                                           DeadCvCase{"SusiSilent", true, false}, DeadCvCase{"SusiGone", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashFailure, RailCvOnlyPassOfADeadDeviceIsNoSuccess) {
  rail_decoder();
  device->cut = {CutFrame::CvWrite, 4, false};
  loader_ = std::make_unique<FlashLoader>(project);
  start_members(*loader_, write_package({pattern_image(512), small_cv_list()}), false);
  loader_->nur_cv = true;
  ASSERT_TRUE(loader_->Form_Activate());
  expect_failed_end(*loader_);
  EXPECT_TRUE(has_lines(*loader_, devlink::cv_write_no_answer_lines("30", kPort, 2)));
  EXPECT_EQ(device->erases, 0);
}

// A decoder whose type does not come while the load identifies it: no link, the type's CV named as
// the decoder type with the port, nothing loaded, and the type not taken over.
struct SilentTypeCase {
  const char* name;
  bool susi;
  long silent_address;
};

class FlashTypeUnanswered : public FlashFailure, public ::testing::WithParamInterface<SilentTypeCase> {};

TEST_P(FlashTypeUnanswered, EndsAbortNamingTheCv) {
  const SilentTypeCase& c = GetParam();
  if (c.susi) susi_decoder(0);
  else rail_decoder();
  device->silent_reads.insert(c.silent_address);
  common_ctx().Startbyte = 77;
  common_ctx().Decoderfamilie = 99;
  FlashLoader& f = load({pattern_image(512), small_cv_list()}, c.susi);
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  EXPECT_FALSE(f.Link_Established);
  EXPECT_TRUE(has_lines(f, devlink::cv_no_answer_lines(devlink::answer_cv_name(devlink::kDecoderTypeCv), kPort)));
  const auto& l = f.Display.List1.lines();
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("Version") != std::string::npos; }),
            0);
  EXPECT_EQ(common_ctx().Startbyte, 77);
  EXPECT_EQ(common_ctx().Decoderfamilie, 99);
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(device->cv_writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Link, FlashTypeUnanswered,
                         ::testing::Values(SilentTypeCase{"Rails", false, 30000}, SilentTypeCase{"Susi", true, 249}),
                         [](const auto& info) { return std::string(info.param.name); });

// A version that does not come after the type did is left out of the decoder's line (no 256, no 0
// that was never read), and the load goes on.
class FlashVersionUnanswered : public FlashFailure, public ::testing::WithParamInterface<bool> {};

TEST_P(FlashVersionUnanswered, IsLeftOutAndTheLoadGoesOn) {
  const bool susi = GetParam();
  if (susi) susi_decoder(0);
  else rail_decoder();
  device->silent_reads.insert(susi ? 64 : 6);  // CV 65 over SUSI, CV 7 on the rails
  FlashLoader& f = load({pattern_image(512), small_cv_list()}, susi);
  EXPECT_EQ(f.Display.Caption, "Ready");
  EXPECT_TRUE(f.Link_Established);
  EXPECT_TRUE(has_line(f, DecoderTypeInfo(static_cast<Integer>(device->decoder.type_id)) +
                              (susi ? " " + Txt(163) : std::string(" gefunden"))));
  const auto& l = f.Display.List1.lines();
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("Version") != std::string::npos; }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Link, FlashVersionUnanswered, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Susi" : "Rails"); });

// The port goes away during the SUSI pages: the run ends within seconds, not after the retry
// schedule, and the bar stays where it stopped.
TEST_F(FlashFailure, SusiPortLostDuringThePagesEndsAtOnce) {
  susi_decoder(0);
  device->cut = {CutFrame::Page, 3, true};
  FlashLoader& f = load({pattern_image(10 * 256), small_cv_list()}, true);
  expect_failed_end(f);
  EXPECT_TRUE(has_line(f, devlink::link_message("link_port_lost", {kPort})));
  EXPECT_LT(now() - t0, 15000);
  EXPECT_LT(f.Display.Progress_Value, f.Display.Progress_Max);
  EXPECT_TRUE(device->cv_writes.empty());
}

// A device that stays on the port but stops answering keeps the retry schedule; every retry is
// shown from the first, and the bar stays where it stopped.
TEST_F(FlashFailure, SusiSilentDeviceShowsEveryRetry) {
  susi_decoder(0);
  device->cut = {CutFrame::Page, 20, false};
  FlashLoader& f = load({pattern_image(40 * 256), small_cv_list()}, true);
  expect_failed_end(f);
  for (int n : {1, 2, 16, 31})
    EXPECT_TRUE(has_line(f, devlink::link_message("link_no_answer_try", {std::to_string(n), "31"}))) << n;
  EXPECT_FALSE(has_line(f, devlink::link_message("link_no_answer_try", {"32", "31"})));
  EXPECT_GE(now() - t0, 31 * 4000);
  EXPECT_LT(f.Display.Progress_Value, f.Display.Progress_Max);
  EXPECT_EQ(common_ctx().Comport, kPort);
}

}  // namespace
