// flashdesk's end with its start page, log window and help box open: every window and the context
// go while the QApplication lives (in a child process, which ends with the facts).
#include <gtest/gtest.h>

#include "flashdesk/mod_config.h"
#include "flashdesk/windows/fd_windows.h"
#include "flashdesk/windows/frm_du_com.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/program_end.h"
#include "tools/devsim/inprocess.h"

namespace flashdesk_end_test {

class FlashdeskEnd : public fdtest::FlashdeskTest {
 protected:
  // The child: the program's start, its windows, then its end; never returns.
  void Run_Program_And_End() {
    auto& c = install<testenv::Watched_Context<FlashdeskContext>>();
    flashdesk::InitPaths();
    serial::set_port_source(std::make_shared<devsim::InProcessBus>());
    c.Quit_Program = [] {};
    // As main makes the window.
    auto* w = new frm_Du_Com;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    flashdesk::Show_Log_Window();
    flashdesk::Show_Help_Box();
    EXPECT_EQ(flashdesk::End_Program(0), 0);
    serial::set_port_source(nullptr);
    testenv::Exit_With_End_Facts(tmp());
  }
};

TEST_F(FlashdeskEnd, LeavesNoWindowAndReleasesTheContextWhileTheApplicationLives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Run_Program_And_End(), ::testing::ExitedWithCode(0), "");
}

}  // namespace flashdesk_end_test
