// Input mapping: the input buttons of the feature page, frm_inmapp's clicks and codes, its place
// and closing, and the MAN button.
#include <gtest/gtest.h>

#include <QPushButton>

#include "common/platform/twips.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/mapping/inmapp_codes.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"
#include "cvdesk/mapping/windows/frm_inmapp.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"

namespace {

// Each case maps an input CV value v on key row k to a button caption and to whether it is plain.
// In these cases 29 stands for F0, each direction step adds 29, and inverse adds 100. For example
// 135 = 6 + 29 + 100 is "F6 V I", and 187 = 0 + 29 + 58 + 100 is "F0 R I". Value 0 is the row's
// own key, and 95 and 200 give no caption.
TEST(InmappCodes, DecodeAndEncode) {
  const struct {
    Integer v, k;
    std::string caption;
    bool plain;
  } cases[] = {{0, 4, "F4", true},      {29, 0, "F0", true},     {29, 3, "F0", false},  {135, 3, "F6 V I", false},
               {58, 1, "F0 V", false},  {87, 1, "F0 R", false},  {129, 1, "F0 I", false}, {158, 1, "F0 V I", false},
               {187, 1, "F0 R I", false}, {254, 2, "Vw", false}, {255, 2, "Rw", false},  {95, 2, "", false},
               {200, 2, "", false},     {7, 7, "F7", true},      {36, 7, "F7 V", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Inmapp_Caption(c.v, c.k), c.caption) << c.v;
    EXPECT_EQ(Inmapp_Plain(c.v, c.k), c.plain) << c.v;
  }
  // Encoding the row's own function (5 on row 5) gives 0, while function 0 on row 0 still gives
  // 29.
  EXPECT_EQ(Encode_Inmapp(5, 0, 0, 5), 0);
  EXPECT_EQ(Encode_Inmapp(0, 0, 0, 0), 29);
  EXPECT_EQ(Encode_Inmapp(6, 1, 1, 3), 135);
  EXPECT_EQ(Encode_Inmapp(0, 2, 1, 3), 187);
  // Round trip for row 9 over every table value. Decoded 9 is row 9's own key, so it re-encodes as
  // 0. Values outside the table are skipped.
  for (Integer v = 0; v <= 187; ++v) {
    const Inmapp_Code c = Decode_Inmapp(v, 9);
    if (!c.In_Table) continue;
    EXPECT_EQ(Encode_Inmapp(c.Funktion, c.Richtung, c.Invers, 9), v == 9 ? 0 : v) << v;
  }
  // For the MAN key, 29 reads F0, 30 reads MAN and 12 reads F12, and 0 does not count as set.
  EXPECT_EQ(MAN_Caption(29), "F0");
  EXPECT_EQ(MAN_Caption(30), "MAN");
  EXPECT_EQ(MAN_Caption(12), "F12");
  EXPECT_FALSE(MAN_Set(0));
}

class InmappTest : public feature_test::FeaturePageTest {
 protected:
  static bool face(const QPushButton* b) {
    // The plain state keeps the application's default button colour.
    return b->palette().color(QPalette::Button) == QApplication::palette().color(QPalette::Button);
  }
  // A mapped or unknown code paints the button this pink.
  static bool pink(const QPushButton* b) { return b->palette().color(QPalette::Button) == QColor(255, 200, 200); }
  // The chosen function, direction and inverse buttons inside frm_inmapp carry the window's own
  // mark colour.
  static bool marked(const QPushButton* b) { return b->palette().color(QPalette::Button) == frm_inmapp::Mark_Color(); }
  frm_inmapp& open(int k) {
    // Opens the window through the feature page's button of row k, as a user would.
    page().cmd_inmapptast(k)->click();
    return mapping_test::activated(c->Frm_inmapp);
  }
};

TEST_F(InmappTest, ThePageShowsTheInputsAndTheManKeyWhenShown) {
  load();
  // CVs 400..428 hold the inputs of rows 0..28, as row 3 reads CV 403. Zeroing them makes every
  // row show its own key.
  for (Long n = 400; n <= 428; ++n) cv(n, 0);
  cv(400, 29);
  cv(403, 135);
  cv(410, 95);
  // CV 157 drives the MAN button, and 29 there shows "F0" in pink.
  cv(157, 29);
  show_features();
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(0)), "F0");
  EXPECT_TRUE(face(page().cmd_inmapptast(0)));
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(3)), "F6 V I");
  EXPECT_TRUE(pink(page().cmd_inmapptast(3)));
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(10)), "");
  EXPECT_TRUE(pink(page().cmd_inmapptast(10)));
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(11)), "F11");
  EXPECT_EQ(ui::caption(page().cmd_MAN_tast()), "F0");
  EXPECT_TRUE(pink(page().cmd_MAN_tast()));
  cv(157, 30);
  // Switching to tab 0 and back makes show_features redraw with the new CV 157.
  click_at(tab_bar(), tab_center(0));
  show_features();
  EXPECT_EQ(ui::caption(page().cmd_MAN_tast()), "MAN");
  EXPECT_TRUE(face(page().cmd_MAN_tast()));
}

TEST_F(InmappTest, EveryClickWritesTheCodeAndRefreshesTheButton) {
  load();
  for (Long n = 400; n <= 428; ++n) cv(n, 0);
  show_features();
  frm_inmapp& f = open(3);
  EXPECT_EQ(f.IntFunc, 3);
  EXPECT_EQ(f.windowTitle(), "Taste");
  // Code 0 on row 3 marks its own function, direction 0 and inverse 0.
  EXPECT_TRUE(marked(f.cmd_Taste[3]));
  EXPECT_TRUE(marked(f.cmd_Richtung[0]));
  EXPECT_TRUE(marked(f.cmd_Invers[0]));
  // The key buttons lie on a grid, with button 5 1600 twips right of and 500 twips below button 0.
  EXPECT_EQ(f.cmd_Taste[5]->pos() - f.cmd_Taste[0]->pos(), QPoint(twips::to_px(1600), twips::to_px(500)));
  // Each click writes at once, and the three together give 6 + 29 + 100 = 135.
  f.cmd_Taste[6]->click();
  f.cmd_Richtung[1]->click();
  f.cmd_Invers[1]->click();
  EXPECT_EQ(value(403), 135);
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(3)), "F6 V I");
  EXPECT_TRUE(pink(page().cmd_inmapptast(3)));
  EXPECT_FALSE(marked(f.cmd_Taste[3]));

  f.cmd_Ribi[1]->click();
  // Direction key 1 writes the fixed code 255, captioned Rw.
  EXPECT_EQ(value(403), 255);
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(3)), "Rw");
  f.cmd_Richtung[2]->click();  // a direction key has no direction
  EXPECT_EQ(value(403), 255);
  f.cmd_Taste[2]->click();
  EXPECT_EQ(value(403), 2) << "a function restarts from both directions, normal";
  EXPECT_TRUE(marked(f.cmd_Richtung[0]));
  EXPECT_FALSE(marked(f.cmd_Ribi[1]));
  f.cmd_Taste[3]->click();
  EXPECT_EQ(value(403), 0) << "its own function, both directions, normal";
  EXPECT_TRUE(face(page().cmd_inmapptast(3)));

  // Activating the main window closes frm_inmapp.
  QApplication::setActiveWindow(w.get());
  settle();
  EXPECT_FALSE(Is_Form_Loaded("frm_inmapp"));

  frm_inmapp& zero = open(0);
  // Choosing function 0 on row 0 writes 29, which is still the plain face.
  zero.cmd_Taste[0]->click();
  EXPECT_EQ(value(400), 29);
  EXPECT_EQ(ui::caption(page().cmd_inmapptast(0)), "F0");
  EXPECT_TRUE(face(page().cmd_inmapptast(0)));
  zero.close();
  settle();
}

TEST_F(InmappTest, AnUnknownCodeMarksNothingUntilAFunctionIsChosen) {
  load();
  cv(405, 95);
  show_features();
  frm_inmapp& f = open(5);
  for (QPushButton* b : f.cmd_Taste) EXPECT_FALSE(marked(b));
  // With no function chosen, an inverse click writes nothing and 95 stays.
  f.cmd_Invers[1]->click();
  EXPECT_EQ(value(405), 95);
  f.cmd_Taste[0]->click();
  EXPECT_EQ(value(405), 29);
  f.close();
  settle();
}

TEST_F(InmappTest, TheWindowSitsBesideItsRowAboveTheMainWindowsBottom) {
  load();
  show_features();
  const mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(w.get());
  // The grid's offset in twips is added to the wanted top.
  const double inner = twips::from_px(grid()->y());
  frm_inmapp& top = open(0);
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(&top);
  // Left lies 1500 twips right of the main window. Top is 500 twips plus the grid offset below it,
  // but no lower than 300 twips above the main window's bottom.
  EXPECT_NEAR(g.Left, m.Left + 1500, 15);
  const double wanted = m.Top + 500 + inner;
  // The min keeps the lower top unless that would cross the bottom limit.
  EXPECT_NEAR(g.Top, std::min(wanted, static_cast<double>(m.Top + m.Height - g.Height - 300)), 15);
  top.close();
  settle();
  // The last row, 28, is low enough to hit the bottom limit.
  frm_inmapp& low = open(28);
  g = mod_monitor::Form_Geometry_Of(&low);
  // (the offscreen frame may differ by a few pixels from the one measured when it was placed)
  EXPECT_NEAR(g.Top + g.Height, m.Top + m.Height - 300, 60) << "moved up to stay 300 above the bottom";
  low.close();
  settle();
}

TEST_F(InmappTest, TheManButtonOpensThePicker) {
  load();
  show_features();
  page().cmd_MAN_tast()->click();
  settle();
  frm_MAN_Taste* p = c->Frm_MAN_Taste.get();
  ASSERT_NE(p, nullptr);
  // The picker sits 100 pixels right of and 6500 twips below the main window's frame corner.
  EXPECT_EQ(p->frameGeometry().topLeft() - w->frameGeometry().topLeft(), QPoint(100, twips::to_px(6500)));
  // Choosing key 4 writes the MAN CV and the page button shows "F4" at once.
  p->cmd_Taste_Click(4);
  EXPECT_EQ(ui::caption(page().cmd_MAN_tast()), "F4");
  p->close();
  settle();
}

}  // namespace
