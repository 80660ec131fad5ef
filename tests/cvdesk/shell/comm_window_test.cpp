#include <gtest/gtest.h>

#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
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

// A port the user clicks is the next CV job's, also after a job that could not connect.
TEST_F(CvdeskCommWindow, APortClickedThereIsTheNextCvJobsPort) {
  Frm_Download& job = cvdesk::ctx().frm_download.instance(nullptr);
  job.Connection_Failed = true;
  devlink::DeviceSearch& search = cvdesk::comm_window().search();
  search.Ports_Present = {"/dev/ttyUSB3"};
  search.Port_State["/dev/ttyUSB3"] = 2;  // marked: a click only stores it
  search.List1_Click(0);
  EXPECT_EQ(cvdesk::ctx().Comport, "/dev/ttyUSB3");
  EXPECT_FALSE(job.Connection_Failed);
}

}  // namespace
