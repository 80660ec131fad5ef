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
    EXPECT_TRUE(has_line(f, devlink::link_message("link_port_lost", {kPort})));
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

// A decoder that stops answering while the load identifies it: no link, the CV that got no answer
// (the type as the decoder type) named with the port, nothing loaded, the version shown only when
// it came, and a type that did not come not taken over.
struct SilentIdentityCase {
  const char* name;
  bool susi;
  long silent_address;
  long named;
  bool type_came;  // the decoder's line shows its name then, without a version
};

class FlashIdentityUnanswered : public FlashFailure, public ::testing::WithParamInterface<SilentIdentityCase> {};

TEST_P(FlashIdentityUnanswered, EndsAbortNamingTheCv) {
  const SilentIdentityCase& c = GetParam();
  if (c.susi) susi_decoder(0);
  else rail_decoder();
  device->silent_reads.insert(c.silent_address);
  common_ctx().Startbyte = 77;
  common_ctx().Decoderfamilie = 99;
  FlashLoader& f = load({pattern_image(512), small_cv_list()}, c.susi);
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  EXPECT_FALSE(f.Link_Established);
  EXPECT_TRUE(has_lines(f, devlink::cv_no_answer_lines(devlink::answer_cv_name(c.named), kPort)));
  const auto& l = f.Display.List1.lines();
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("Version") != std::string::npos; }),
            0);
  if (c.type_came)
    EXPECT_TRUE(has_line(f, DecoderTypeInfo(static_cast<Integer>(device->decoder.type_id)) +
                                (c.susi ? " " + Txt(163) : std::string(" gefunden"))));
  if (c.named == devlink::kDecoderTypeCv) {
    EXPECT_EQ(common_ctx().Startbyte, 77);
    EXPECT_EQ(common_ctx().Decoderfamilie, 99);
  }
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(device->cv_writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Link, FlashIdentityUnanswered,
                         ::testing::Values(SilentIdentityCase{"RailType", false, 30000, 250, false},
                                           SilentIdentityCase{"RailVersion", false, 6, 7, true},
                                           SilentIdentityCase{"SusiType", true, 249, 250, false},
                                           SilentIdentityCase{"SusiSubversion", true, 64, 65, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
