#include <gtest/gtest.h>

#include "common/link/windows/frm_comm.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {

class CvdeskCommWindow : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
};

TEST_F(CvdeskCommWindow, TheProgramHoldsOneSearchWindowThatKeepsItsState) {
  frm_comm& a = cvdesk::comm_window();
  a.Autoclose = true;
  a.search().Port_State["/dev/ttyUSB0"] = 2;
  frm_comm& b = cvdesk::comm_window();
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(b.Autoclose);
  EXPECT_EQ(b.search().state("/dev/ttyUSB0"), 2);
  EXPECT_EQ(cvdesk::ctx().Frm_Comm.get(), &a);
}

}  // namespace
