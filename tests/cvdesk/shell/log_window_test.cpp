// The configurator's transfer log window: one instance, made hidden when first reached, copying
// its lines with CR LF.
#include <gtest/gtest.h>

#include <QPushButton>

#include "common/platform/mod_zwischenablage.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {

class LogWindowTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
};

TEST_F(LogWindowTest, ReachingTheListMakesTheWindowWithoutShowingIt) {
  frm_log& log = cvdesk::Log_Window();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(&cvdesk::Log_Window(), &log);
  log.add_line("A");
  log.add_line("B");
  log.cmd_zwischen->click();
  EXPECT_EQ(Get_Clipboard_Text(0), "A\r\nB\r\n");
}

}  // namespace
