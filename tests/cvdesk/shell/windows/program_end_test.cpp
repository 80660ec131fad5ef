// cvdesk's end as a user meets it: the simulated DCC interface on a pseudo-terminal, Ctrl+F
// connects the command station, the cab sends a POM write, Datei → Beenden closes the windows. A
// log line written after that opens no window, and the program's end releases every window and the
// context while the QApplication lives (in a child process, which ends with the facts). A process
// that ends outside main's return, as Qt ends it when the display goes, destroys neither.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cstdlib>

#include "common/dcc/dcc_station.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/program_end.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/dcc_main.h"

namespace cvdesk_end_test {

class CvdeskEnd : public MainWindowTest {
 protected:
  // The program's start as main makes it, then Ctrl+F connects the command station to the
  // simulated DCC interface on a pseudo-terminal.
  void Start_And_Connect() {
    install<testenv::Watched_Context<CvdeskContext>>();
    devsim::DccSetup setup;
    ASSERT_TRUE(devsim::parse_dcc_options({"devsim", "--device", "dcc", "--loco", "3"}, &setup, nullptr));
    dev = setup.device;
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyDCC", "Korva Interface"));
    ASSERT_NE(server, nullptr);
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());

    c().Device = 3;
    main = new Frm_Main;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Form_Load({});
    main->show();
    QApplication::setActiveWindow(main);
    c().Comport = server->link_path();
    QWidget* focus = QApplication::focusWidget();
    press(focus && focus->window() == main ? focus : main.data(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(c().Frm_Zentrale.get(), nullptr);
    ASSERT_TRUE(cvdesk::Station().Comm.Send_DCC_Active());
  }

  // The child: the program's steps, then its end; never returns.
  void Run_Program_And_End() {
    Start_And_Connect();
    if (HasFatalFailure()) return;
    frm_zentrale* z = c().Frm_Zentrale.get();
    ASSERT_EQ(z->Fahrpulte.size(), 1u);
    auto* cab = qobject_cast<frm_Fahrpult*>(z->Fahrpulte[0].data());
    ASSERT_NE(cab, nullptr);
    cab->Set_POM_Panel(true);
    cab->txt_cv_nummer->setText("29");
    cab->txt_cv_wert->setText("14");
    cab->cmd_Prog_CV->click();
    const auto written = [&] {
      std::lock_guard<std::recursive_mutex> lock(dev->mutex());
      return dev->track.loco(3)->decoder.read_cv(29) == 14;
    };
    // Up to 10 s: a machine busy with other test programs may take seconds to run the simulator.
    ticks::wait_until(written, 1000);
    ASSERT_TRUE(written());

    main->findChild<QAction*>("mnu_beenden")->trigger();
    ASSERT_TRUE(!main || !main->isVisible());
    std::vector<std::string> failed;
    cvdesk::Station().Log.Print_List("after Beenden");
    if (Is_Form_Loaded("Frm_Debug_List")) failed.push_back("a log line after Beenden opened the log window");

    EXPECT_EQ(cvdesk::End_Program(0), 0);
    server.reset();
    serial::set_port_source(nullptr);
    unsetenv("EXTRA_SERIAL_PORTS");
    testenv::Exit_With_End_Facts(tmp(), failed);
  }

  // The child: the station connected, then the process ends outside main's return, as Qt ends it
  // when the display goes; never returns.
  void Run_Program_And_Exit() {
    Start_And_Connect();
    if (HasFatalFailure()) return;
    testenv::Watch_Window(c().Frm_Zentrale.get());
    server.reset();
    testenv::Exit_Inside_Event_Loop(tmp());
  }

  std::shared_ptr<devsim::DccInterface> dev;
  std::unique_ptr<devsim::PtyServer> server;
  QPointer<Frm_Main> main;
};

TEST_F(CvdeskEnd, AfterAPomWriteBeendenLeavesNoWindowAndReleasesTheContextWhileTheApplicationLives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_End(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CvdeskEnd, AnExitOutsideMainDestroysNeitherTheContextNorTheStationWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_Exit(), ::testing::ExitedWithCode(1), testenv::Nothing_Destroyed());
}

}  // namespace cvdesk_end_test
