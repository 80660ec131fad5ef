#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "common/link/log_list.h"
#include "common/link/windows/frm_download.h"
#include "common/ui/windows/frm_log.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {

class CvdeskDownloadWindow : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
};

TEST_F(CvdeskDownloadWindow, TheProgramHoldsOneWindowThatKeepsItsResultsAfterClosing) {
  QWidget main;
  QPixmap pm(16, 16);
  pm.fill(Qt::blue);
  main.setWindowIcon(QIcon(pm));
  Frm_Download& a = cvdesk::ctx().frm_download.instance(&main);
  EXPECT_FALSE(a.windowIcon().isNull());
  a.User_Abbruch = false;
  a.show();
  a.Download_Gestartet = true;  // as after a job: the activation starts nothing
  EXPECT_TRUE(a.close());
  EXPECT_TRUE(a.Fertig);
  EXPECT_FALSE(a.Download_Gestartet);
  Frm_Download& b = cvdesk::ctx().frm_download.instance(&main);
  EXPECT_EQ(&a, &b);
  EXPECT_FALSE(b.User_Abbruch);
}

TEST_F(CvdeskDownloadWindow, TheLogButtonShowsTheTransferLogModelessAndItFollowsTheLog) {
  devlink::LogList& lines = devlink::link_log();
  lines.add("Öffne Port /dev/ttyS0");
  Frm_Download& f = cvdesk::ctx().frm_download.instance(nullptr);
  f.cmd_log->click();
  frm_log* log = cvdesk::ctx().Frm_Log.get();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isVisible());
  EXPECT_FALSE(log->isModal());
  EXPECT_EQ(log->rows(), std::vector<std::string>{"Öffne Port /dev/ttyS0"});
  // A new job clears the log; its lines follow.
  lines.clear();
  lines.add("A");
  lines.add("B");
  EXPECT_EQ(log->rows(), (std::vector<std::string>{"A", "B"}));
  log->close();
  lines.add("C");
  f.cmd_log->click();
  EXPECT_EQ(cvdesk::ctx().Frm_Log.get()->rows(), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
