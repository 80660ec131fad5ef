// The CV window's write job on a device that stops acknowledging or whose port goes away: the job
// ends with an error naming the CV that got no answer, the port and how many were written (or the
// lost port), and says while it repeats that the device does not answer and which try it is.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "tests/common/link/cv_fixture.h"
#include "tests/common/link/decoder_type_ids.h"
#include "tests/common/link/map_project.h"

namespace {

using CutFrame = devsim::LoadingDevice::CutFrame;

// The job with every warning text it showed.
class CvwfRecordingJob : public devlink::CvDownload {
 public:
  std::vector<std::string> warnings;

 protected:
  void view_changed() override {
    if (warnings.empty() || warnings.back() != lab_warnung) warnings.push_back(lab_warnung);
  }
};

struct CvwfCase {
  const char* name;
  bool susi;
  bool vanish;
  int type_id = kTypeTQ;  // a TR decoder gets its page put back after the failure
};

class CvWriteFailure : public CvLinkTest, public ::testing::WithParamInterface<CvwfCase> {
 protected:
  void TearDown() override {
    job.close_port();
    CvLinkTest::TearDown();
  }
  bool shown(const std::string& text) const {
    return std::find(job.warnings.begin(), job.warnings.end(), text) != job.warnings.end();
  }
  CvwfRecordingJob job;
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
  const std::int64_t t0 = now();
  job.Run_Job();
  EXPECT_FALSE(job.Abbruch_Anf);
  EXPECT_TRUE(job.Fehler);
  EXPECT_TRUE(job.User_Abbruch);
  EXPECT_EQ(job.Label1, "Übertragung fehlgeschlagen");
  EXPECT_EQ(dev->decoder.read_cv(3), 23);
  EXPECT_NE(dev->decoder.read_cv(4), 24);
  // The message the job ended with stays, whatever the page's put-back went through after it.
  if (c.vanish) {
    EXPECT_EQ(job.lab_warnung, devlink::link_message("link_port_lost", {port}) + "\n" +
                                   devlink::link_message("link_cvs_written", {"3"}));
    EXPECT_LT(now() - t0, 20000);
  } else {
    // The CV that got no answer, the port, both causes, and the CVs written before it.
    EXPECT_EQ(job.lab_warnung, devlink::join_lines(devlink::cv_write_no_answer_lines("4", port, 3)));
    for (int n = 2; n <= devlink::CvTransfer::kWriteTries; ++n)
      EXPECT_TRUE(shown("CV 4: " + devlink::link_message("link_no_answer_try", {std::to_string(n), "11"}))) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Link, CvWriteFailure,
                         ::testing::Values(CvwfCase{"RailSilent", false, false}, CvwfCase{"RailGone", false, true},
                                           CvwfCase{"SusiSilent", true, false}, CvwfCase{"SusiGone", true, true},
                                           CvwfCase{"SusiTrSilent", true, false, kTypeTR},
                                           CvwfCase{"RailTrGone", false, true, kTypeTR}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that goes through after repeats takes its note away again.
TEST_F(CvLinkTest, CvwfRepeatedWriteThatGoesThroughClearsItsNote) {
  common_ctx().SUSI_Aktiv = false;
  dev->decoder.type_id = kTypeTQ;
  dev->unacked_writes[3] = 2;
  auto project = std::make_shared<MapProject>();
  project->add(1, 10, [](Long n) { return static_cast<Integer>(n + 20); });
  CvwfRecordingJob job;
  job.Project = project;
  job.Upload = true;
  job.Run_Job();
  job.close_port();
  EXPECT_FALSE(job.Fehler);
  EXPECT_EQ(job.Label1, "Übertragung erfolgreich");
  EXPECT_EQ(dev->decoder.read_cv(4), 24);
  EXPECT_NE(std::find(job.warnings.begin(), job.warnings.end(),
                      "CV 4: " + devlink::link_message("link_no_answer_try", {"3", "11"})),
            job.warnings.end());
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
