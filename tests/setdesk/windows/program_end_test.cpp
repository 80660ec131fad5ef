// setdesk's end with its main, log, port-search and transfer windows made: every window and the
// context go while the QApplication lives (in a child process, which ends with the facts).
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
  // The child: the program's start, its windows, then its end; never returns.
  void Run_Program_And_End() {
    // As main makes the context and the window.
    auto& c = install<testenv::Watched_Context<SetdeskContext>>();
    c.Script_Host = std::make_shared<setdesk::Setdesk_Script_Host>();
    c.Quit_Program = [] {};
    auto* w = new setdesk::Frm_Main;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
    w->show();
    setdesk::Show_Log_Window();
    setdesk::Comm_Window();
    setdesk::Download_Window();
    EXPECT_EQ(setdesk::End_Program(0), 0);
    testenv::Exit_With_End_Facts(tmp());
  }
};

TEST_F(SetdeskEnd, LeavesNoWindowAndReleasesTheContextWhileTheApplicationLives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_End(), ::testing::ExitedWithCode(0), "");
}

}  // namespace setdesk_end_test
