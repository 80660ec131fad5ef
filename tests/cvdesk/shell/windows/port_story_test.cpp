// End to end, as a new user meets the serial port: cvdesk started with no device finds none and
// stores the machine's plain serial port; the simulator is started at its fixed link and the CVs
// are read again; the simulator restarts and the CVs are read once more. Through the real serial
// control on pseudo-terminals, on the real clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cv/cv_keys.h"
#include "common/link/cv_download.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/platform/serial_control.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/modal_driver.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/cv_device.h"

namespace {

// The machine's own serial port with nothing attached: a pseudo-terminal nobody answers on.
struct SilentPort {
  SilentPort() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) node = ::ptsname(master);
  }
  ~SilentPort() {
    if (master >= 0) ::close(master);
  }
  // Bytes the program sent since the last look.
  std::string received() {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  int master = -1;
  std::string node;
};

Byte cv_value(Long n) { return static_cast<Byte>((n * 7 + 3) % 256); }
constexpr int kType256 = 201;

class PortStory : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Only the ports of this test are seen, whatever the machine has.
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    ASSERT_FALSE(ttyS0.node.empty());
    plain_port = tmp() + "ttyS0";
    ASSERT_EQ(::symlink(ttyS0.node.c_str(), plain_port.c_str()), 0);
    ASSERT_EQ(::mkdir((tmp() + "run").c_str(), 0700), 0);
    simulator_link = tmp() + "run/update-lodra";
    // The user names the simulator's fixed link once, before it runs.
    setenv("EXTRA_SERIAL_PORTS", (plain_port + "=ttyS0;" + simulator_link + "=Korva Lodra").c_str(), 1);

    // The user looks at the log, then presses OK, whenever a CV job has ended.
    QObject::connect(&user, &QTimer::timeout, [this] {
      Frm_Download* f = c().frm_download.get();
      if (!f || !f->isVisible() || !f->Download_Gestartet || f->Job_Aktiv) return;
      f->findChild<QPushButton*>("cmd_log")->click();
      frm_log* log = c().Frm_Log.get();
      log_seen = log && log->isVisible() ? log->rows() : std::vector<std::string>{};
      status = f->findChild<QLabel*>("Label1")->text().toStdString();
      f->findChild<QPushButton*>("Command2")->click();
    });
    user.start(20);
  }
  void TearDown() override {
    user.stop();
    w.reset();
    simulator.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    serial::set_port_source(nullptr);
    MainWindowTest::TearDown();
  }

  // devsim --device update --kind lodra --link <simulator_link>, with a decoder of 256 CVs (its
  // serial number in CV 250 to 253).
  void start_simulator() {
    device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
    auto& d = device->decoder;
    d.type_id = kType256;
    for (int n = 1; n <= 256; ++n) d.cv[n - 1] = cv_value(n);
    d.cv[249] = kType256;
    d.set_manufacturer(13);
    d.set_version(4, 229);
    auto o = testenv::pty_options("", "Korva Lodra");
    o.link = simulator_link;
    simulator = testenv::start_pty(device, tmp(), o, false);
    ASSERT_NE(simulator, nullptr);
    ASSERT_EQ(simulator->link_path(), simulator_link);
  }

  bool logged(const std::string& line) const { return std::find(log_seen.begin(), log_seen.end(), line) != log_seen.end(); }
  bool device_heard(const std::string& command) {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    const auto& cmds = device->commands();
    return std::find(cmds.begin(), cmds.end(), command) != cmds.end();
  }
  void project_holds_the_decoders_cvs() {
    int compared = 0;
    for (Long n = 1; n <= 256; ++n) {
      const Long p = devlink::Read_Map_256(n);
      if (p == 0 || !Akt_Project().CVC.CVExists(cvkeys::Key(p))) continue;
      ASSERT_EQ(Akt_Project().CV(p), cv_value(n)) << "CV " << n;
      ++compared;
    }
    EXPECT_GT(compared, 150);
  }

  SilentPort ttyS0;
  std::string plain_port, simulator_link;
  std::shared_ptr<devsim::CvDevice> device;
  std::unique_ptr<devsim::PtyServer> simulator;
  QTimer user;
  std::vector<std::string> log_seen;
  std::string status;
};

TEST_F(PortStory, AStoredPortStaysFoundAcrossSimulatorRestarts) {
  load();
  ASSERT_TRUE(c().Comport.empty());
  ASSERT_FALSE(c().com_seached);
  ASSERT_TRUE(c().SUSI_Aktiv);

  // No device: the search finds nothing and stores the first port, the job cannot connect.
  w->mnu_lodra_load_cvs_Click();
  EXPECT_EQ(c().Comport, plain_port);
  EXPECT_TRUE(c().com_seached);
  EXPECT_EQ(status, "Verbindung fehlgeschlagen");
  EXPECT_TRUE(c().frm_download.get()->User_Abbruch);
  // The log says which port failed and why.
  EXPECT_TRUE(logged("Öffne Port " + plain_port));
  EXPECT_TRUE(logged("Lodra " + Txt(165)));
  EXPECT_NE(ttyS0.received().find("SUSIV2\r"), std::string::npos);

  // The simulator runs now: the port where nothing answered is searched again, and the
  // simulated device is found there and read.
  start_simulator();
  log_seen.clear();
  w->mnu_lodra_load_cvs_Click();
  EXPECT_EQ(c().Comport, simulator_link);
  EXPECT_EQ(status, "Übertragung erfolgreich");
  EXPECT_FALSE(c().frm_download.get()->User_Abbruch);
  EXPECT_TRUE(logged("Öffne Port " + simulator_link));
  EXPECT_TRUE(device_heard("WFXFT_ARM"));  // the search's question
  project_holds_the_decoders_cvs();
  ttyS0.received();

  // The simulator restarts at the same link: the stored port reads at once, with no search.
  simulator.reset();
  for (Long n = 1; n <= 1024; ++n)
    if (Akt_Project().CVC.CVExists(cvkeys::Key(n))) Akt_Project().set_CV(n, 0);
  start_simulator();
  w->mnu_lodra_load_cvs_Click();
  EXPECT_EQ(c().Comport, simulator_link);
  EXPECT_EQ(status, "Übertragung erfolgreich");
  EXPECT_FALSE(device_heard("WFXFT_ARM"));
  EXPECT_TRUE(device_heard("SUSIV2"));
  EXPECT_TRUE(ttyS0.received().empty());
  project_holds_the_decoders_cvs();
}

// After a read that failed on one port, the user chooses the update device's port in the settings:
// the next read opens that port, with no search in between to replace it.
TEST_F(PortStory, APortChosenAfterAFailedReadIsTheNextReadsPort) {
  // The failing port names the maker too (as the DCC interface's does): a search would take it.
  setenv("EXTRA_SERIAL_PORTS", (plain_port + "=Korva Interface;" + simulator_link + "=Korva Lodra").c_str(), 1);
  start_simulator();
  load();
  c().Comport = plain_port;
  c().com_seached = true;
  w->mnu_lodra_load_cvs_Click();
  ASSERT_EQ(status, "Verbindung fehlgeschlagen");
  ASSERT_TRUE(c().frm_download.get()->Connection_Failed);

  choose_port_in_settings("Korva Lodra");
  ASSERT_EQ(c().Comport, simulator_link);

  int searches = 0;
  QObject::connect(&cvdesk::comm_window(), &QDialog::finished, [&searches] { ++searches; });
  ttyS0.received();
  w->mnu_lodra_load_cvs_Click();
  EXPECT_EQ(searches, 0);
  EXPECT_FALSE(device_heard("WFXFT_ARM"));  // the search's question
  EXPECT_EQ(c().Comport, simulator_link);
  EXPECT_EQ(status, "Übertragung erfolgreich");
  EXPECT_TRUE(ttyS0.received().empty());
  project_holds_the_decoders_cvs();
}

}  // namespace
