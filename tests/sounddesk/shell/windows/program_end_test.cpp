// sounddesk's end, from its running window and from the quit of its start menu: every window and
// the context go while the QApplication lives (in a child process, which ends with the facts).
#include <gtest/gtest.h>

#include <QAction>

#include "common/ui/windows/Frm_Debug_List.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/program_end.h"

namespace sounddesk_end_test {

using namespace sounddesk;

// true: the first start opens the demo project and the program runs; false: the user quits from
// the start menu.
class SdEnd : public sdtest::SounddeskTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The child: the program's start, then its end; never returns.
  void Run_Program_And_End() {
    const bool runs = GetParam();
    install<testenv::Watched_Context<SounddeskContext>>();
    if (!runs) sdtest::Keep_Last_Project_Closed();
    // As main makes the window.
    auto* w = new Frm_Main(nullptr, Frm_Main::Page_Build::After_Start_Menu);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Show_Start_Menu = [] { ctx().StartMode = 3; };
    w->Quit = [] {};
    w->Form_Load({});
    ASSERT_EQ(ctx().StartMode == 3, !runs);
    if (runs) {
      w->show();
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

}  // namespace sounddesk_end_test
