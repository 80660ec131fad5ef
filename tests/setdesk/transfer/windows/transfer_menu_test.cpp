// The main window's "Lodra" items, its export menus and its exit, with the transfer part wired in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/platform/mod_zwischenablage.h"
#include "common/platform/safe_file.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "common/link/port_messages.h"
#include "common/link/windows/frm_comm.h"
#include "common/ui/windows/frm_log.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "setdesk/transfer/windows/transfer_windows.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/loading_device.h"
#include "tests/setdesk/transfer/transfer_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/pty_device.h"

namespace {

class TransferMenus : public sdtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    devlink::set_default_spacing(std::make_shared<sdtest::SdSpacing>());
    dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    dev->decoder.set_manufacturer(13);
    dev->decoder.type_id = 185;
    dev->decoder.set_version(2, 1);
    bus->add("/dev/ttyUSB0", "Korva Lodra", dev);
  }
  void TearDown() override {
    if (setdesk::Frm_Download* d = c().download_window) delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowTest::TearDown();
    devlink::set_default_spacing(nullptr);
    bus.reset();
    clock_.reset();
  }
  void add_set(const std::string& name, const std::string& number) {
    dialogs().answer_two_strings(name, number);
    w().mnu_cvset_hinzu->trigger();
  }
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::LoadingDevice> dev;
  std::unique_ptr<ticks::VirtualClock> clock_;
};

TEST_F(TransferMenus, LoadSetQueryExportAndExit) {
  start();
  c().Comport = "/dev/ttyUSB0";  // the settings read at start know no port
  w().opt_dec[1]->click();  // TQ mode
  add_set("Lok", "10");
  Put_CV(3, 5);
  w().lst_sets->setCurrentRow(0);

  w().mnu_CVSet_Laden->trigger();
  setdesk::Frm_Download* d = c().download_window;
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  EXPECT_EQ(dev->decoder.read_cv(3), 5);

  // The stored port exists: the query asks no search first.
  w().mnu_get_decodertyp->trigger();
  EXPECT_EQ(d->findChild<QLabel*>("lab_decoder")->text(), "TQ 185 Version 2.1 gefunden");
  EXPECT_FALSE(c().Frm_Comm);

  // The export menu (TR mode) writes through the TL export.
  w().opt_dec[0]->click();
  const std::string file = tmp() + "x.ksq";
  dialogs().answer_save(file);
  w().mnu_export_oem->trigger();
  const auto bytes = safe_file::read_bytes(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ((*bytes)[0], 'T');

  // Exit unloads the jobs window.
  EXPECT_TRUE(quit());
  EXPECT_EQ(c().download_window, nullptr);
}

// Loading a set with no port chosen searches first, as the type query does: the device found is
// the port. With none found, OK or Escape leaves the last listed port (or none), and the job says
// what failed there and names the menu where the port is chosen.
TEST_F(TransferMenus, LoadingASetSearchesThePortFirst) {
  start();
  ASSERT_TRUE(c().Comport.empty());  // the settings read at start know no port
  w().opt_dec[1]->click();
  add_set("Lok", "10");
  Put_CV(3, 5);
  w().lst_sets->setCurrentRow(0);
  const std::string in_settings = OwnText("setdesk_port_in_settings");
  const std::string silent_port = "/dev/ttyUSB1";
  enum class Left { Device, SilentByOk, SilentByEscape, NoPort };
  for (const Left left : {Left::Device, Left::SilentByOk, Left::SilentByEscape, Left::NoPort}) {
    SCOPED_TRACE(static_cast<int>(left));
    if (left == Left::SilentByOk) {
      bus->remove("/dev/ttyUSB0");
      auto silent = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
      silent->stop_after = 0;  // a port where nothing answers
      bus->add(silent_port, "USB Serial", silent);
    }
    if (left == Left::NoPort) bus->remove(silent_port);
    if (left != Left::Device) {
      c().Comport.clear();
      c().Lodra_Aktiv = false;
      c().download_window->close();
    }
    testenv::ModalDriver modal;
    modal.then([&](QWidget* shown) {
      frm_comm& search = setdesk::Comm_Window();
      ticks::wait_until([&] { return search.cmd_ok->text() == "OK"; }, 100);
      if (left == Left::SilentByEscape) testenv::ModalDriver::dismiss(shown);
      else search.cmd_ok->click();
    });
    w().mnu_CVSet_Laden->trigger();
    EXPECT_EQ(modal.acted(), 1);
    setdesk::Frm_Download* d = c().download_window;
    ASSERT_NE(d, nullptr);
    const QString label = d->findChild<QLabel*>("Label1")->text();
    const std::string why = d->findChild<QLabel*>("lab_warnung")->text().toStdString();
    if (left == Left::Device) {
      EXPECT_EQ(c().Comport, "/dev/ttyUSB0");
      EXPECT_EQ(label, "CV-Set geladen!");
      EXPECT_EQ(dev->decoder.read_cv(3), 5);
      continue;
    }
    EXPECT_EQ(label, "Verbindung fehlgeschlagen");
    if (left == Left::NoPort) {
      EXPECT_EQ(why, OwnText("port_none") + " " + in_settings);
    } else {
      EXPECT_EQ(c().Comport, silent_port);  // the last listed port
      EXPECT_EQ(why, devlink::link_message("link_no_decoder_rails", {silent_port}) + " " + in_settings);
    }
    EXPECT_NE(why.find("„Einstellungen“"), std::string::npos);
  }
}

// Asked while a set is being written, Datei → Beenden refuses with a box and the job goes on to its
// end; then the program ends.
TEST_F(TransferMenus, ExitIsRefusedWhileAJobRuns) {
  start();
  c().Comport = "/dev/ttyUSB0";
  w().opt_dec[1]->click();
  add_set("Lok", "10");
  for (int cv = 1; cv <= 40; ++cv) Put_CV(cv, cv);
  w().lst_sets->setCurrentRow(0);
  dev->answer_delay_ms = 30;
  int ended = 0;
  c().Quit_Program = [&] { ++ended; };
  bool asked = false;
  bool running = false;
  std::size_t boxes = 0;
  setdesk::Frm_Download* d = &setdesk::Download_Window();  // the window the menu entry shows
  QObject::connect(d->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
    if (asked || v < 10) return;
    asked = true;
    running = c().Download_Gestartet && d->Job_Aktiv();
    dialogs().answer_message(ui::MsgResult::OK);
    w().mnu_datei_beenden->trigger();
    boxes = dialogs().records().size();
  });
  dialogs().clear();
  w().mnu_CVSet_Laden->trigger();
  EXPECT_EQ(c().download_window, d);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(running);
  ASSERT_EQ(boxes, 1u);
  EXPECT_EQ(dialogs().records().front().text, OwnText("setdesk_close_refused_job", 0));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  EXPECT_FALSE(c().Download_Gestartet);
  w().mnu_datei_beenden->trigger();
  EXPECT_EQ(ended, 1);
}

// A job that failed to connect has ended: with its window still open, the menu entry runs the job
// again, and Datei → Beenden ends the program without a box.
TEST_F(TransferMenus, AFailedConnectionLeavesNoJobRunning) {
  start();
  c().Comport = "/dev/ttyUSB0";
  w().opt_dec[1]->click();
  add_set("Lok", "10");
  Put_CV(3, 5);
  w().lst_sets->setCurrentRow(0);
  dev->decoder.set_manufacturer(99);  // no decoder answers
  w().mnu_CVSet_Laden->trigger();
  setdesk::Frm_Download* d = c().download_window;
  ASSERT_NE(d, nullptr);
  QLabel* label = d->findChild<QLabel*>("Label1");
  EXPECT_EQ(label->text(), "Verbindung fehlgeschlagen");
  EXPECT_FALSE(c().Download_Gestartet);

  dev->decoder.set_manufacturer(13);
  w().mnu_CVSet_Laden->trigger();
  EXPECT_EQ(c().download_window, d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(label->text(), "CV-Set geladen!");
  EXPECT_EQ(dev->decoder.read_cv(3), 5);

  dev->decoder.set_manufacturer(99);
  w().mnu_CVSet_Laden->trigger();
  EXPECT_EQ(label->text(), "Verbindung fehlgeschlagen");
  dialogs().clear();
  dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
  int ended = 0;
  c().Quit_Program = [&] { ++ended; };
  w().mnu_datei_beenden->trigger();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_EQ(c().download_window, nullptr);
}

// A failed export, of either kind, names the file and why; a read-only file is called so. The old
// file stays.
TEST_F(TransferMenus, AFailedExportNamesTheFileAndWhy) {
  start();
  add_set("Lok", "10");
  const std::string read_only = tmp() + "alt.ksq";
  testenv::write_file(read_only, "old");
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_read);
  const std::string no_folder = tmp() + "fehlt/neu.ksq";
  struct Case {
    QAction* menu;
    std::string file;
    const char* cause;
  };
  for (const Case& k : {Case{w().mnu_export_oem, read_only, "setdesk_tl_read_only"},
                        Case{w().mnu_export_user, read_only, "setdesk_tl_read_only"},
                        Case{w().mnu_export_oem, no_folder, "setdesk_tl_write_failed"}}) {
    SCOPED_TRACE(k.file);
    dialogs().answer_save(k.file);
    if (is_file(k.file)) dialogs().answer_message(ui::MsgResult::Yes);
    dialogs().answer_message(ui::MsgResult::OK);
    k.menu->trigger();
    EXPECT_EQ(dialogs().records().back().text,
              OwnText("setdesk_tl_not_exported", 0) + "\n" + k.file + "\n" + OwnText(k.cause, 0));
  }
  EXPECT_EQ(testenv::read_file(read_only), "old");
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_all);
}

// The log window lists the link log's lines: those a job wrote before the window was opened (by
// "Log" after the job) and those of a job that runs while it is open ("Wiederholen"); its copy
// gives them, each followed by CR. A job logging while no log window exists opens none.
TEST_F(TransferMenus, TheLogWindowListsTheJobsLinesAndCopiesThem) {
  start();
  c().Comport = "/dev/ttyUSB0";
  w().opt_dec[1]->click();
  add_set("Lok", "10");
  for (int cv : {1, 2, 3}) Put_CV(cv, cv + 2);
  w().lst_sets->setCurrentRow(0);
  dev->refuse_cvset_cv.insert(2);
  const std::vector<std::string> job = {"Set-CV Start True", "Write Set-CV True", "Write Set-CV False",
                                        "Write Set-CV True", "Set-CV End True", "Set-CVs nicht angenommen: 1",
                                        devlink::link_message("setdesk_set_refused", {"CV 2", "/dev/ttyUSB0"})};
  // The job's own lines among the rows from the job's first one on, in their order.
  auto job_lines = [&job](const std::vector<std::string>& rows, std::size_t from) {
    std::vector<std::string> seen;
    for (std::size_t i = from; i < rows.size(); ++i)
      if (std::find(job.begin(), job.end(), rows[i]) != job.end()) seen.push_back(rows[i]);
    return seen;
  };
  auto copied = [](const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& r : rows) text += r + "\r";
    return text;
  };
  const auto& log = devlink::link_log().lines();

  std::size_t from = log.size();
  w().mnu_CVSet_Laden->trigger();
  setdesk::Frm_Download* d = c().download_window;
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->findChild<QLabel*>("Label1")->text(), "CV-Sets nicht geladen!");
  EXPECT_EQ(c().log_window, nullptr);
  d->cmd_log->click();  // opened after the job ended
  frm_log* shown = c().log_window;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->rows(), log);
  EXPECT_EQ(job_lines(shown->rows(), from), job);
  Set_Clipboard_Text(0, "old", true);
  shown->cmd_zwischen->click();
  EXPECT_EQ(Get_Clipboard_Text(0), copied(log));

  from = log.size();
  d->cmd_nochmal->click();  // a job while the window is open
  ASSERT_EQ(c().log_window, shown);
  EXPECT_EQ(shown->rows(), log);
  EXPECT_EQ(job_lines(shown->rows(), from), job);
  shown->cmd_zwischen->click();
  EXPECT_EQ(Get_Clipboard_Text(0), copied(log));

  shown->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(c().log_window, nullptr);
  from = log.size();
  d->cmd_nochmal->click();
  EXPECT_EQ(c().log_window, nullptr);
  d->cmd_log->click();
  ASSERT_NE(c().log_window, nullptr);
  EXPECT_EQ(c().log_window->rows(), log);
  EXPECT_EQ(job_lines(c().log_window->rows(), from), job);
}

// The main window with the update device on a pty, seen through the real serial control.
class SetClickOnPty : public sdtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    devlink::set_default_spacing(std::make_shared<sdtest::SdSpacing>());
    dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    dev->decoder.set_manufacturer(13);
    dev->decoder.type_id = 185;
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttysd", "Korva Lodra"));
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
  }
  void TearDown() override {
    if (setdesk::Frm_Download* d = c().download_window) delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowTest::TearDown();
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    devlink::set_default_spacing(nullptr);
  }
  std::shared_ptr<devsim::LoadingDevice> dev;
  std::unique_ptr<devsim::PtyServer> server;
};

// A mouse click on another set shows that set's CVs and count, and the load writes that set.
TEST_F(SetClickOnPty, TheClickedSetIsShownAndWritten) {
  ASSERT_NE(server, nullptr);
  auto& m = start();
  c().Comport = server->link_path();
  sdtest::Sqlite(c().DBConn.File_Name(),
                 "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Erste', 10, 8), ('Zweite', 11, 8);"
                 "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (1, 0, 1, 3, 5), (2, 0, 1, 4, 7),"
                 " (2, 0, 1, 5, 9);");
  m.Fill_Sets();
  m.opt_dec[1]->click();  // TQ: the load menu
  ASSERT_EQ(items(m.lst_CVs), QStringList{"CV#      3 = 5"});

  QTest::mouseClick(m.lst_sets->viewport(), Qt::LeftButton, {},
                    m.lst_sets->visualItemRect(m.lst_sets->item(1)).center());
  EXPECT_EQ(items(m.lst_CVs), (QStringList{"CV#      4 = 7", "CV#      5 = 9"}));
  EXPECT_EQ(m.lab_Anz_CVs->text(), "2");
  EXPECT_EQ(c().DBConn.AktCVSetID(), 2);

  m.mnu_CVSet_Laden->trigger();
  ASSERT_NE(c().download_window, nullptr);
  EXPECT_EQ(c().download_window->findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->cvset, (std::vector<std::pair<int, int>>{{4, 7}, {5, 9}}));
}

}  // namespace
