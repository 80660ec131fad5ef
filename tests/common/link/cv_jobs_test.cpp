// The jobs of the CV window without the window: identification, the transfers of all CVs with
// the maps of the 256-CV decoders and the pages of indexed CVs, the test loop and the session end.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/cv/mod_decodertypen.h"
#include "common/link/port_messages.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "tests/common/link/cv_fixture.h"
#include "tests/common/link/cv_screen_record.h"
#include "tests/common/link/decoder_type_ids.h"
#include "tests/common/link/map_project.h"

namespace {

using devsim::Bytes;
using devsim::Fault;
using Write = std::pair<long, std::uint8_t>;

class JobTest : public CvLinkTest {
 protected:
  void SetUp() override {
    CvLinkTest::SetUp();
    project = std::make_shared<MapProject>();
    link.Project = project;
  }
  // The decoder's type, and the program's type values as the identification sets them.
  void decoder_type(int id) {
    dev->decoder.type_id = id;
    DecoderTypeInfo(static_cast<Integer>(id));
  }
  std::vector<long> written_addresses() {
    std::vector<long> a;
    for (auto& w : dev->writes) a.push_back(w.first);
    return a;
  }
  std::shared_ptr<MapProject> project;
};

// ---- identification ----

struct SerialCase {
  bool susi;
  int type_id;
  std::array<int, 4> cv250;
  std::string expected;
};
class Identification : public JobTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(Identification, SerialNumberLine) {
  const SerialCase& c = GetParam();
  common_ctx().SUSI_Aktiv = c.susi;
  dev->decoder.type_id = c.type_id;
  for (int i = 0; i < 4; ++i) dev->decoder.cv[249 + i] = static_cast<std::uint8_t>(c.cv250[i]);
  dev->decoder.set_version(4, 12);
  link.Nur_Typ_Fragen = true;
  link.Run_Job();
  EXPECT_EQ(link.lab_sn, c.expected);
  EXPECT_EQ(link.lab_decoder, DecoderTypeInfo(static_cast<Integer>(c.type_id)) + " Version 4.12 gefunden");
  EXPECT_EQ(link.Label1, Txt(167));
  EXPECT_FALSE(link.User_Abbruch);
  EXPECT_EQ(common_ctx().Startbyte, c.type_id);
  EXPECT_FALSE(link.Job_Aktiv);
  EXPECT_FALSE(link.MSComm1.PortOpen());
  EXPECT_EQ(dev->commands().back(), "RESET");
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Identification,
    ::testing::Values(SerialCase{false, 200, {200, 1, 2, 3}, "Seriennummer = 200:1:2:3"},
                      SerialCase{false, 200, {201, 1, 2, 3}, "keine Seriennummer"},
                      SerialCase{true, 5, {5, 7, 8, 9}, "Seriennummer = 5:7:8:9"},
                      SerialCase{true, 5, {5, 255, 255, 255}, "keine Seriennummer"}));

TEST_F(JobTest, SusiTypeUnreadableEndsAsFailedTransfer) {
  common_ctx().SUSI_Aktiv = true;
  dev->silent_reads.insert(249);
  link.Nur_Typ_Fragen = true;
  link.Run_Job();
  EXPECT_EQ(link.Label1, "Übertragung fehlgeschlagen");
  EXPECT_TRUE(link.User_Abbruch);
  EXPECT_TRUE(link.lab_decoder.empty());
  // The type is CV 250 over SUSI: the window names it, as the decoder type, and the port.
  EXPECT_EQ(link.lab_warnung, devlink::join_lines(devlink::cv_no_answer_lines(devlink::link_message("link_type_cv"), port)));
  EXPECT_EQ(dev->reads[249], 12);  // two reads of six attempts
  EXPECT_EQ(dev->reads.count(6), 0u);
}

// A decoder whose type does not come, on either transport and in each job: the job fails there and
// names the type's CV (as the decoder type, also where the rails ask for it with a query of their
// own); nothing of the decoder is shown, and the type is not taken over.
enum class Job { Type, Read, Write };
struct SilentIdentity {
  const char* name;
  bool susi;
  Job job;
  std::function<void(devsim::CvDevice&)> fault;
  std::int64_t fault_to_end;  // ms of virtual time, as the job has always taken
};
class IdentificationWithoutAnswer : public JobTest, public ::testing::WithParamInterface<SilentIdentity> {};

TEST_P(IdentificationWithoutAnswer, FailsNamingTheCvAndShowsOnlyWhatCame) {
  const SilentIdentity& k = GetParam();
  auto& c = common_ctx();
  c.SUSI_Aktiv = k.susi;
  dev->decoder.type_id = kTypeTQ;
  dev->decoder.cv[249] = kTypeTQ;  // the serial number's first part, the type over SUSI
  dev->decoder.set_version(4, 12);
  project->add(1, 10, [](Long) { return 3; });
  k.fault(*dev);
  c.Startbyte = 77;
  c.Decoderfamilie = 99;
  CvScreenJob job;
  job.Project = project;
  job.Nur_Typ_Fragen = k.job == Job::Type;
  job.Upload = k.job == Job::Write;
  job.run_on(*dev);
  EXPECT_EQ(job.Label1, "Übertragung fehlgeschlagen");
  EXPECT_TRUE(job.User_Abbruch);
  EXPECT_EQ(job.lab_warnung,
            devlink::join_lines(devlink::cv_no_answer_lines(devlink::answer_cv_name(devlink::kDecoderTypeCv), port)));
  EXPECT_EQ(job.lab_decoder, "");
  EXPECT_EQ(job.lab_sn, "");
  EXPECT_EQ(c.Startbyte, 77);
  EXPECT_EQ(c.Decoderfamilie, 99);
  // Nothing of the job after the identification was done.
  EXPECT_EQ(dev->reads.count(0), 0u);
  EXPECT_TRUE(dev->writes.empty());
  EXPECT_FALSE(job.MSComm1.PortOpen());
  // Each try at the type that got no answer shows, so the window never stands still for long; the
  // job lasts as long as it always has.
  const int of = k.susi ? 6 : 5;
  for (int n = 2; n <= of; ++n)
    EXPECT_TRUE(job.showed_warning(CvScreenJob::try_line("CV " + devlink::answer_cv_name(devlink::kDecoderTypeCv), n, of)))
        << n;
  EXPECT_LE(job.longest_still(), 3000);
  EXPECT_EQ(job.ended - job.fault_at, k.fault_to_end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentificationWithoutAnswer,
    ::testing::Values(
        SilentIdentity{"RailsType", false, Job::Type, [](devsim::CvDevice& d) { d.silent_reads.insert(30000); }, 6610},
        // The decoder goes silent once the connection has read its CV 8 (two readings): the
        // connection's own reads of the type, the protocol version and CV 7 go unanswered too.
        SilentIdentity{"RailsSilentAfterConnecting", false, Job::Type,
                       [](devsim::CvDevice& d) { d.cut = {devsim::LoadingDevice::CutFrame::CvRead, 2, false}; }, 10300},
        SilentIdentity{"RailsTypeBeforeARead", false, Job::Read, [](devsim::CvDevice& d) { d.silent_reads.insert(30000); },
                       6610},
        SilentIdentity{"SusiTypeBeforeAWrite", true, Job::Write, [](devsim::CvDevice& d) { d.silent_reads.insert(249); },
                       14760}),
    [](const auto& i) { return std::string(i.param.name); });

// A version or serial number that does not come after the type did is left out of the labels (no
// 256, no zeros that were never read), and the type query ends as a success: the type came.
struct SilentPart {
  const char* name;
  bool susi;
  Long silent_address;
  const char* decoder;  // lab_decoder after the model name
  const char* sn;       // lab_sn
};
class PartOfTheIdentityWithoutAnswer : public JobTest, public ::testing::WithParamInterface<SilentPart> {};

TEST_P(PartOfTheIdentityWithoutAnswer, IsLeftOutAndTheQueryGoesOn) {
  const SilentPart& k = GetParam();
  auto& c = common_ctx();
  c.SUSI_Aktiv = k.susi;
  dev->decoder.type_id = kTypeTQ;
  const std::uint8_t serial[] = {static_cast<std::uint8_t>(kTypeTQ), 2, 3, 4};
  for (int i = 0; i < 4; ++i) dev->decoder.cv[249 + i] = serial[i];
  dev->decoder.set_version(4, 12);
  dev->silent_reads.insert(k.silent_address);
  link.Nur_Typ_Fragen = true;
  link.Run_Job();
  EXPECT_FALSE(link.User_Abbruch);
  EXPECT_EQ(link.Label1, Txt(167));
  EXPECT_EQ(link.lab_warnung, "");
  EXPECT_EQ(link.lab_decoder, DecoderTypeInfo(kTypeTQ) + k.decoder);
  EXPECT_EQ(link.lab_sn, k.sn);
  EXPECT_EQ(c.Startbyte, kTypeTQ);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartOfTheIdentityWithoutAnswer,
    ::testing::Values(SilentPart{"RailsVersion", false, 6, " gefunden", "Seriennummer = 160:2:3:4"},
                      SilentPart{"SusiSubversion", true, 64, " gefunden", "Seriennummer = 160:2:3:4"},
                      SilentPart{"RailsSerial", false, 251, " Version 4.12 gefunden", ""},
                      SilentPart{"SusiSerial", true, 252, " Version 4.12 gefunden", ""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(JobTest, NoDecoderGivesTwoAttemptsThenConnectionFailed) {
  common_ctx().SUSI_Aktiv = true;
  common_ctx().Decoder_Variante = 3;
  dev->silent_reads.insert(7);
  CvScreenJob job;
  job.run_on(*dev);
  EXPECT_EQ(job.Label1, "Verbindung fehlgeschlagen");
  EXPECT_TRUE(job.User_Abbruch);
  EXPECT_EQ(common_ctx().Decoder_Variante, 0);
  EXPECT_EQ(std::count(dev->commands().begin(), dev->commands().end(), "SUSIV2"), 2);
  EXPECT_FALSE(job.Command1_Enabled);
  EXPECT_TRUE(job.Command2_Enabled);
  // Each of the CV 8 reads that got no answer shows its tries; the wait never stands still for more
  // than 3 s.
  for (int n = 2; n <= 6; ++n) EXPECT_TRUE(job.showed_warning(CvScreenJob::try_line("CV 8", n, 6))) << n;
  EXPECT_LE(job.longest_still(), 3000);
  // 29,380 ms of virtual time (two connections of two reads each) is what this job has always taken.
  EXPECT_EQ(job.ended - job.fault_at, 29380);
  job.Command2_Click();
  EXPECT_TRUE(job.User_Abbruch);
}

TEST_F(JobTest, ForeignRailDecoderFailsBothConnections) {
  common_ctx().SUSI_Aktiv = false;
  dev->decoder.set_manufacturer(99);
  link.Run_Job();
  EXPECT_EQ(link.Label1, "Verbindung fehlgeschlagen");
  EXPECT_EQ(count_prefix("Preamble gesendet."), 4);
  EXPECT_TRUE(link.User_Abbruch);
  EXPECT_FALSE(link.MSComm1.PortOpen());
}

TEST_F(JobTest, SessionEndsWithTheSusiCloseAndReset) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  link.Nur_Typ_Fragen = true;
  link.SUSI_Fehler = 4;
  link.Run_Job();
  EXPECT_EQ(dev->closes, Bytes{2});
  EXPECT_EQ(dev->commands().back(), "RESET");
  EXPECT_EQ(link.SUSI_Fehler, 0);
  EXPECT_EQ(common_ctx().CRC_Mode, 1);
}

TEST_F(JobTest, ASecondRunWithoutClearingStartsNothing) {
  common_ctx().SUSI_Aktiv = true;
  link.Nur_Typ_Fragen = true;
  link.Run_Job();
  auto sent_before = sent().size();
  link.Run_Job();
  EXPECT_EQ(sent().size(), sent_before);
  link.Download_Gestartet = false;
  link.Run_Job();
  EXPECT_GT(sent().size(), sent_before);
}

TEST_F(JobTest, TestLoopCountsUntilCancel) {
  common_ctx().SUSI_Aktiv = false;
  dev->answer_delay_ms = 1;  // lets the clock move between the reads
  link.Test_CV_Read = true;
  link.Nur_Typ_Fragen = true;  // the test loop takes precedence
  std::vector<std::string> seen;
  ticks::single_shot(3000, [&] {
    seen.push_back(link.lab_warnung);
    link.Command1_Click();
  });
  link.Run_Job();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("Read/Error = ", 0), 0u);
  EXPECT_EQ(seen[0].substr(seen[0].size() - 2), "/0");
  int reads = std::stoi(seen[0].substr(13));
  EXPECT_GT(reads, 5);
  EXPECT_TRUE(link.User_Abbruch);
  EXPECT_FALSE(link.Job_Aktiv);
}

// ---- reading all CVs ----

TEST_F(JobTest, Read256CvDecoderThroughTheMap) {
  open_susi();
  decoder_type(kType256);
  project->add(1, 1024, [](Long) { return 99; });
  for (int n = 1; n <= 256; ++n) dev->decoder.cv[n - 1] = static_cast<std::uint8_t>(n % 200);
  link.Read_All_CVs();
  EXPECT_FALSE(link.Fehler);
  EXPECT_EQ(project->value(97), 104);
  EXPECT_EQ(project->value(508), 49);  // decoder CV 249
  EXPECT_EQ(project->value(351), 97);
  EXPECT_EQ(project->value(430), 1);   // decoder CV 201
  EXPECT_EQ(project->value(100), 100);
  EXPECT_EQ(project->value(5), 5);
  for (Long n : {7, 8, 65, 250, 251, 252, 253}) EXPECT_EQ(project->value(n), 99) << n;
  EXPECT_EQ(project->value(98), 99);   // decoder CV 98 goes to 352
  EXPECT_EQ(link.lab_warnung, devlink::kWarning256);
  EXPECT_EQ(link.lab_sn, Txt(372));
  EXPECT_EQ(link.ProgressBar1, 100);
  EXPECT_EQ(dev->reads.count(256), 0u);
}

TEST_F(JobTest, ReadFailingAtCv10KeepsTheCvsBefore) {
  common_ctx().SUSI_Aktiv = false;
  decoder_type(kType256);
  dev->decoder.type_id = kType256;
  project->add(1, 1024, [](Long) { return 0; });
  for (int n = 1; n <= 256; ++n)
    if (n != 8) dev->decoder.cv[n - 1] = 50;
  dev->silent_reads.insert(9);
  link.Run_Job();
  EXPECT_TRUE(link.Fehler);
  EXPECT_EQ(link.Label1, "Übertragung fehlgeschlagen");
  EXPECT_TRUE(link.User_Abbruch);
  for (Long n = 1; n <= 9; ++n) EXPECT_EQ(project->value(n), n == 7 || n == 8 ? 0 : 50) << n;
  EXPECT_EQ(project->value(10), 0);
  EXPECT_EQ(project->value(11), 0);
  // The window names the CV that got no answer, then says how many CVs came from the decoder (CV 1
  // to 6 and 9) and what the rest holds.
  EXPECT_EQ(link.lab_warnung, devlink::join_lines(devlink::cv_no_answer_lines("10", port)) + "\n" +
                                  devlink::link_message("link_read_partial", {"7"}) + "\n" + devlink::kWarning256);
}

// A read that ends because a CV got no answer names that CV as the CV lists show it (a page CV 31
// or 32 of the page set-up too), the port, and then what the project took over, on both transports.
// Nothing says it is done: the progress line stays where the read stopped, the bar short of full.
// While it waits, each try that got no answer shows, so the window never stands still for more than
// 3 s; the end message comes as soon as the read stops, and a TR decoder's page put-back after it
// shows its own tries on a last line that goes when the put-back ends. What the window shows takes no
// time: the job lasts as long from the fault to its end as it always has.
struct SilentCase {
  const char* name;
  bool susi;
  int type_id;
  std::vector<Long> cvs;  // the project's CVs in their order
  std::function<void(devsim::CvDevice&)> fault;
  std::string named;
  long taken;
  std::string sn;  // lab_sn at the end
  Integer bar;
  std::string tried;  // what the try lines name, and how many tries there are
  int of;
  std::vector<std::string> put_back_tried;  // page CVs whose put-back writes got no answer
  std::int64_t fault_to_end;  // ms of virtual time, as the job has always taken
};
class ReadWithoutAnswer : public JobTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(ReadWithoutAnswer, NamesTheCvAndThePort) {
  const SilentCase& k = GetParam();
  common_ctx().SUSI_Aktiv = k.susi;
  dev->decoder.type_id = k.type_id;
  dev->decoder.cv[249] = static_cast<std::uint8_t>(k.type_id);  // over SUSI the type is CV 250
  for (Long n : k.cvs) project->add(n, n, [](Long) { return 0; });
  k.fault(*dev);
  CvScreenJob job;
  job.Project = project;
  job.run_on(*dev);
  const std::string end = devlink::join_lines(devlink::cv_no_answer_lines(k.named, port)) + "\n" +
                          devlink::link_message("link_read_partial", {std::to_string(k.taken)});
  EXPECT_EQ(job.Label1, "Übertragung fehlgeschlagen");
  EXPECT_EQ(job.CVs_Taken, k.taken);
  EXPECT_EQ(job.lab_warnung, end);
  EXPECT_EQ(job.lab_sn, k.sn);
  EXPECT_EQ(job.ProgressBar1, k.bar);

  for (int n = 2; n <= k.of; ++n) EXPECT_TRUE(job.showed_warning(CvScreenJob::try_line(k.tried, n, k.of))) << n;
  EXPECT_LE(job.longest_still(), 3000);
  EXPECT_EQ(job.ended - job.fault_at, k.fault_to_end);
  if (k.type_id == kTypeTR) {
    // The end message, and the put-back under it until the put-back ends.
    ASSERT_GT(job.screens_at_put_back, 0);
    EXPECT_EQ(job.at_put_back().status, "Übertragung fehlgeschlagen");
    EXPECT_EQ(job.at_put_back().warning, end + "\n" + CvScreenJob::put_back_line());
    for (std::size_t i = job.screens_at_put_back; i + 1 < job.screens.size(); ++i)
      EXPECT_EQ(job.screens[i].warning.rfind(end + "\n" + CvScreenJob::put_back_line(), 0), 0u) << i;
    for (const std::string& cv : k.put_back_tried)
      for (int n = 2; n <= devlink::CvTransfer::kWriteTries; ++n)
        EXPECT_TRUE(job.showed_warning(end + "\n" + CvScreenJob::put_back_try(cv, n, devlink::CvTransfer::kWriteTries)))
            << cv << " " << n;
  }
}

std::vector<Long> cvs_1_to(Long last, std::vector<Long> then = {}) {
  std::vector<Long> v;
  for (Long n = 1; n <= last; ++n) v.push_back(n);
  v.insert(v.end(), then.begin(), then.end());
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWithoutAnswer,
    ::testing::Values(
        SilentCase{"RailsCv20", false, kTypeTQ, cvs_1_to(30), [](devsim::CvDevice& d) { d.silent_reads.insert(19); }, "20", 17,
                   "CV 20/1024", 2, "CV 20", 5, {}, 4060},
        SilentCase{"SusiCv20", true, kTypeTQ, cvs_1_to(30), [](devsim::CvDevice& d) { d.silent_reads.insert(19); }, "20", 17,
                   "CV 20/1024", 2, "CV 20", 6, {}, 8540},
        // CV 1020 would round the bar up to full.
        SilentCase{"RailsCv1020", false, kTypeTQ, cvs_1_to(1024), [](devsim::CvDevice& d) { d.silent_reads.insert(1019); },
                   "1020", 1012, "CV 1020/1024", 99, "CV 1020", 5, {}, 4060},
        // CV 1300 is window CV 276 of the page CV 31 = 0, CV 32 = 5.
        SilentCase{"SusiIndexedCv", true, kTypeTR, {1, 2, 3, 1300},
                   [](devsim::CvDevice& d) { d.silent_reads.insert(256 + 19); }, "276 (0.5)", 3, "Bank 0:5", 0, "CV 276", 6,
                   {}, 8220},
        // After CV 1024 the bar came to its end; the indexed CV behind it does not come.
        SilentCase{"SusiIndexedCvAfterCv1024", true, kTypeTR, cvs_1_to(1024, {1300}),
                   [](devsim::CvDevice& d) { d.silent_indexed.insert(1300); }, "276 (0.5)", 1017, "Bank 0:5", 99, "CV 276",
                   6, {}, 28640},
        SilentCase{"RailsPageSetUp", false, kTypeTR, cvs_1_to(3), [](devsim::CvDevice& d) { d.nack_write.insert(30); },
                   "31", 0, "Seriennummer = 5:2:3:4", 0, "CV 31", devlink::CvTransfer::kWriteTries, {"31"}, 12510},
        SilentCase{"SusiPageSelect", true, kTypeTR, {1, 2, 3, 1300},
                   [](devsim::CvDevice& d) { d.unacked_write_values.insert({31, 5}); }, "32", 3, "CV 3/1024", 0, "CV 32",
                   devlink::CvTransfer::kWriteTries, {}, 7040},
        // The device stops answering altogether after its 26th CV read (CV 8, the type and five
        // more of the identification, then CV 1 to 19): CV 20 and both page CVs of the put-back go
        // unanswered.
        SilentCase{"SusiTrSilentFromCv20", true, kTypeTR, cvs_1_to(30),
                   [](devsim::CvDevice& d) { d.cut = {devsim::LoadingDevice::CutFrame::CvRead, 26, false}; }, "20", 17,
                   "CV 20/1024", 2, "CV 20", 6, {"31", "32"}, 17840},
        // On the rails it stops after the first reading of CV 20 (two readings each for CV 8, CV 7,
        // the identification's six CVs and CV 1 to 19): its confirming pass goes unanswered.
        SilentCase{"RailsTrSilentInConfirmingPass", false, kTypeTR, cvs_1_to(30),
                   [](devsim::CvDevice& d) { d.cut = {devsim::LoadingDevice::CutFrame::CvRead, 55, false}; }, "20", 17,
                   "CV 20/1024", 2, "CV 20", 10, {"31", "32"}, 16200}),
    [](const auto& i) { return std::string(i.param.name); });

// A read whose port goes away (the device unplugged) ends as soon as the port is gone and says so
// above what the project took over, on both transports.
class ReadPortGone : public JobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadPortGone, EndsAtOnceNamingThePort) {
  common_ctx().SUSI_Aktiv = GetParam();
  dev->decoder.type_id = kTypeTQ;
  dev->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  project->add(1, 100, [](Long) { return 0; });
  dev->cut = {devsim::LoadingDevice::CutFrame::CvRead, 40, true};
  std::int64_t lost_at = -1;
  ticks::Timer watch([&] {
    if (lost_at < 0 && link.Job_Aktiv && !link.MSComm1.PortOpen()) lost_at = now();
  });
  watch.start(10);
  link.Run_Job();
  ASSERT_GE(lost_at, 0);
  EXPECT_LT(now() - lost_at, 1000);
  EXPECT_EQ(link.Label1, "Übertragung fehlgeschlagen");
  EXPECT_GT(link.CVs_Taken, 0);
  EXPECT_EQ(link.lab_warnung, devlink::link_message("link_port_lost", {port}) + "\n" +
                                  devlink::link_message("link_read_partial", {std::to_string(link.CVs_Taken)}));
  // The progress line of the CV where the port went, not that the read is done.
  EXPECT_EQ(link.lab_sn.rfind("CV ", 0), 0u) << link.lab_sn;
}

INSTANTIATE_TEST_SUITE_P(Link, ReadPortGone, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Susi" : "Rails"); });

// The job as the user stops it: "Abbruch" as soon as the progress line shows stop_at.
class CvjStoppedJob : public devlink::CvDownload {
 public:
  std::string stop_at;

 protected:
  void view_changed() override {
    if (lab_sn == stop_at && !Abbruch_Anf) Command1_Click();
  }
};

// A read or write the user stops past CV 1024, at an indexed CV, keeps the line it stopped at and a
// bar short of full.
class StoppedTransfer : public JobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedTransfer, DoesNotSayItIsDone) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.type_id = kTypeTR;
  dev->decoder.cv[249] = kTypeTR;  // over SUSI the type is CV 250
  project->add(1, 1024, [](Long) { return 0; });
  project->add(1300, 1300, [](Long) { return 0; });
  CvjStoppedJob job;
  job.Project = project;
  job.Upload = GetParam();
  job.stop_at = "Bank 0:5";
  job.Run_Job();
  job.close_port();
  EXPECT_TRUE(job.Abbruch_Anf);
  EXPECT_TRUE(job.User_Abbruch);
  EXPECT_EQ(job.lab_sn, "Bank 0:5");
  EXPECT_EQ(job.ProgressBar1, 99);
}

INSTANTIATE_TEST_SUITE_P(Link, StoppedTransfer, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Write" : "Read"); });

TEST_F(JobTest, ReadTrDecoderWithIndexedCvsThroughPages) {
  open_rail();
  decoder_type(kTypeTR);
  project->add(1, 1024, [](Long) { return 0; });
  project->add(1025, 1025, [](Long) { return 0; });
  project->add(1300, 1300, [](Long) { return 0; });
  for (int n = 1; n <= 1024; ++n) dev->decoder.cv[n - 1] = static_cast<std::uint8_t>((n * 7) % 256);
  dev->decoder.write_indexed(1025, 211);
  dev->decoder.write_indexed(1300, 212);
  link.Read_All_CVs();
  EXPECT_FALSE(link.Fehler);
  for (Long n : {1L, 9L, 300L, 1024L}) EXPECT_EQ(project->value(n), (n * 7) % 256) << n;
  for (Long n : {7, 8, 65, 250, 251, 252, 253}) EXPECT_EQ(project->value(n), 0) << n;
  EXPECT_EQ(project->value(1025), 211);
  EXPECT_EQ(project->value(1300), 212);
  EXPECT_EQ(dev->writes, (std::vector<Write>{{30, 0}, {31, 1}, {31, 4}, {31, 5}, {30, 0}, {31, 1}}));
  EXPECT_EQ(link.lab_warnung, "");
  EXPECT_TRUE(logged("Write CV32=4"));
}

TEST_F(JobTest, ReadTqDecoderSelectsPagesWithoutOpeningAndClosingWrites) {
  open_rail();
  decoder_type(kTypeTQ);
  project->add(1, 3, [](Long) { return 0; });
  project->add(1025, 1025, [](Long) { return 0; });
  project->add(1300, 1300, [](Long) { return 0; });
  link.Read_All_CVs();
  EXPECT_EQ(dev->writes, (std::vector<Write>{{31, 4}, {31, 5}}));
}

TEST_F(JobTest, UnacknowledgedPageWriteFailsTheReadAndRestoresThePage) {
  open_susi();
  decoder_type(kTypeTR);
  project->add(1, 3, [](Long) { return 0; });
  project->add(1025, 1025, [](Long) { return 77; });
  dev->decoder.write_indexed(1025, 5);
  dev->unacked_write_values.insert({31, 4});
  link.Read_All_CVs();
  EXPECT_TRUE(link.Fehler);
  EXPECT_EQ(project->value(1025), 77);
  EXPECT_EQ(dev->writes, (std::vector<Write>{{30, 0}, {31, 1}, {30, 0}, {31, 1}}));
  EXPECT_EQ(dev->reads.count(256), 0u);
  // The page CV that got no answer is named, not the restore that followed.
  EXPECT_EQ(link.lab_warnung, devlink::join_lines(devlink::cv_no_answer_lines("32", port)) + "\n" +
                                  devlink::link_message("link_read_partial", {"3"}));
}

TEST_F(JobTest, ProgressNeverPassesItsMaximum) {
  open_susi();
  decoder_type(kTypeTQ);
  common_ctx().Max_CV = 512;  // neither 256 nor 1024
  project->add(500, 520, [](Long) { return 0; });
  std::vector<Integer> shown;
  link.Read_All_CVs();
  EXPECT_EQ(link.ProgressBar1, 100);  // CV 512 reached 100; the CVs above did not move it
}

// ---- writing all CVs ----

TEST_F(JobTest, Write256CvDecoderThroughTheMap) {
  open_susi();
  decoder_type(kType256);
  project->add(1, 1024, [](Long n) { return static_cast<Integer>(n % 256); });
  project->find(355)->v = 44;
  project->find(100)->v = 55;
  project->find(26)->v = 66;
  link.Write_All_CVs();
  EXPECT_FALSE(link.Fehler);
  EXPECT_EQ(dev->writes.size(), 252u);
  EXPECT_EQ(dev->decoder.cv[99], 44);  // decoder CV 100 from project CV 355
  EXPECT_EQ(dev->decoder.cv[103], 97);  // decoder CV 104 from project CV 97
  EXPECT_EQ(dev->decoder.cv[248], 508 % 256);
  std::set<long> addresses;
  for (auto& w : dev->writes) addresses.insert(w.first);
  EXPECT_EQ(addresses.count(25), 0u);
  EXPECT_EQ(std::count(dev->writes.begin(), dev->writes.end(), Write{30, 0}), 1);
  EXPECT_EQ(std::count(dev->writes.begin(), dev->writes.end(), Write{31, 0}), 1);
  EXPECT_EQ(std::count_if(dev->writes.begin(), dev->writes.end(), [](const Write& w) { return w.first == 99; }), 1);
}

TEST_F(JobTest, Write1024ProjectSkipsIdentityAndPageCvs) {
  open_rail();
  decoder_type(kTypeTQ);
  project->add(1, 1024, [](Long n) { return static_cast<Integer>(n % 251); });
  link.Write_All_CVs();
  EXPECT_FALSE(link.Fehler);
  std::set<long> addresses;
  for (auto& w : dev->writes) addresses.insert(w.first);
  EXPECT_EQ(dev->writes.size(), 1014u);
  for (long a : {6, 7, 30, 31, 64, 240, 249, 250, 251, 252}) EXPECT_EQ(addresses.count(a), 0u) << a;
  EXPECT_EQ(dev->decoder.cv[1023], 1024 % 251);
}

TEST_F(JobTest, WriteTrProjectWithIndexedCvsThroughPages) {
  open_rail();
  decoder_type(kTypeTR);
  project->add(1, 2, [](Long n) { return static_cast<Integer>(n); });
  project->add(1025, 1025, [](Long) { return 201; });
  project->add(1300, 1300, [](Long) { return 202; });
  link.Write_All_CVs();
  EXPECT_FALSE(link.Fehler);
  EXPECT_EQ(dev->writes, (std::vector<Write>{{30, 0}, {31, 1}, {0, 1}, {1, 2}, {31, 4}, {256, 201}, {31, 5},
                                            {275, 202}, {30, 0}, {31, 1}}));
  EXPECT_EQ(dev->decoder.read_indexed(1025), 201);
  EXPECT_EQ(dev->decoder.read_indexed(1300), 202);
}

TEST_F(JobTest, WriteTqDecoderSkipsIndexedCvs) {
  open_rail();
  decoder_type(kTypeTQ);
  project->add(1, 2, [](Long n) { return static_cast<Integer>(n); });
  project->add(1025, 1025, [](Long) { return 201; });
  link.Write_All_CVs();
  EXPECT_EQ(dev->writes, (std::vector<Write>{{0, 1}, {1, 2}}));
}

TEST_F(JobTest, FailedTrWriteStillRestoresThePage) {
  open_susi();
  decoder_type(kTypeTR);
  project->add(1, 2, [](Long n) { return static_cast<Integer>(n); });
  project->add(1025, 1025, [](Long) { return 201; });
  dev->unacked_write_values.insert({256, 201});
  link.Write_All_CVs();
  EXPECT_TRUE(link.Fehler);
  EXPECT_EQ(dev->writes,
            (std::vector<Write>{{30, 0}, {31, 1}, {0, 1}, {1, 2}, {31, 4}, {30, 0}, {31, 1}}));
}

TEST_F(JobTest, IncompleteDefinitionsWriteNothing) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  project->add(1, 10, [](Long) { return 3; });
  project->complete = false;
  link.Upload = true;
  link.Run_Job();
  EXPECT_TRUE(dev->writes.empty());
  EXPECT_TRUE(link.Fehler);
  EXPECT_EQ(link.Label1, "Übertragung fehlgeschlagen");
  EXPECT_EQ(link.lab_warnung, OwnText("cv_write_definitions_incomplete"));
  EXPECT_TRUE(link.User_Abbruch);
}

TEST_F(JobTest, MissingProjectEndsTheSessionAsAFailedTransfer) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.cv[249] = kTypeTQ;
  link.Project = nullptr;  // and the program has no current project
  link.Run_Job();
  EXPECT_EQ(link.Label1, "Übertragung fehlgeschlagen");
  EXPECT_TRUE(link.User_Abbruch);
  EXPECT_FALSE(link.Job_Aktiv);
  EXPECT_FALSE(link.MSComm1.PortOpen());
}

TEST_F(JobTest, WriteJobSucceeds) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  project->add(1, 10, [](Long) { return 3; });
  link.Upload = true;
  link.Run_Job();
  EXPECT_EQ(link.Caption, "Daten werden in Decoder übertragen");
  EXPECT_EQ(link.Label1, "Übertragung erfolgreich");
  EXPECT_FALSE(link.User_Abbruch);
  EXPECT_EQ(dev->decoder.cv[9], 3);
}

}  // namespace
