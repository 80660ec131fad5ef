// End to end: the CV window on a simulated TR decoder behind a pseudo-terminal, through the real
// serial control and QSerialPort, on the real clock, with cvdesk's project and its CV table.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "common/cv/cls_Lokset.h"
#include "common/cv/mod_decodertypen.h"
#include "common/link/windows/frm_download.h"
#include "common/platform/codepage.h"
#include "common/platform/ticks.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/form_registry.h"
#include "tests/common/link/decoder_type_ids.h"
#include "tests/common/link/download_driver.h"
#include "tests/support/test_env.h"
#include "tools/devsim/cv_device.h"
#include "tools/devsim/pty_server.h"
#include "tests/support/pty_device.h"

namespace {

// Marks CVs 7, 8, 65 and 250 to 253. The test expects a read to leave their project values alone
// and a write to leave them unchanged on the device.
bool identity(Long n) { return n == 7 || n == 8 || n == 65 || (n >= 250 && n <= 253); }

// The bool parameter sets SUSI_Aktiv, so every test runs once on each transport. The instantiation
// at the end names the two runs Rails and Susi.
class CvPty : public testenv::ContextTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    auto& c = common_ctx();
    c.SUSI_Aktiv = GetParam();

    dev = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
    auto& d = dev->decoder;
    d.type_id = kTypeTR;
    d.protocol_version = 1;
    // Fills every plain CV with (n*7+3)%256, for example CV 10 = 73, so that a misplaced CV shows
    // up as a wrong value.
    for (int n = 1; n <= 1024; ++n) d.cv[n - 1] = static_cast<std::uint8_t>((n * 7 + 3) % 256);
    // CV 31 = 0 and CV 32 = 1 set the page. The read and write checks expect exactly these two
    // values back.
    d.cv[30] = 0;
    d.cv[31] = 1;
    d.set_manufacturer(13);
    d.set_version(4, 229);
    // CVs 250 to 253 get kTypeTR, 11, 12 and 13.
    for (int i = 0; i < 4; ++i) d.cv[249 + i] = static_cast<std::uint8_t>(i == 0 ? kTypeTR : 10 + i);
    // These indexed CVs lie beyond the 1024-entry array. They are checked after the read (201,
    // 202) and after the write (77, 88).
    d.write_indexed(1025, 201);
    d.write_indexed(1300, 202);

    // The window finds the simulated decoder through the pseudo-terminal's path, set as Comport
    // below.
    server = testenv::start_pty(dev, tmp());
    ASSERT_NE(server, nullptr);
    c.Comport = server->link_path();

    // cvdesk's project on line TR with CVs 1 to 1024 and the indexed CVs 1025 and 1300.
    std::string csv = "\"Typ\",\"CV-Num\",\"CV-Bit\",\"Resetwert\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n";
    // Adds 1024 plain rows plus two indexed rows, which is where the count of 1026 asserted at the
    // end of SetUp comes from.
    for (Long n = 1; n <= 1024; ++n) csv += "\"CV\"," + std::to_string(n) + ",,0,\"a\",\"a\",\"a\"\r\n";
    for (Long n : {1025, 1300}) csv += "\"CV\"," + std::to_string(n) + ",,0,\"a\",\"a\",\"a\"\r\n";
    c.TR_CVs_Path = tmp() + "TR_CVs.csv";
    c.TQ_CVs_Path = tmp() + "TQ_CVs.csv";
    testenv::write_file(c.TR_CVs_Path, csv);
    c.CV_Hilfe_Path = tmp() + "CV_Hilfe_Texte.csv";
    testenv::write_file(c.CV_Hilfe_Path, testenv::read_file(testenv::fixtures() + "cv/CV_Hilfe_Texte.csv"));
    c.AktProject = std::make_shared<cls_project>();
    c.AktLokset = c.AktProject->Loksets.Get_Obj(1);
    c.AktProject->CDecoder.set_Flashtyp(3);
    ASSERT_TRUE(c.AktProject->CDecoder.Definitions_Complete());
    ASSERT_EQ(c.AktProject->CVC.Count(), 1026);
  }
  void TearDown() override {
    // Resets the window before the server, so its serial port is released while the
    // pseudo-terminal still exists. The environment variable is also cleared, so it cannot carry
    // over into the next test.
    window.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    server.reset();
    ContextTest::TearDown();
  }

  cls_project& P() { return *common_ctx().AktProject; }

  // One job as the device menu runs it, up to OK.
  Frm_Download& run(bool upload, bool type_only) {
    // Waits up to 12000 on the real clock for the job to end, then requires that no job is still
    // active.
    Frm_Download& f = start_job(window.instance(nullptr), upload, type_only);
    until_job_ended(f, 12000);
    EXPECT_FALSE(f.Job_Aktiv);
    return f;
  }
  void ok(Frm_Download& f) {
    // Command2 is the OK button, and clicking it must leave the form Fertig.
    f.findChild<QPushButton*>("Command2")->click();
    EXPECT_TRUE(f.Fertig);
  }
  QString label(Frm_Download& f, const char* name) { return f.findChild<QLabel*>(name)->text(); }
  void port_closed_after_reset(Frm_Download& f) {
    EXPECT_FALSE(f.MSComm1.PortOpen());
    // Holds the device mutex because the server side also uses the command list.
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    EXPECT_EQ(dev->commands().back(), "RESET");
  }

  std::shared_ptr<devsim::CvDevice> dev;
  std::unique_ptr<devsim::PtyServer> server;
  ui::FormInstance<Frm_Download> window;
};

TEST_P(CvPty, IdentifyReadAllAndWriteAll) {
  // Identification.
  Frm_Download& f = run(false, true);
  EXPECT_EQ(label(f, "lab_decoder").toStdString(), DecoderTypeInfo(kTypeTR) + " Version 4.229 gefunden");
  EXPECT_EQ(label(f, "lab_sn"), "Seriennummer = 5:11:12:13");
  EXPECT_FALSE(f.User_Abbruch);
  port_closed_after_reset(f);
  ok(f);
  EXPECT_EQ(common_ctx().Decoderfamilie, 3);

  // Read all CVs into the project.
  for (Long n : {7, 8, 65, 250, 251, 252, 253}) P().set_CV(n, 99);
  run(false, false);
  EXPECT_EQ(label(f, "Label1"), "Übertragung erfolgreich");
  port_closed_after_reset(f);
  ok(f);
  EXPECT_FALSE(f.User_Abbruch);
  for (Long n = 1; n <= 1024; ++n) {
    // CV 31 and CV 32 hold the plain page that the read selects before it starts.
    Long expected = identity(n) ? 99 : n == 31 ? 0 : n == 32 ? 1 : (n * 7 + 3) % 256;
    ASSERT_EQ(P().CV(n), expected) << "CV " << n;
  }
  EXPECT_EQ(P().CV(1025), 201);
  EXPECT_EQ(P().CV(1300), 202);

  // Write a changed project back.
  for (Long n = 1; n <= 1024; ++n)
    if (!identity(n)) P().set_CV(n, static_cast<Byte>((n * 3 + 1) % 256));
  P().set_CV(1025, 77);
  P().set_CV(1300, 88);
  run(true, false);
  EXPECT_EQ(label(f, "Label1"), "Übertragung erfolgreich");
  port_closed_after_reset(f);
  ok(f);
  // Holds the lock for the rest of the test while the decoder's CVs are read directly.
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  const auto& d = dev->decoder;
  for (Long n = 1; n <= 1024; ++n) {
    // Skips CVs 31 and 32 here because they must end back at 0 and 1, which is checked after the
    // loop.
    if (identity(n) || n == 31 || n == 32 || n == 241) continue;
    ASSERT_EQ(d.cv[n - 1], (n * 3 + 1) % 256) << "CV " << n;
  }
  EXPECT_EQ(d.cv[30], 0);
  EXPECT_EQ(d.cv[31], 1);
  EXPECT_EQ(d.read_indexed(1025), 77);
  EXPECT_EQ(d.read_indexed(1300), 88);
  EXPECT_EQ(d.cv[6], 4);  // CV 7 never written
}
INSTANTIATE_TEST_SUITE_P(Transports, CvPty, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Susi" : "Rails"); });

}  // namespace
