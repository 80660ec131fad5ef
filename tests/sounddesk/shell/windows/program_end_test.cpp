// sounddesk's end, from its running window and from the quit of its start menu: every window and
// the context go while the QApplication lives (in a child process, which ends with the facts). A
// process that ends outside main's return, as Qt ends it when the display goes, destroys neither.
#include <gtest/gtest.h>

#include <QAction>

#include "common/platform/serial_control.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/mod_scroll.h"
#include "sounddesk/device/windows/frm_Fahrpult.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/program_end.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/dcc_interface.h"

namespace sounddesk_end_test {

using namespace sounddesk;

class SdEndStart : public sdtest::SounddeskTest {
 protected:
  // The program's start as main makes it, with the context watched. With runs, the first start
  // opens the demo project and the program runs; without, the user quits from the start menu.
  Frm_Main* Start(bool runs) {
    install<testenv::Watched_Context<SounddeskContext>>();
    if (!runs) sdtest::Keep_Last_Project_Closed();
    auto* w = new Frm_Main(nullptr, Frm_Main::Page_Build::After_Start_Menu);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Show_Start_Menu = [] { ctx().StartMode = 3; };
    w->Quit = [] {};
    w->Form_Load({});
    EXPECT_EQ(ctx().StartMode == 3, !runs);
    if (runs) w->show();
    return w;
  }
};

// true: the program runs; false: the user quits from the start menu.
class SdEnd : public SdEndStart, public ::testing::WithParamInterface<bool> {
 protected:
  // The child: the program's start, then its end; never returns.
  void Run_Program_And_End() {
    const bool runs = GetParam();
    Frm_Main* w = Start(runs);
    if (runs) {
      w->findChild<QAction*>("mnu_Lok_uebersicht")->trigger();
      ASSERT_NE(Loks_Window(), nullptr);
      Debug_Trace().Load();
    }
    EXPECT_EQ(sounddesk::End_Program(0), 0);
    testenv::Exit_With_End_Facts(tmp());
  }
};

TEST_P(SdEnd, LeavesNoWindowAndReleasesTheContextWhileTheApplicationLives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_End(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(From, SdEnd, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "RunningProgram" : "StartMenuQuit"); });

class SdExitOutsideMain : public SdEndStart {
 protected:
  // The child: the console open through Decoder → "Fahrpult über Lodra" and connected to the
  // simulated DCC interface on a pseudo-terminal, then the process ends outside main's return, as
  // Qt ends it when the display goes; never returns.
  void Run_Program_And_Exit() {
    Frm_Main* w = Start(true);
    auto dev = std::make_shared<devsim::DccInterface>("lodra");
    dev->sync = true;
    dev->track.locos.push_back(devsim::DccLoco{});
    auto server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyDCC", "Korva Interface"));
    ASSERT_NE(server, nullptr);
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    ctx().Comport = server->link_path();
    w->findChild<QAction*>("mnu_Fahrpult")->trigger();
    frm_Fahrpult* console = Console_Window();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->Link.Connected);
    testenv::Watch_Window(console);
    // Shown on a desktop, the console is the active window and holds the mouse-wheel hook.
    QApplication::setActiveWindow(console);
    ASSERT_EQ(MouseWheel_Hooked(), console);
    server.reset();
    testenv::Exit_Inside_Event_Loop(tmp());
  }
};

TEST_F(SdExitOutsideMain, AnExitDestroysNeitherTheContextNorTheConsole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_Exit(), ::testing::ExitedWithCode(1), testenv::Nothing_Destroyed());
}

}  // namespace sounddesk_end_test
