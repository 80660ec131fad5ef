/*
 * Tests mod_monitor's window placement against fixed monitor layouts given in pixels.
 * Init_Monitors stores these layouts in the common context as twips, at 15 per pixel. The other
 * functions read those stored rectangles. Monitor_Of_Form picks a monitor from a window's centre.
 * The Center functions move a window over or beside its owner within the owner's monitor.
 * Fit_To_Screen and Clamp_Window_Pos keep a window inside the virtual screen. The layout is shared
 * context state, so a test sets it before placing windows.
 */
#include "common/platform/mod_monitor.h"

#include <QGuiApplication>
#include <QScreen>

#include "common/platform/context.h"
#include "tests/support/test_env.h"

using namespace mod_monitor;

namespace {

// Two 1920 x 1080 monitors side by side: 0..28800 and 28800..57600 twips.
const std::vector<Pixel_Rect> kTwoSideBySide = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
// A monitor left of the primary one, taller primary.
const std::vector<Pixel_Rect> kLeftOfPrimary = {{0, 0, 1920, 1200}, {-1920, 100, 1920, 1080}};

Form_Geometry geo(Single left, Single top, Single width, Single height, Integer state = vbNormal) {
  return {left, top, width, height, state};
}

void expect_geo(const Form_Geometry& g, Single left, Single top, Single width, Single height) {
  EXPECT_EQ(g.Left, left);
  EXPECT_EQ(g.Top, top);
  EXPECT_EQ(g.Width, width);
  EXPECT_EQ(g.Height, height);
}

class MonitorTest : public testenv::ContextTest {};

TEST_F(MonitorTest, InitRecordsVirtualScreenAndMonitorsInTwips) {
  Init_Monitors(kTwoSideBySide);
  const CommonContext& c = common_ctx();
  EXPECT_EQ(c.VScreen_Left, 0);
  EXPECT_EQ(c.VScreen_Right, 57600);
  EXPECT_EQ(c.VScreen_Width, 57600);
  EXPECT_EQ(c.VScreen_Top, 0);
  EXPECT_EQ(c.VScreen_Bottom, 16200);
  EXPECT_EQ(c.VScreen_Height, 16200);
  ASSERT_EQ(c.Monitor_Count, 2);
  ASSERT_EQ(c.Monitors.size(), 2u);
  EXPECT_EQ(c.Monitors[1].Left, 28800);
  EXPECT_EQ(c.Monitors[1].Right, 57600);
  EXPECT_EQ(c.Monitors[1].Bottom, 16200);

  Init_Monitors(kLeftOfPrimary);
  // The second layout's left monitor sits at -1920 pixels, so the virtual screen starts at -28800.
  // Its height of 18000 is the taller primary's 1200 pixels, since the other monitor ends at 1500
  // + 16200 = 17700.
  EXPECT_EQ(c.VScreen_Left, -28800);
  EXPECT_EQ(c.VScreen_Right, 28800);
  EXPECT_EQ(c.VScreen_Width, 57600);
  EXPECT_EQ(c.VScreen_Top, 0);
  EXPECT_EQ(c.VScreen_Height, 18000);
  ASSERT_EQ(c.Monitor_Count, 2);
  // Kept in the order given, the primary first.
  EXPECT_EQ(c.Monitors[0].Left, 0);
  EXPECT_EQ(c.Monitors[1].Left, -28800);
  EXPECT_EQ(c.Monitors[1].Top, 1500);
  EXPECT_EQ(c.Monitors[1].Bottom, 1500 + 16200);
}

TEST_F(MonitorTest, InitFromTheApplicationScreens) {
  Init_Monitors();
  const CommonContext& c = common_ctx();
  const auto screens = QGuiApplication::screens();
  ASSERT_EQ(c.Monitor_Count, screens.size());
  ASSERT_FALSE(screens.isEmpty());
  const QRect g = screens.first()->geometry();
  // Monitor 0's edges are the first application screen's geometry times 15, whatever machine runs
  // the test.
  EXPECT_EQ(c.Monitors[0].Left, g.x() * 15);
  EXPECT_EQ(c.Monitors[0].Right, (g.x() + g.width()) * 15);
  EXPECT_EQ(c.Monitors[0].Bottom, (g.y() + g.height()) * 15);
  EXPECT_GE(c.VScreen_Width, g.width() * 15);
}

// A window counts as on the monitor whose bounds strictly contain its centre. A centre on an edge,
// or outside every monitor, gives monitor 0.
TEST_F(MonitorTest, MonitorOfFormUsesTheCentreWithStrictBounds) {
  Init_Monitors(kTwoSideBySide);
  struct Case {
    Form_Geometry w;
    Long monitor;
  } cases[] = {
      {geo(1000, 1000, 6000, 4000), 0},
      {geo(30000, 1000, 6000, 4000), 1},
      {geo(25800, 1000, 6000, 4000), 0},     // centre exactly on the border: neither, so 0
      {geo(27000, 1000, 3601, 4000), 1},     // centre 28800.5 lies on the second monitor
      {geo(30000, 16000, 1000, 397), 1},     // centre y 16198.5 rounds to 16198: inside
      {geo(30000, 16000, 1000, 399), 0},     // centre y 16199.5 rounds to 16200: on the edge
      {geo(100000, 1000, 6000, 4000), 0},    // outside every monitor
      {geo(-9000, -9000, 1000, 1000), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Monitor_Of_Form(c.w), c.monitor) << c.w.Left << "," << c.w.Top << " " << c.w.Width
                                                << "x" << c.w.Height;
  }
}

TEST_F(MonitorTest, CenterFormCentresOverAnOwnerThatIsNotMinimized) {
  Form_Geometry owner = geo(1000, 2000, 6000, 4000);
  Form_Geometry w = geo(0, 0, 3001, 1000);
  Center_Form(owner, w);
  // The owner's centre x is 1000 + 6000 / 2 = 4000, so the window's left is 4000 - 3001 / 2 =
  // 2499.5. Its top is 2000 + (4000 - 1000) / 2 = 3500.
  expect_geo(w, 2499.5f, 3500, 3001, 1000);

  owner.WindowState = vbMinimized;
  Form_Geometry untouched = geo(7, 8, 3001, 1000);
  Center_Form(owner, untouched);
  expect_geo(untouched, 7, 8, 3001, 1000);
}

// Center_On_Owner puts the window against the owner's right edge and Center_On_Owner_Side against
// its left, both at the owner's top. If the pair overruns the owner's monitor, the owner moves:
// 50000 + 6000 + 3000 passes 57600, so the owner goes to 57600 - 9000 = 48600 and the window to
// 54600. If the pair is wider than the monitor, the owner stays put. The window then sits at the
// monitor's edge: 57600 - 10000 = 47600, or the left edge 28800.
TEST_F(MonitorTest, CenterOnOwnerAndOwnerSidePlaceTheWindowBesideTheOwner) {
  Init_Monitors(kTwoSideBySide);
  using Place = void (*)(Form_Geometry&, Form_Geometry&);
  const Place right = Center_On_Owner, left = Center_On_Owner_Side;
  struct Case {
    const char* what;
    Place place;
    Form_Geometry owner, window;
    Single owner_left, window_left, window_top;
  } cases[] = {
      {"right: room beside the owner", right, geo(30000, 500, 6000, 4000), geo(0, 0, 3000, 2000), 30000, 36000, 500},
      {"right: owner moves left", right, geo(50000, 500, 6000, 4000), geo(0, 0, 3000, 2000), 48600, 54600, 500},
      {"right: too wide for the monitor", right, geo(30000, 500, 20000, 4000), geo(0, 0, 10000, 2000), 30000,
       47600, 500},
      {"right: owner off screen counts as monitor 0", right, geo(100000, 500, 6000, 4000), geo(0, 0, 3000, 2000),
       19800, 25800, 500},
      {"left: room left of the owner", left, geo(40000, 700, 6000, 4000), geo(0, 0, 3000, 2000), 40000, 37000, 700},
      {"left: owner moves right", left, geo(30000, 700, 6000, 4000), geo(0, 0, 3000, 2000), 31800, 28800, 700},
      {"left: too wide for the monitor", left, geo(30000, 700, 20000, 4000), geo(0, 0, 10000, 2000), 30000, 28800,
       700},
  };
  for (Case& c : cases) {
    c.place(c.owner, c.window);
    EXPECT_EQ(c.owner.Left, c.owner_left) << c.what;
    EXPECT_EQ(c.window.Left, c.window_left) << c.what;
    EXPECT_EQ(c.window.Top, c.window_top) << c.what;
  }
  // Either way a maximized owner gets the window centred over it; a minimized one changes nothing.
  for (Place place : {right, left}) {
    Form_Geometry maximized = geo(0, 0, 28800, 16200, vbMaximized), w = geo(0, 0, 3000, 2000);
    place(maximized, w);
    // A maximized 28800 x 16200 owner centres the 3000 x 2000 window at (28800 - 3000) / 2 = 12900
    // and (16200 - 2000) / 2 = 7100.
    expect_geo(w, 12900, 7100, 3000, 2000);
    Form_Geometry minimized = geo(50000, 500, 6000, 4000, vbMinimized), w2 = geo(11, 22, 3000, 2000);
    place(minimized, w2);
    expect_geo(w2, 11, 22, 3000, 2000);
    EXPECT_EQ(minimized.Left, 50000);
  }
}

// Fit_To_Screen works against the whole virtual screen, not one monitor. A 100000 x 20000 window
// shrinks to 57600 x 16200 at 0, 0. A window ending at 59000 moves to 57600 - 3000 = 54600.
TEST_F(MonitorTest, FitToScreenShrinksAndMovesANormalWindowOnly) {
  Init_Monitors(kTwoSideBySide);
  struct Case {
    const char* what;
    Form_Geometry in;
    Single left, top, width, height;
  } cases[] = {
      {"too wide and too high", geo(5000, 3000, 100000, 20000), 0, 0, 57600, 16200},
      {"right and bottom edges brought back", geo(56000, 15000, 3000, 2000), 54600, 14200, 3000, 2000},
      {"left and top edges brought back", geo(-500, -70, 3000, 2000), 0, 0, 3000, 2000},
      {"inside stays", geo(1000, 1000, 3000, 2000), 1000, 1000, 3000, 2000},
      {"maximized untouched", geo(-500, -70, 100000, 20000, vbMaximized), -500, -70, 100000, 20000},
      {"minimized untouched", geo(90000, 0, 3000, 2000, vbMinimized), 90000, 0, 3000, 2000},
  };
  for (Case& c : cases) {
    Fit_To_Screen(c.in);
    SCOPED_TRACE(c.what);
    expect_geo(c.in, c.left, c.top, c.width, c.height);
  }
}

// Clamp_Window_Pos takes whole-number twips by reference and keeps the window within the virtual
// screen, whose left edge may be negative. A left of -10000 lies inside a screen starting at
// -28800 and is kept; -30000 is moved to -28800.
TEST_F(MonitorTest, ClampWindowPosKeepsNegativePositionsInsideTheScreen) {
  struct Case {
    const char* what;
    const std::vector<Pixel_Rect>* screens;
    Long left, width, top, height;
    Long e_left, e_width, e_top, e_height;
  } cases[] = {
      {"left -500 on a screen from 0", &kTwoSideBySide, -500, 3000, 100, 2000, 0, 3000, 100, 2000},
      {"beyond the right edge", &kTwoSideBySide, 60000, 5000, 100, 2000, 52600, 5000, 100, 2000},
      {"too large", &kTwoSideBySide, 0, 70000, 0, 17000, 0, 57600, 0, 16200},
      {"negative left inside the screen", &kLeftOfPrimary, -10000, 3000, 2000, 2000, -10000, 3000, 2000, 2000},
      {"left of the screen's left edge", &kLeftOfPrimary, -30000, 3000, 2000, 2000, -28800, 3000, 2000, 2000},
  };
  for (const Case& c : cases) {
    // The layout is set per case because the cases use two different layouts.
    Init_Monitors(*c.screens);
    Long l = c.left, w = c.width, t = c.top, h = c.height;
    Clamp_Window_Pos(l, w, t, h);
    EXPECT_EQ(l, c.e_left) << c.what;
    EXPECT_EQ(w, c.e_width) << c.what;
    EXPECT_EQ(t, c.e_top) << c.what;
    EXPECT_EQ(h, c.e_height) << c.what;
  }
}

}  // namespace
