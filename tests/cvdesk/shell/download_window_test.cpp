#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "common/link/windows/frm_download.h"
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

}  // namespace
