#pragma once
// Finds what a window shows badly in its layout: two visible sibling controls that overlap (unless
// the window places one over the other on purpose, see kOnPurpose in window_layout.cpp), a visible
// control partly outside its parent's visible area (a frame's inside, a tab page below its tab
// strip), and a window larger than the screen or partly off it. Every page of every tab strip is
// shown in turn. Runs beside the caption check, on the windows it opens:
//
//   auto faults = testenv::Layout_Faults(window, "English");
//   EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);

#include <gtest/gtest.h>

#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace testenv {

struct LayoutFault {
  std::string window;    // the window's object name
  std::string control;   // the control's object name (its class where it has none)
  std::string other;     // the overlapped sibling, "(parent)" or "(screen)"
  std::string language;
  std::string page;      // the tab shown, empty for none
  QRect rect;            // the control's rectangle in its parent
  QRect other_rect;      // the sibling's, the parent's visible area or the screen's
};

// The window is shown first when it is not yet (it is checked as it opens).
std::vector<LayoutFault> Layout_Faults(QWidget* window, const std::string& language);
// One line per fault: window, control, language and both rectangles.
std::string Describe(const std::vector<LayoutFault>& faults);

// The main windows are also held to a laptop's screen: 1920 x 1200 pixels at a scale of 1.5. The
// scale is set before the program's QApplication exists, so the running test starts this test
// program again for itself alone with QT_SCALE_FACTOR and that screen; the test body sees
// In_Scaled_Run() there and checks its window.
//   if (!testenv::In_Scaled_Run()) { EXPECT_TRUE(testenv::Run_Scaled()); return; }
bool In_Scaled_Run();
::testing::AssertionResult Run_Scaled();

// The size the test programs' screen has (tests/support/test_main.cpp), "1600x1000" unless the
// environment's KORVA_TEST_SCREEN names another.
const char* Test_Screen_Size();

}  // namespace testenv
