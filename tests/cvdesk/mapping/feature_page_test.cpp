// Page 2 of the main window: its controls, drawing on a tab click, scrolling, drags, clicks, the
// in-place rename and the window's activation.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "common/project/Module_ksq.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/label_edit.h"
#include "tests/cvdesk/mapping/feature_fixture.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"

namespace {

using feature_test::FeaturePageTest;

// Rows 0 to 28 get input buttons F0 to F28 at 535 + 350·r twips. Row 29 has no such button: its
// place is held by cmd_MAN_tast at 535 + 10150, which is row 29's top, with the label MAN.
// lin_Zeile(29) lies at 850 + 350·29, the bottom of that row.
TEST_F(FeaturePageTest, SetUpMakesTheRowsTheInputColumnAndTheLegend) {
  load();
  QWidget* g = grid();
  for (int r = 0; r <= 28; ++r) {
    auto* b = g->findChild<QPushButton*>(QStringLiteral("cmd_inmapptast(%1)").arg(r));
    ASSERT_NE(b, nullptr) << r;
    EXPECT_EQ(ui::caption(b), "F" + std::to_string(r));
    EXPECT_EQ(b->y(), twips::to_px(535 + 350 * r));
  }
  EXPECT_EQ(g->findChild<QPushButton*>("cmd_inmapptast(29)"), nullptr);
  EXPECT_EQ(g->findChild<QPushButton*>("cmd_MAN_tast")->y(), twips::to_px(535 + 10150));
  EXPECT_EQ(ui::caption(g->findChild<QLabel*>("lab_ftast(29)")), "MAN");
  EXPECT_EQ(ui::caption(g->findChild<QLabel*>("lab_ftast(7)")), "F7");
  EXPECT_EQ(g->findChild<QWidget*>("lin_Zeile(29)")->y(), twips::to_px(850 + 350 * 29));
  ASSERT_EQ(page().Legend_Count(), 8);
  const char* captions[] = {"Info", "Allgemein", "Sounds", "User Sounds", "NMRA Mapping", "Korva Mapping", "Script", "Servo"};
  const Long kinds[] = {15, 10, 5, 16, 12, 13, 11, 2};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(page().cmd_legende(i)->Caption(), captions[i]);
    // color() gives the colour as a decimal string, so it is parsed before the comparison.
    EXPECT_EQ(page().cmd_legende(i)->BackColor(), std::stol(FTypen().color(kinds[i])));
  }
  EXPECT_EQ(g->findChild<QLabel*>("lab_legende")->y(), twips::to_px(11160));
  EXPECT_EQ(page().cmd_legende(0)->y(), twips::to_px(11080));

  // A language switch re-captions the first four and places all side by side again.
  c->Sprache = 1;
  w->Apply_Main_Texts();
  EXPECT_EQ(page().cmd_legende(1)->Caption(), "Common");
  EXPECT_EQ(page().cmd_legende(3)->Caption(), "User sounds");
  for (int i = 1; i < 8; ++i) {
    const CrystalButton* prev = page().cmd_legende(i - 1);
    // After the new captions each legend button starts 100 twips right of the one before it. The
    // 1-pixel tolerance covers the rounding from twips to pixels.
    EXPECT_NEAR(page().cmd_legende(i)->x(), prev->x() + prev->width() + twips::to_px(100), 1) << i;
  }
}

// The page draws nothing until its tab is clicked. Drawing then puts placed features on their rows
// and the others in the unused frame.
TEST_F(FeaturePageTest, ATabClickDrawsTheFeaturesAndTheScrollBarMovesTheGrid) {
  load();
  cv(156, 3);
  P().set_TastenInfo(1, "Licht vorn");
  EXPECT_EQ(page().Feature_Button_Count(), 0);
  show_features();
  EXPECT_EQ(w->SSTab1().currentIndex(), 2);
  EXPECT_NE(button("Rangiertaste"), nullptr);
  EXPECT_TRUE(button("Rangiertaste")->isVisible());
  EXPECT_EQ(row(1).front(), "Licht vorn");
  EXPECT_NE(button("Neue Info"), nullptr);  // in the unused frame
  EXPECT_EQ(button("Neue Info")->parentWidget(), w->pages().Frame_Unused);
  const Feature_Button first = page().Placed(false, 1);
  EXPECT_EQ(first.Left, 1480);
  EXPECT_EQ(page().cmd_feature(1)->mapTo(grid(), QPoint(0, 0)), QPoint(twips::to_px(1480), twips::to_px(first.Top)));

  w->pages().VScroll2->setValue(10);
  // At scroll value 10 the grid sits 290 twips above its resting top of -100 twips. Going back to
  // 0 restores -100.
  EXPECT_EQ(grid()->y(), twips::to_px(-100 - 290));
  w->pages().VScroll2->setValue(0);
  EXPECT_EQ(grid()->y(), twips::to_px(-100));

  // The redraw timer's tick (started by the page's layout) draws again.
  cv(156, 0);
  // Form_Resize lays out the page and starts tmr_redraw. The tick is fired by hand, and it redraws
  // with CV 156 now 0, so shunting lands in the unused frame.
  w->Form_Resize();
  ASSERT_TRUE(w->tmr_redraw().is_active());
  w->tmr_redraw().on_timeout();
  EXPECT_FALSE(w->tmr_redraw().is_active());
  EXPECT_EQ(button("Rangiertaste")->parentWidget(), w->pages().Frame_Unused);
}

TEST_F(FeaturePageTest, DraggingMovesAFeatureToARowOrAnotherFeaturesKey) {
  load();
  cv(156, 3);  // shunting key on F3
  cv(397, 5);  // louder on F5
  show_features();
  CrystalButton* shunting = button("Rangiertaste");
  ASSERT_NE(shunting, nullptr);
  // A press on a feature button starts a feature drag without leaving the button drawn as pressed.
  press(shunting);
  EXPECT_TRUE(page().Feature_Dragging());
  EXPECT_NE(shunting->LastState(), CrystalButton::Pressed);

  // Over row 7 and dropped there.
  EXPECT_EQ(drag(shunting, grid(), row_point(7)), Qt::MoveAction);
  EXPECT_EQ(page().DragIcon(), page().Pic_Ok());
  EXPECT_EQ(value(156), 7);
  EXPECT_TRUE(on_row(7, "Rangiertaste"));

  // Onto the louder key's button: it goes to F5.
  CrystalButton* louder = button("Lauter");
  // A drop onto another feature's button takes that feature's key: Lauter sits on F5 by CV 397, so
  // CV 156 becomes 5.
  EXPECT_EQ(drag_onto(button("Rangiertaste"), louder), Qt::MoveAction);
  EXPECT_EQ(value(156), 5);
  EXPECT_NE(louder->LastState(), CrystalButton::Pressed);

  // Above the first row and below the last nothing happens.
  drag(button("Rangiertaste"), grid(), QPoint(twips::to_px(1300), twips::to_px(300)));
  drag(button("Rangiertaste"), grid(), QPoint(twips::to_px(1300), twips::to_px(11100)));
  EXPECT_EQ(value(156), 5);
}

TEST_F(FeaturePageTest, ARefusedDropShowsTheStopIconYetSetsAsTheRowSays) {
  load();
  cv(61, 0);
  cv(36, 0x10);  // F2 switches FA3 (NMRA)
  for (Long n = 33; n <= 46; ++n)
    if (n != 36) cv(n, 0);
  show_features();
  CrystalButton* fa3 = button("FA3");
  ASSERT_NE(fa3, nullptr);
  // F13 is refused for this NMRA output: the move reports CopyAction, the stop icon shows and CV
  // 36 keeps 0x10. Row 3 is accepted, so the output moves from CV 36 to CV 37.
  EXPECT_EQ(drag(fa3, grid(), row_point(13)), Qt::CopyAction);  // F13 has no NMRA CV
  EXPECT_EQ(page().DragIcon(), page().Pic_Stop());
  EXPECT_EQ(value(36), 0x10);
  EXPECT_EQ(drag(button("FA3"), grid(), row_point(3)), Qt::MoveAction);
  EXPECT_EQ(value(36), 0);
  EXPECT_EQ(value(37), 0x02);

  // A sound dragged to the MAN row: the stop icon, and nothing is written.
  P().Sample(12).Name = "Horn";
  cv(519, 12);
  cv(1, 3);
  page().Analyse_Features();
  // A sound refused on the MAN row leaves both its key record (CV 519) and CV 1 unchanged, and its
  // button is still drawn.
  EXPECT_EQ(drag(button("Horn (12)"), grid(), row_point(29)), Qt::CopyAction);
  EXPECT_EQ(value(519), 12);
  EXPECT_EQ(value(1), 3);
  EXPECT_NE(button("Horn (12)"), nullptr);
}

// Three drops clear a feature's CV: onto the unused frame, onto an unused button, and onto the tab
// strip.
TEST_F(FeaturePageTest, DropsOnTheUnusedFrameAnUnusedButtonOrTheTabStripClear) {
  load();
  cv(156, 3);
  cv(397, 5);
  cv(396, 6);
  show_features();
  EXPECT_EQ(drag_onto(button("Rangiertaste"), w->pages().Frame_Unused), Qt::MoveAction);
  EXPECT_EQ(value(156), 0);
  EXPECT_EQ(button("Rangiertaste")->parentWidget(), w->pages().Frame_Unused);
  drag_onto(button("Lauter"), button("Neue Info"));
  EXPECT_EQ(value(397), 0);
  drag(button("Leiser"), tab_bar(), tab_center(0));
  EXPECT_EQ(value(396), 0);
  // An unused feature dropped there stays as it is.
  cv(313, 0);
  page().Analyse_Features();
  // Mute Ein/Aus with CV 313 = 0 is dropped onto the unused frame, and CV 313 keeps its 0.
  drag_onto(button("Mute Ein/Aus"), w->pages().Frame_Unused);
  EXPECT_EQ(value(313), 0);
}

// A click is a press plus a drop on the same button. On an info button it opens the line edit
// txtLabelEdit_cmd_feature over the grid, filled with the current text.
TEST_F(FeaturePageTest, ClickingAnInfoTextRenamesItInPlace) {
  load();
  P().set_TastenInfo(4, "Pfeife");
  Set_Modified(false);
  show_features();
  CrystalButton* info = button("Pfeife");
  ASSERT_NE(info, nullptr);
  click_feature(info);
  auto* box = grid()->findChild<QLineEdit*>("txtLabelEdit_cmd_feature");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->text().toStdString(), "Pfeife");
  // Enter on the unchanged text stores nothing.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  // Return closes the box. With the text unchanged the project stays unmodified.
  QCoreApplication::sendEvent(box, &enter);
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(c->Project_Modified);

  click_feature(button("Pfeife"));
  // Changed text is stored in TastenInfo(4) and marks the project modified. The redraw then shows
  // the button under its new caption only.
  box->setText("Pfeife lang");
  QCoreApplication::sendEvent(box, &enter);
  EXPECT_EQ(P().TastenInfo(4), "Pfeife lang");
  EXPECT_TRUE(c->Project_Modified);
  EXPECT_NE(button("Pfeife lang"), nullptr);
  EXPECT_EQ(button("Pfeife"), nullptr);
}

// The window's hooks are replaced by recorders, so each click logs which editor would open, with
// its arguments, in click order.
TEST_F(FeaturePageTest, ClickingAFeatureOpensTheEditorThatFitsItsCv) {
  std::vector<std::string> opened;
  load();
  auto& h = w->hooks;
  h.Open_Script = [&](Long n) { opened.push_back("script " + std::to_string(n)); };
  Single optionen_left = 0, optionen_top = 0;
  h.Show_Optionen = [&](Integer pos, Long cv_number, Single left, Single top) {
    opened.push_back("Optionen " + std::to_string(pos) + " CV " + std::to_string(cv_number));
    optionen_left = left;
    optionen_top = top;
  };
  h.Show_SM_Gruppe = [&](Integer pos, Single, Single) { opened.push_back("SM_Gruppe " + std::to_string(pos)); };
  h.Show_SOptionen = [&](Integer pos, Single, Single) { opened.push_back("SOptionen " + std::to_string(pos)); };
  cv(156, 3);
  cv(430, 2);
  cv(432, 1);
  P().Sample(12).Name = "Horn";
  cv(519, 12);
  feature_test::query_script("Glocke", {5});  // F6
  show_features();

  // A sound's SOptionen position is read from the button's Tag string.
  const int horn_pos = std::stoi(ui::Tag(button("Horn (12)")));
  Feature_Button shunting_place;
  for (int i = 1; i <= page().Feature_Button_Count(); ++i)
    if (page().cmd_feature(i) == button("Rangiertaste")) shunting_place = page().Placed(false, i);
  click_feature(button("Rangiertaste"));
  // The drop that ends a click also ends the pending feature drag.
  EXPECT_FALSE(page().Feature_Dragging());
  click_feature(button("Horn (12)"));
  click_feature(button("Glocke"));
  click_feature(button("Lauter"));  // CV 397 on no key: in the unused frame, no editor on a click there
  // The loop keeps overwriting, so group is the last kind-13 feature in FTypen.
  const cls_Feature* group = nullptr;
  for (const auto& f : FTypen())
    if (f->Klasse == 13) group = f.get();
  ASSERT_NE(group, nullptr);
  click_feature(button(group->Name()));
  // Shunting opens Optionen at position 2 for CV 156, the horn opens SOptionen at its tag, and
  // Glocke opens script 1. Lauter adds nothing. The group opens SM_Gruppe at its FTypIndex.
  const std::vector<std::string> expected = {"Optionen 2 CV 156", "SOptionen " + std::to_string(horn_pos), "script 1",
                                             "SM_Gruppe " + std::to_string(group->FTypIndex)};
  EXPECT_EQ(opened, expected);
  // Beside the button: its place in the grid, the grid in the window, the window on the screen.
  const Feature_Button at = shunting_place;
  const auto g = w->Geometry();
  const Long aussen_left = twips::from_px(w->pages().pic_func_aussen->x());
  const Long aussen_top = twips::from_px(w->pages().pic_func_aussen->y());
  // The Optionen position is worked out in twips. Left is the button's right edge plus 100, plus
  // pic_func_aussen's x minus 100, plus the window's left. Top is the button's top plus
  // pic_func_aussen's y minus 100, plus the window's top.
  EXPECT_EQ(optionen_left, static_cast<Single>(at.Left + at.Width + 100 + aussen_left - 100 + g.Left));
  EXPECT_EQ(optionen_top, static_cast<Single>(at.Top + aussen_top - 100 + g.Top));
}

TEST_F(FeaturePageTest, ActivationClosesOptionEditorsAndRedrawsWhenAnEditorAsked) {
  load();
  show_features();
  auto* editor = new QWidget;
  editor->setObjectName("frm_Optionen");
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->show();
  QPointer<QWidget> alive(editor);
  // With FeatureOptionsOpen set, activation closes the frm_Optionen widget. WA_DeleteOnClose
  // deletes it, so the QPointer turns null.
  w->FeatureOptionsOpen = true;
  cv(156, 4);
  EXPECT_EQ(button("Rangiertaste")->parentWidget(), w->pages().Frame_Unused);
  // Activating without Update_Features does not redraw, so shunting stays unused although CV 156
  // is 4.
  w->Form_Activate();
  settle();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(button("Rangiertaste")->parentWidget(), w->pages().Frame_Unused);  // nobody asked

  w->Update_Features = true;
  // With Update_Features set and only an unused button pressed, activation redraws and puts
  // shunting on row 4.
  press(button("Neue Info"));  // an unused button's press is no feature drag
  w->Form_Activate();
  EXPECT_TRUE(on_row(4, "Rangiertaste"));

  cv(156, 6);
  // With a feature drag pending, activation does not redraw: shunting stays on row 4 although CV
  // 156 is 6, and the drag remains active.
  press(button("Rangiertaste"));  // a feature drag is pending
  w->Form_Activate();
  EXPECT_TRUE(on_row(4, "Rangiertaste"));
  EXPECT_FALSE(on_row(6, "Rangiertaste"));
  EXPECT_TRUE(w->hooks.Feature_Dragging());
}

}  // namespace
