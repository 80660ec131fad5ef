// The MAN key picker: the button of CV 157, the key a click stores, and its closing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/project/Module_ksq.h"
#include "common/ui/windows/form_registry.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

// Gives each test a way to open the MAN key picker and read back the colour that marks its
// selected button.
class ManPickerTest : public MainWindowTest {
 protected:
  // Settles first so an earlier picker's close has run, then shows the picker from the context and
  // activates it so that its activation handling runs before the test looks at it.
  frm_MAN_Taste& open_picker() {
    settle();
    cvdesk::Show_MAN_Taste();
    frm_MAN_Taste* p = c().Frm_MAN_Taste.get();
    EXPECT_NE(p, nullptr);
    QApplication::setActiveWindow(p);
    settle();
    return *p;
  }
  // Reads the Button role of the palette; a button counts as highlighted when this equals
  // Highlight_Colour().
  static QColor colour(const QPushButton* b) { return b->palette().color(QPalette::Button); }
};

TEST_F(ManPickerTest, HighlightsTheButtonOfCv157) {
  load();
  // Each pair maps a CV 157 value to the button expected to be selected: 0 and 200 both select the
  // last button (29), 29 selects the first (0), and 12 and 28 select their own index.
  for (const auto& [cv, button] : std::vector<std::pair<Byte, int>>{{0, 29}, {29, 0}, {200, 29}, {12, 12}, {28, 28}}) {
    Akt_Project().set_CV(157, cv);
    frm_MAN_Taste& p = open_picker();
    EXPECT_EQ(p.Selected(), button) << int(cv);
    // Exactly the selected button carries the highlight colour, and all 29 others do not.
    for (int i = 0; i < 30; ++i)
      EXPECT_EQ(colour(p.cmd_Taste[i]) == frm_MAN_Taste::Highlight_Colour(), i == button) << int(cv) << " " << i;
    // The picker is closed and settled before the next value, so each case opens a fresh window
    // that reads CV 157 again.
    p.close();
    settle();
  }
}

TEST_F(ManPickerTest, AClickStoresTheKeyAndTheWindowClosesWhenTheMainWindowIsActivated) {
  load();
  Akt_Project().set_CV(157, 0);
  Set_Modified(false);
  frm_MAN_Taste& p = open_picker();
  EXPECT_EQ(p.windowTitle(), "Taste");
  // 3 columns 800 twips apart, 10 rows 500 twips apart.
  const QPoint origin = p.cmd_Taste[0]->pos();
  // Button i sits in column i % 3 and row i / 3; for example i = 7 lands at (800, 1000) twips from
  // button 0.
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(p.cmd_Taste[i]->text(), i == 0 ? "F0" : i == 29 ? "MAN" : QString("F%1").arg(i));
    EXPECT_EQ(p.cmd_Taste[i]->pos() - origin, QPoint(twips::to_px((i % 3) * 800), twips::to_px((i / 3) * 500))) << i;
  }
  EXPECT_EQ(p.frameGeometry().topLeft() - w->frameGeometry().topLeft(), QPoint(100, twips::to_px(6500)));

  // Clearing the recorded calls makes the Update_MAN_Button count below cover only the clicks and
  // the close.
  calls.clear();
  // A click stores the inverse of the display mapping: button 0 writes 29, button 29 writes 0, and
  // button 12 writes 12.
  for (const auto& [button, cv] : std::vector<std::pair<int, int>>{{0, 29}, {29, 0}, {12, 12}}) {
    QTest::mouseClick(p.cmd_Taste[button], Qt::LeftButton);
    EXPECT_EQ(Akt_Project().CV(157), cv) << button;
    EXPECT_EQ(p.Selected(), button);
  }
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(count("Update_MAN_Button"), 3u);

  // Activating the main window closes the picker, and the close adds one more Update_MAN_Button
  // call while CV 157 keeps the last clicked value.
  QApplication::setActiveWindow(w.get());
  settle();
  EXPECT_FALSE(Is_Form_Loaded("frm_MAN_Taste"));
  EXPECT_EQ(c().Frm_MAN_Taste.get(), nullptr);
  EXPECT_EQ(count("Update_MAN_Button"), 4u) << "closing refreshes the MAN button";
  EXPECT_EQ(Akt_Project().CV(157), 12);
}

}  // namespace
