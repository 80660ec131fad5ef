#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "common/cv/mod_decodertypen.h"
#include "common/link/log_list.h"
#include "common/link/port_messages.h"
#include "common/link/windows/frm_download.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/common/link/decoder_type_ids.h"
#include "tests/common/link/download_driver.h"
#include "tests/common/link/link_fixture.h"
#include "tests/common/link/map_project.h"
#include "tests/support/caption_fit.h"
#include "tests/support/test_env.h"
#include "tools/devsim/cv_device.h"
#include "tools/devsim/dcc_interface.h"

namespace {

class CvdeskDownloadWindow : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
};

TEST_F(CvdeskDownloadWindow, TheProgramHoldsOneWindowThatKeepsItsResultsAfterClosing) {
  QWidget main;
  QPixmap pm(16, 16);
  pm.fill(Qt::blue);
  main.setWindowIcon(QIcon(pm));
  Frm_Download& a = cvdesk::ctx().frm_download.instance(&main);
  EXPECT_FALSE(a.windowIcon().isNull());
  a.User_Abbruch = false;
  a.show();
  a.Download_Gestartet = true;  // as after a job: the activation starts nothing
  EXPECT_TRUE(a.close());
  EXPECT_TRUE(a.Fertig);
  EXPECT_FALSE(a.Download_Gestartet);
  Frm_Download& b = cvdesk::ctx().frm_download.instance(&main);
  EXPECT_EQ(&a, &b);
  EXPECT_FALSE(b.User_Abbruch);
}

TEST_F(CvdeskDownloadWindow, TheLogButtonShowsTheTransferLogModelessAndItFollowsTheLog) {
  devlink::LogList& lines = devlink::link_log();
  lines.add("Öffne Port /dev/ttyS0");
  Frm_Download& f = cvdesk::ctx().frm_download.instance(nullptr);
  f.cmd_log->click();
  frm_log* log = cvdesk::ctx().Frm_Log.get();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isVisible());
  EXPECT_FALSE(log->isModal());
  EXPECT_EQ(log->rows(), std::vector<std::string>{"Öffne Port /dev/ttyS0"});
  // A new job clears the log; its lines follow.
  lines.clear();
  lines.add("A");
  lines.add("B");
  EXPECT_EQ(log->rows(), (std::vector<std::string>{"A", "B"}));
  log->close();
  lines.add("C");
  f.cmd_log->click();
  EXPECT_EQ(cvdesk::ctx().Frm_Log.get()->rows(), (std::vector<std::string>{"A", "B", "C"}));
}

// The port of another device that answers the handshake (the DCC interface): the CV window names
// the port, both causes and where cvdesk chooses its port, in the user's language, and shows
// nothing of the decoder that the run before found.
struct CausesIn {
  int language;
  const char* no_decoder;     // no decoder on the programming track
  const char* other_device;   // the port is not the update device's
};

// cvdesk's CV window on simulated ports.
class CvdeskLinkWindow : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    install<CvdeskContext>();
  }
  void TearDown() override {
    install<CvdeskContext>();  // the window goes while its port still exists
    LinkTest::TearDown();
  }
  std::string label(Frm_Download& f, const char* name) { return f.findChild<QLabel*>(name)->text().toStdString(); }
};

class CvdeskPortOfAnotherDevice : public CvdeskLinkWindow, public ::testing::WithParamInterface<CausesIn> {};

TEST_P(CvdeskPortOfAnotherDevice, NamesThePortBothCausesAndWhereToChooseIt) {
  auto& c = cvdesk::ctx();
  const CausesIn& in = GetParam();
  c.Sprache = static_cast<Integer>(in.language);
  auto update = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  update->decoder.type_id = kTypeTQ;
  update->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  bus->add("/dev/ttyUSB0", "Korva Lodra", update);
  bus->add("/dev/ttyACM0", "Korva Interface", std::make_shared<devsim::DccInterface>("lodra"));

  c.Comport = "/dev/ttyUSB0";
  Frm_Download& f = c.frm_download.instance(nullptr);
  until_job_ended(start_job(f, false, true));
  ASSERT_FALSE(f.User_Abbruch);
  ASSERT_FALSE(label(f, "lab_decoder").empty());
  f.findChild<QPushButton*>("Command2")->click();

  c.Comport = "/dev/ttyACM0";
  until_job_ended(start_job(f, false, true));
  EXPECT_EQ(label(f, "Label1"), "Verbindung fehlgeschlagen");
  EXPECT_EQ(label(f, "lab_decoder"), "");
  EXPECT_EQ(label(f, "lab_sn"), "");
  const std::string shown = label(f, "lab_warnung");
  EXPECT_EQ(shown, devlink::link_message("link_no_decoder", {"/dev/ttyACM0"}) + "\n" +
                       devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(63)}));
  EXPECT_NE(shown.find(in.no_decoder), std::string::npos) << shown;
  EXPECT_NE(shown.find(in.other_device), std::string::npos) << shown;
  f.findChild<QPushButton*>("Command2")->click();
}

INSTANTIATE_TEST_SUITE_P(Languages, CvdeskPortOfAnotherDevice,
                         ::testing::Values(CausesIn{0, "Programmiergleis", "Update-Gerät"},
                                           CausesIn{1, "programming track", "update device"},
                                           CausesIn{2, "voie de programmation", "appareil de mise à jour"}),
                         [](const auto& i) { return std::string(testenv::kCaptionLanguages[i.param.language]); });

// A read that ends because the decoder stops answering names the CV that got no answer, the port,
// both causes and where cvdesk chooses its port, in the user's language, above what the project
// took over: on the DCC interface's port, which answers the handshake and the identification but
// no page CV, and on the update device whose decoder goes silent part way, over both transports.
struct SilentRead {
  const char* name;
  int language;
  bool dcc_interface;
  bool susi;
};

class CvdeskReadWithoutAnswer : public CvdeskLinkWindow, public ::testing::WithParamInterface<SilentRead> {};

TEST_P(CvdeskReadWithoutAnswer, NamesTheCvThePortBothCausesAndWhereToChooseIt) {
  auto& c = cvdesk::ctx();
  const SilentRead& k = GetParam();
  c.Sprache = static_cast<Integer>(k.language);
  c.SUSI_Aktiv = k.susi;
  const std::string port = "/dev/ttyACM0";
  // The project holds 0 where the decoder holds n + 100: the CVs taken over show (the decoder's
  // own CV 7 and 8, read but never taken, are left out).
  auto project = std::make_shared<MapProject>();
  project->add(9, 40, [](Long) { return 0; });
  Integer type = 0;
  if (k.dcc_interface) {
    auto dcc = std::make_shared<devsim::DccInterface>("lodra");
    type = static_cast<Integer>(dcc->decoder.type_id);
    bus->add(port, "Korva Interface", dcc);
  } else {
    auto update = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
    update->decoder.type_id = kTypeTQ;
    update->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
    for (int n = 9; n <= 40; ++n) update->decoder.cv[n - 1] = static_cast<std::uint8_t>(n + 100);
    update->cut = {devsim::LoadingDevice::CutFrame::CvRead, 30, false};
    type = kTypeTQ;
    bus->add(port, "Korva Lodra", update);
  }
  c.Comport = port;
  Frm_Download& f = c.frm_download.instance(nullptr);
  f.Project = project;
  until_job_ended(start_job(f, false, false));

  EXPECT_EQ(label(f, "Label1"), "Übertragung fehlgeschlagen");
  EXPECT_EQ(label(f, "lab_decoder").rfind(DecoderTypeInfo(type) + " Version ", 0), 0u) << label(f, "lab_decoder");
  // The CV named is the first the project did not take over; on the DCC interface the page CV 31
  // that the read of a TR decoder selects first.
  std::string named = "31";
  if (!k.dcc_interface)
    for (Long n = 9; n <= 40; ++n)
      if (project->value(n) == 0) {
        named = std::to_string(n);
        break;
      }
  EXPECT_EQ(label(f, "lab_warnung"),
            devlink::link_message("link_cv_no_answer", {named, port}) + "\n" +
                devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(63)}) + "\n" +
                devlink::link_message("link_read_partial", {std::to_string(f.CVs_Taken)}));
  if (!k.dcc_interface) {
    EXPECT_GT(f.CVs_Taken, 0);
  }
  f.findChild<QPushButton*>("Command2")->click();
}

INSTANTIATE_TEST_SUITE_P(Cases, CvdeskReadWithoutAnswer,
                         ::testing::Values(SilentRead{"DccInterface_German", 0, true, false},
                                           SilentRead{"SusiSilentPartWay_English", 1, false, true},
                                           SilentRead{"RailsSilentPartWay_French", 2, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A job whose decoder type does not come, or whose decoder stops answering while its CVs are
// written: the CV window names the CV that got no answer (the type as the CV list calls CV 250),
// the port, both causes and where cvdesk chooses its port, in the user's language; a write also says
// how many CVs it wrote. Nothing that did not come is shown, and the job is no success.
struct SilentJob {
  const char* name;
  int language;
  bool susi;
  bool upload;
  std::function<void(devsim::CvDevice&)> fault;
  std::string named;    // the CV named
  std::string written;  // the count a write names ("" for the type query)
  bool model_shown;     // the decoder's model shows (its type came)
};

class CvdeskJobWithoutAnswer : public CvdeskLinkWindow, public ::testing::WithParamInterface<SilentJob> {};

TEST_P(CvdeskJobWithoutAnswer, NamesTheCvThePortBothCausesAndWhereToChooseIt) {
  auto& c = cvdesk::ctx();
  const SilentJob& k = GetParam();
  c.Sprache = static_cast<Integer>(k.language);
  c.SUSI_Aktiv = k.susi;
  const std::string port = "/dev/ttyUSB0";
  auto update = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  update->decoder.type_id = kTypeTQ;
  update->decoder.cv[249] = kTypeTQ;  // over SUSI the type is CV 250
  k.fault(*update);
  bus->add(port, "Korva Lodra", update);
  c.Comport = port;
  auto project = std::make_shared<MapProject>();
  project->add(1, 10, [](Long n) { return static_cast<Integer>(n + 20); });
  Frm_Download& f = c.frm_download.instance(nullptr);
  f.Project = project;
  until_job_ended(start_job(f, k.upload, !k.upload));

  EXPECT_EQ(label(f, "Label1"), "Übertragung fehlgeschlagen");
  EXPECT_EQ(label(f, "lab_decoder").empty(), !k.model_shown) << label(f, "lab_decoder");
  EXPECT_EQ(label(f, "lab_decoder").find("256"), std::string::npos) << label(f, "lab_decoder");
  std::string expected = devlink::link_message("link_cv_no_answer", {k.named, port}) + "\n" +
                         devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(63)});
  if (!k.written.empty()) expected += "\n" + devlink::link_message("link_cvs_written", {k.written});
  EXPECT_EQ(label(f, "lab_warnung"), expected);
  f.findChild<QPushButton*>("Command2")->click();
  EXPECT_TRUE(f.User_Abbruch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CvdeskJobWithoutAnswer,
    ::testing::Values(
        SilentJob{"RailsType_German", 0, false, false, [](devsim::CvDevice& d) { d.silent_reads.insert(30000); },
                  "250 (Decoder-Typ)", "", false},
        SilentJob{"SusiType_French", 2, true, false, [](devsim::CvDevice& d) { d.silent_reads.insert(249); },
                  "250 (Type de décodeur)", "", false},
        // CV 1 to 3 are written, CV 4 gets no answer.
        SilentJob{"RailsWrite_French", 2, false, true,
                  [](devsim::CvDevice& d) { d.cut = {devsim::LoadingDevice::CutFrame::CvWrite, 3, false}; }, "4", "3",
                  true},
        SilentJob{"SusiWrite_English", 1, true, true,
                  [](devsim::CvDevice& d) { d.cut = {devsim::LoadingDevice::CutFrame::CvWrite, 3, false}; }, "4", "3",
                  true}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
