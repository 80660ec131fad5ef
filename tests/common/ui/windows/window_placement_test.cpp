#include "common/ui/windows/window_placement.h"

#include <QWidget>

#include "tests/support/test_env.h"

using namespace mod_monitor;

namespace {

class WindowPlacementTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Two 1920-pixel monitors side by side.
    Init_Monitors({{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}});
  }
};

TEST_F(WindowPlacementTest, GeometryReadsOuterPixelsAsTwips) {
  QWidget w;
  w.setGeometry(100, 50, 400, 300);
  const Form_Geometry g = Form_Geometry_Of(&w);
  EXPECT_EQ(g.Left, 1500);
  EXPECT_EQ(g.Top, 750);
  EXPECT_EQ(g.Width, 6000);
  EXPECT_EQ(g.Height, 4500);
  EXPECT_EQ(g.WindowState, vbNormal);
  w.setWindowState(Qt::WindowMaximized);
  EXPECT_EQ(Form_Geometry_Of(&w).WindowState, vbMaximized);
  w.setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(Form_Geometry_Of(&w).WindowState, vbMinimized);
}

TEST_F(WindowPlacementTest, CenterOnOwnerMovesBothWidgets) {
  QWidget owner, window;
  owner.setGeometry(3330, 20, 400, 300);  // Left 49950, Width 6000 twips
  window.setGeometry(0, 0, 200, 100);     // Width 3000 twips
  Center_On_Owner(&owner, &window);
  EXPECT_EQ(owner.pos(), QPoint(3240, 20));  // 48600 twips
  EXPECT_EQ(window.pos(), QPoint(3640, 20)); // 54600 twips
  EXPECT_EQ(window.size(), QSize(200, 100));
  EXPECT_EQ(Monitor_Of_Form(&owner), 1);
}

TEST_F(WindowPlacementTest, CenterOnOwnerSideAndCenterForm) {
  QWidget owner, window;
  owner.setGeometry(2400, 40, 400, 300);
  window.setGeometry(0, 0, 200, 100);
  Center_On_Owner_Side(&owner, &window);
  EXPECT_EQ(owner.pos(), QPoint(2400, 40));
  EXPECT_EQ(window.pos(), QPoint(2200, 40));

  owner.move(1960, 40);  // too close to its monitor's left edge: the owner moves right
  Center_On_Owner_Side(&owner, &window);
  EXPECT_EQ(owner.pos(), QPoint(2120, 40));
  EXPECT_EQ(window.pos(), QPoint(1920, 40));

  Center_Form(&owner, &window);
  EXPECT_EQ(window.pos(), QPoint(2220, 140));
}

TEST_F(WindowPlacementTest, FitToScreenShrinksAWideWidget) {
  QWidget w;
  w.setGeometry(500, 10, 6667, 200);  // 100005 twips wide
  Fit_To_Screen(&w);
  EXPECT_EQ(w.pos(), QPoint(0, 10));
  EXPECT_EQ(w.size(), QSize(3840, 200));
}

// A shown window standing out of the virtual screen (3840 x 1080) comes back onto it, frame
// included, at its size; one inside stays; one taller than the screen is fitted to it.
TEST_F(WindowPlacementTest, KeepOnScreenMovesAShownWindowBackKeepingItsSize) {
  const QRect screen(0, 0, 3840, 1080);
  const QRect cases[] = {{3700, 100, 300, 200}, {-50, 1000, 300, 200}, {100, 100, 300, 200}, {10, 10, 300, 1500}};
  for (const QRect& given : cases) {
    QWidget w;
    w.setGeometry(given);
    w.show();
    const QRect before = w.frameGeometry();
    Keep_On_Screen(&w);
    const QRect after = w.frameGeometry();
    EXPECT_TRUE(screen.contains(after)) << given.x() << "," << given.y();
    if (before.height() <= screen.height()) {
      EXPECT_EQ(after.size(), before.size());
    }
    if (screen.contains(before)) {
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
