// A device that dies or whose port goes away in the middle of a load: the run ends "Abort", says
// why and what it did, and never looks like a finished job.

#include <iterator>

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

// What the loading window showed at each change, at its virtual time.
struct LoaderScreens {
  struct Screen {
    std::int64_t at;
    std::string look;
  };
  std::vector<Screen> screens;
  void attach(devlink::FlashDisplay& d) {
    d.on_change = [this, &d] {
      const std::string look = d.Caption + "|" + d.Lab_FS + "|" + d.lab_3 + "|" + d.lab_speed + "|" + d.lab_restzeit +
                               "|" + std::to_string(d.Progress_Value) + "/" + std::to_string(d.Progress_Max) + "|" +
                               std::to_string(d.List1.size()) + "|" + d.cmd_ende_Caption;
      if (screens.empty() || screens.back().look != look) screens.push_back({ticks::now_ms(), look});
    };
  }
  // The longest stretch from started to ended in which the window did not change.
  std::int64_t longest_still(std::int64_t started, std::int64_t ended) const {
    std::int64_t last = started, longest = 0;
    for (const Screen& s : screens) {
      longest = std::max(longest, s.at - last);
      last = s.at;
    }
    return std::max(longest, ended - last);
  }
};

// While the load waits on a silent decoder, each try that got no answer shows in the list, so the
// window never stands still for more than 3 s; the run ends as it always has, as long after the fault
// as it always did.
struct SilentLoadCase {
  const char* name;
  bool susi;
  std::function<void(devsim::LoadingDevice&)> fault;  // without a cut the decoder is silent from the start
  std::function<std::vector<std::string>()> tries;    // the try lines, in their order
  std::function<std::vector<std::string>(const std::string& port)> end;  // lines the list ends with
  std::int64_t fault_to_end;  // ms of virtual time, as the load has always taken
};

class FlashSilentDecoder : public FlashFailure, public ::testing::WithParamInterface<SilentLoadCase> {};

TEST_P(FlashSilentDecoder, ShowsEachTryAndEndsAsBefore) {
  const SilentLoadCase& k = GetParam();
  if (k.susi) susi_decoder(0);
  else rail_decoder();
  k.fault(*device);
  loader_ = std::make_unique<FlashLoader>(project);
  LoaderScreens shown;
  shown.attach(loader_->Display);
  std::int64_t fault_at = -1;
  device->on_receive = [&](const devsim::Bytes&) {
    if (fault_at < 0 && device->cut_taken()) fault_at = now();
  };
  start_members(*loader_, write_package({pattern_image(512), small_cv_list()}), k.susi);
  const std::int64_t started = now();
  ASSERT_TRUE(loader_->Form_Activate());
  const std::int64_t ended = now();
  device->on_receive = nullptr;
  if (device->cut.after < 0) fault_at = started;

  EXPECT_EQ(loader_->Display.Caption, "Abort");
  EXPECT_EQ(loader_->Display.Lab_FS, "Abbruch");
  const auto& l = loader_->Display.List1.lines();
  const std::vector<std::string> end = k.end(kPort);
  ASSERT_GE(l.size(), end.size());
  EXPECT_EQ(std::vector<std::string>(l.end() - static_cast<long>(end.size()), l.end()), end);
  std::vector<std::string> tries;
  std::copy_if(l.begin(), l.end(), std::back_inserter(tries),
               [](const std::string& s) { return s.find("keine Antwort, Versuch ") != std::string::npos; });
  EXPECT_EQ(tries, k.tries());
  EXPECT_LE(shown.longest_still(started, ended), 3000);
  ASSERT_GE(fault_at, 0);
  EXPECT_EQ(ended - fault_at, k.fault_to_end);
}

std::vector<std::string> try_lines(const std::string& subject, int from, int to, int of) {
  std::vector<std::string> lines;
  for (int n = from; n <= to; ++n) {
    const std::string line = devlink::link_message("link_no_answer_try", {std::to_string(n), std::to_string(of)});
    lines.push_back(subject.empty() ? line : subject + ": " + line);
  }
  return lines;
}

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Link, FlashSilentDecoder,
    ::testing::Values(
        // The device's decoder answers its wake-up call, then no read of CV 8.
        SilentLoadCase{"SusiConnection", true, [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvRead, 0, false}; },
                       [] { return try_lines("CV 8", 2, 10, 10); },
                       [](const std::string& port) { return then({"Decoder " + Txt(165)}, devlink::port_answer_lines("link_no_decoder", port)); },
                       10200},
        // No decoder behind the device: neither the wake-up call nor CV 8 gets an answer.
        SilentLoadCase{"SusiNoDecoder", true, [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::drop("susi", 1, 0)); },
                       [] { return then(try_lines(devlink::link_message("susi_wake_up"), 2, 3, 3), try_lines("CV 8", 2, 10, 10)); },
                       [](const std::string& port) { return then({"Decoder " + Txt(165)}, devlink::port_answer_lines("link_no_decoder", port)); },
                       14770},
        SilentLoadCase{"SusiType", true, [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvRead, 1, false}; },
                       [] { return try_lines("CV 250 (Decoder-Typ)", 2, 10, 10); },
                       [](const std::string& port) { return devlink::cv_no_answer_lines(devlink::answer_cv_name(devlink::kDecoderTypeCv), port); },
                       10200},
        // The CV pass writes CV 1 and CV 29; CV 30 gets no answer.
        SilentLoadCase{"SusiCvPass", true, [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvWrite, 2, false}; },
                       [] { return try_lines("CV 30", 2, FlashLoader::kWriteTries, FlashLoader::kWriteTries); },
                       [](const std::string& port) { return then(devlink::cv_write_no_answer_lines("30", port, 2), {"Abbruch"}); }, 12200},
        // No page is answered on the rails: the pass waits a second after each round at page 0.
        SilentLoadCase{"RailPages", false, [](devsim::LoadingDevice& d) { d.cut = {CutFrame::Page, 0, false}; },
                       [] { return try_lines("", 1, FlashLoader::kStallRoundsPage0 + 1, FlashLoader::kStallRoundsPage0 + 1); },
                       [](const std::string& port) { return then(then({"Timeout bei Block 0"}, devlink::port_answer_lines("link_load_no_answer", port)), {"Abbruch"}); },
                       70960}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop while the link is set up is the user's: the list names no missing decoder and no port, and
// the run ends at once. On the rails the stop comes during the last connection try.
struct StopCase {
  const char* name;
  bool susi;
  int stop_at;  // ms after the start, while CV 8 is read
};

class FlashStopWhileConnecting : public FlashFailure, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FlashStopWhileConnecting, BlamesNoPort) {
  const StopCase& k = GetParam();
  if (k.susi) susi_decoder(0);
  else rail_decoder();
  device->cut = {CutFrame::CvRead, 0, false};  // no read of CV 8 gets an answer
  loader_ = std::make_unique<FlashLoader>(project);
  start_members(*loader_, write_package({pattern_image(512), small_cv_list()}), k.susi);
  ticks::single_shot(k.stop_at, [this] { loader_->Abbruch_Anforderung = true; });
  const std::int64_t started = now();
  ASSERT_TRUE(loader_->Form_Activate());
  EXPECT_LE(now() - started, k.stop_at + 100);
  if (!k.susi) {
    EXPECT_EQ(count_lines(*loader_, "Verbindungsversuch "), 6);
  }
  for (const std::string& blame : then({"Decoder " + Txt(165), "Kontrollieren Sie ob CV144=0 und Analogbetrieb aus", Txt(381),
                                        devlink::link_message("link_no_decoder", {kPort}),
                                        devlink::link_message("link_no_decoder_rails", {kPort})},
                                       devlink::port_answer_lines("link_no_decoder", kPort)))
    EXPECT_FALSE(has_line(*loader_, blame)) << blame;
  EXPECT_EQ(loader_->Display.Caption, "Abort");
  EXPECT_EQ(loader_->Display.Lab_FS, "Abbruch");
  EXPECT_TRUE(loader_->Unloaded);
  EXPECT_EQ(device->erases, 0);
}

INSTANTIATE_TEST_SUITE_P(Link, FlashStopWhileConnecting,
                         ::testing::Values(StopCase{"Susi", true, 5000}, StopCase{"Rails", false, 8800}),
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
