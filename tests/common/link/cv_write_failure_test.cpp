// The CV window's write job on a device that stops acknowledging or whose port goes away: the job
// ends with an error naming the CV that got no answer, the port and how many were written (or the
// lost port), and says while it repeats that the device does not answer and which try it is; a TR
// decoder's page put-back after it shows its own tries under the end message.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "tests/common/link/cv_fixture.h"
#include "tests/common/link/cv_screen_record.h"
#include "tests/common/link/decoder_type_ids.h"
#include "tests/common/link/map_project.h"

namespace {

using CutFrame = devsim::LoadingDevice::CutFrame;

struct CvwfCase {
  const char* name;
  bool susi;
  bool vanish;
  int type_id = kTypeTQ;  // a TR decoder gets its page put back after the failure
  std::int64_t fault_to_end = 0;  // ms of virtual time, as the job has always taken
};

class CvWriteFailure : public CvLinkTest, public ::testing::WithParamInterface<CvwfCase> {
 protected:
  void TearDown() override {
    job.close_port();
    CvLinkTest::TearDown();
  }
  CvScreenJob job;
};

TEST_P(CvWriteFailure, EndsWithTheCvNamedAfterItsTries) {
  const CvwfCase& c = GetParam();
  common_ctx().SUSI_Aktiv = c.susi;
  dev->decoder.type_id = c.type_id;
  dev->decoder.cv[249] = static_cast<std::uint8_t>(c.type_id);  // over SUSI the type is CV 250
  auto project = std::make_shared<MapProject>();
  project->add(1, 10, [](Long n) { return static_cast<Integer>(n + 20); });
  job.Project = project;
  job.Upload = true;
  // CV 1 to 3 go through, after the page CV 31 and CV 32 on a TR decoder.
  dev->cut = {CutFrame::CvWrite, c.type_id == kTypeTR ? 5 : 3, c.vanish};
  // Without an end of its own the job would run until this stop.
  ticks::Timer guard([this] { job.Abbruch_Anf = true; });
  guard.set_single_shot(true);
  guard.start(600000);
  job.run_on(*dev);
  EXPECT_FALSE(job.Abbruch_Anf);
  EXPECT_TRUE(job.Fehler);
  EXPECT_TRUE(job.User_Abbruch);
  EXPECT_EQ(job.Label1, "Übertragung fehlgeschlagen");
  EXPECT_EQ(dev->decoder.read_cv(3), 23);
  EXPECT_NE(dev->decoder.read_cv(4), 24);
  // The message the job ended with stays, whatever the page's put-back went through after it.
  const std::string end = c.vanish ? devlink::link_message("link_port_lost", {port}) + "\n" +
                                         devlink::link_message("link_cvs_written", {"3"})
                                   // The CV that got no answer, the port, both causes, and the CVs written before it.
                                   : devlink::join_lines(devlink::cv_write_no_answer_lines("4", port, 3));
  EXPECT_EQ(job.lab_warnung, end);
  if (c.vanish) {
    EXPECT_LT(job.ended - job.started, 20000);
  } else {
    for (int n = 2; n <= devlink::CvTransfer::kWriteTries; ++n)
      EXPECT_TRUE(job.showed_warning(CvScreenJob::try_line("CV 4", n, 11))) << n;
  }
  // The window never stands still for more than 3 s, and the job lasts from the fault to its end as
  // long as it always has.
  EXPECT_LE(job.longest_still(), 3000);
  EXPECT_EQ(job.ended - job.fault_at, c.fault_to_end);
  if (c.type_id == kTypeTR && !c.vanish) {
    // The end message comes before the page goes back; the put-back's tries show under it on a last
    // line, which goes when the put-back ends.
    ASSERT_GT(job.screens_at_put_back, 0);
    EXPECT_EQ(job.at_put_back().status, "Übertragung fehlgeschlagen");
    EXPECT_EQ(job.at_put_back().warning, end + "\n" + CvScreenJob::put_back_line());
    for (const char* cv : {"31", "32"})
      for (int n = 2; n <= devlink::CvTransfer::kWriteTries; ++n)
        EXPECT_TRUE(job.showed_warning(end + "\n" + CvScreenJob::put_back_try(cv, n, 11))) << cv << " " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Link, CvWriteFailure,
                         ::testing::Values(CvwfCase{"RailSilent", false, false, kTypeTQ, 5600},
                                           CvwfCase{"RailGone", false, true, kTypeTQ, 100},
                                           CvwfCase{"SusiSilent", true, false, kTypeTQ, 6100},
                                           CvwfCase{"SusiGone", true, true, kTypeTQ, 100},
                                           CvwfCase{"SusiTrSilent", true, false, kTypeTR, 16640},
                                           CvwfCase{"RailTrSilent", false, false, kTypeTR, 16600},
                                           CvwfCase{"RailTrGone", false, true, kTypeTR, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that goes through after repeats takes its note away again.
TEST_F(CvLinkTest, CvwfRepeatedWriteThatGoesThroughClearsItsNote) {
  common_ctx().SUSI_Aktiv = false;
  dev->decoder.type_id = kTypeTQ;
  dev->unacked_writes[3] = 2;
  auto project = std::make_shared<MapProject>();
  project->add(1, 10, [](Long n) { return static_cast<Integer>(n + 20); });
  CvScreenJob job;
  job.Project = project;
  job.Upload = true;
  job.run_on(*dev);
  job.close_port();
  EXPECT_FALSE(job.Fehler);
  EXPECT_EQ(job.Label1, "Übertragung erfolgreich");
  EXPECT_EQ(dev->decoder.read_cv(4), 24);
  EXPECT_TRUE(job.showed_warning(CvScreenJob::try_line("CV 4", 3, 11)));
  EXPECT_EQ(job.lab_warnung, "");
}

// A job that cannot connect says on screen which port it tried and what failed there.
struct CvwfConnectCase {
  const char* name;
  bool susi;
  std::function<void(devsim::LoadingDevice&)> fault;
  const char* key;
};

class CvwfConnect : public CvLinkTest, public ::testing::WithParamInterface<CvwfConnectCase> {};

TEST_P(CvwfConnect, NamesThePortAndWhatFailed) {
  const CvwfConnectCase& c = GetParam();
  common_ctx().SUSI_Aktiv = c.susi;
  c.fault(*dev);
  link.Nur_Typ_Fragen = true;
  link.Run_Job();
  EXPECT_EQ(link.Label1, "Verbindung fehlgeschlagen");
  EXPECT_EQ(link.lab_warnung, devlink::link_message(c.key, {port}));
}

INSTANTIATE_TEST_SUITE_P(
    Link, CvwfConnect,
    ::testing::Values(
        CvwfConnectCase{"SusiNoDevice", true, [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::drop("text", 1, 0)); },
                        "link_no_device"},
        CvwfConnectCase{"SusiNoDecoder", true, [](devsim::LoadingDevice& d) { d.silent_reads.insert(7); }, "link_no_decoder"},
        CvwfConnectCase{"SusiForeignDecoder", true, [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); },
                        "link_no_decoder"},
        CvwfConnectCase{"RailForeignDecoder", false, [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); },
                        "link_no_decoder"},
        CvwfConnectCase{"RailSilentDevice", false, [](devsim::LoadingDevice& d) { d.stop_after = 0; },
                        "link_no_decoder_rails"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
