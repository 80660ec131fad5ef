// setdesk's end with its main, log, port-search and transfer windows made: every window and the
// context go while the QApplication lives (in a child process, which ends with the facts). A
// process that ends outside main's return, as Qt ends it when the display goes, destroys neither.
#include <gtest/gtest.h>

#include "setdesk/scripts/setdesk_script_host.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "setdesk/transfer/windows/transfer_windows.h"
#include "setdesk/windows/frm_main.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tests/support/program_end.h"

namespace setdesk_end_test {

class SetdeskEnd : public sdtest::MainWindowTest {
 protected:
  // As main makes the context and the window, with the context watched; the start opens the
  // database.
  setdesk::Frm_Main* Start() {
    auto& c = install<testenv::Watched_Context<SetdeskContext>>();
    c.Script_Host = std::make_shared<setdesk::Setdesk_Script_Host>();
    c.Quit_Program = [] {};
    auto* w = new setdesk::Frm_Main;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
    w->show();
    return w;
  }

  // The child: the program's start, its windows, then its end; never returns.
  void Run_Program_And_End() {
    Start();
    setdesk::Show_Log_Window();
    setdesk::Comm_Window();
    setdesk::Download_Window();
    EXPECT_EQ(setdesk::End_Program(0), 0);
    testenv::Exit_With_End_Facts(tmp());
  }

  // The child: the program holding its database, then the process ends outside main's return, as
  // Qt ends it when the display goes; never returns.
  void Run_Program_And_Exit() {
    setdesk::Frm_Main* w = Start();
    ASSERT_TRUE(setdesk::ctx().DBConn.Connection_Active);
    testenv::Watch_Window(w);
    testenv::Exit_Inside_Event_Loop(tmp());
  }
};

TEST_F(SetdeskEnd, LeavesNoWindowAndReleasesTheContextWhileTheApplicationLives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_End(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SetdeskEnd, AnExitOutsideMainDestroysNeitherTheContextNorTheMainWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_Exit(), ::testing::ExitedWithCode(1), testenv::Nothing_Destroyed());
}

}  // namespace setdesk_end_test
