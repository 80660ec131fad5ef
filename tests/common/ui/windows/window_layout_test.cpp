// The layout check holds a frame's controls below the top line where the style paints it: a
// control the line crosses or runs along is a fault, also when it lies below the frame's title.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <algorithm>

#include "common/ui/windows/twips_place.h"
#include "tests/support/window_layout.h"

namespace {

TEST(WindowLayout, AControlOnTheFrameLineIsAFault) {
  const struct {
    int top;  // twips in the frame
    bool fault;
  } cases[] = {{240, true}, {270, true}, {300, false}};
  for (const auto& c : cases) {
    QWidget window;
    window.setObjectName("frm_probe");
    window.resize(300, 120);
    auto* frame = ui::make_twips<QGroupBox>(&window, "Frame_Sperre", 120, 120, 4000, 1095, "Programmiersperre");
    ui::make_twips<QCheckBox>(frame, "chk_probe", 120, c.top, 2400, 255, "Servicemode Sperre");
    const auto faults = testenv::Layout_Faults(&window, "German");
    const bool on_line = std::any_of(faults.begin(), faults.end(), [](const testenv::LayoutFault& f) {
      return f.control == "Frame_Sperre/chk_probe" && f.other == "(parent)";
    });
    EXPECT_EQ(on_line, c.fault) << "check box at " << c.top << " twips:\n" << testenv::Describe(faults);
  }
}

}  // namespace
