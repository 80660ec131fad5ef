// The mapping editor in cvdesk: its openers, the group rows, the closing question, the output panel
// with its hold-to-drag, the NMRA view, and the editor's own records against the rest of the page.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "common/mapping/windows/frm_SMapp.h"
#include "common/mapping/windows/sm_group_controls.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/mapping/windows/doku_windows.h"
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"

namespace {

using namespace mapping_test;

// Feature page fixture that drives the mapping editor: opening by Ctrl+M, closing with a queued
// answer, mouse holds on the output names, and output drops.
class SMappTest : public feature_test::FeaturePageTest {
 protected:
  // Loads the main window over a project whose group and PWM CVs are all 0.
  void load_clean() {
    load();
    for (Long n = 430; n <= 512; ++n) cv(n, 0);
    for (Long n = 800; n <= 823; ++n) cv(n, 0);
    // Marking the project unmodified lets each test check whether closing the editor modified it.
    Set_Modified(false);
  }
  frm_SMapp& open_editor() {
    QApplication::setActiveWindow(w.get());
    ctrl_m(w.get());
    settle();
    frm_SMapp* e = c->Frm_SMapp.get();
    // Throws instead of asserting, because the helper returns a reference.
    if (!e) throw std::runtime_error("no mapping editor");
    return *e;
  }
  // Closes the editor; a question it asks gets the queued answer.
  void close_editor() {
    // Closing may ask the question; the test must queue its answer with answer_message before this
    // call.
    c->Frm_SMapp.get()->close();
    settle();
  }
  static SM_Group_Row& group_row(frm_SMapp& e, int g) { return *e.Rows[static_cast<std::size_t>(g)]; }
  // Builds the event at x twips and half the widget's height; a release carries no pressed
  // buttons.
  static void mouse(QWidget* target, QEvent::Type type, int x_twips) {
    const QPointF at(twips::to_px(x_twips), target->height() / 2);
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  }
  // The MIME payload is the source output index as decimal text, and a drag-enter is sent before
  // the drop, both at the centre of the target.
  static void drop_output(QWidget* target, int source) {
    QMimeData data;
    data.setData(frm_SMapp::Output_Mime_Type, QByteArray::number(source));
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
};

TEST_F(SMappTest, CtrlMTheMenuAndTheCvListOpenItOnlyWhileItIsNotVisible) {
  load_clean();
  cvdesk::Show_Doku();
  settle();
  ASSERT_TRUE(Is_Form_Loaded("frm_Doku"));
  frm_SMapp& e = open_editor();
  // Loading the editor unloads the documentation table.
  EXPECT_FALSE(Is_Form_Loaded("frm_Doku")) << "the documentation table goes when the editor loads";
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.objectName(), "frm_SMapp");
  EXPECT_EQ(e.windowTitle(), "Korva Mapping");
  // The width is fixed at 13215 twips and a resize cannot change it, while the height cannot drop
  // below 6300 twips.
  EXPECT_EQ(e.width(), twips::to_px(13215));
  e.resize(e.width() + 200, twips::to_px(3000));
  EXPECT_EQ(e.width(), twips::to_px(13215));
  EXPECT_GE(e.height(), twips::to_px(6300));

  group_row(e, 0).txt_funktion->setText("unsaved");  // an open editor is not loaded again
  // Neither the menu nor the CV page reloads an editor that is already visible, so the text not
  // yet saved stays.
  w->findChild<QAction*>("mnu_Korva_Mapping")->trigger();
  c->CV_Page->Show_SMapp();
  settle();
  EXPECT_EQ(c->Frm_SMapp.get(), &e);
  EXPECT_EQ(group_row(e, 0).txt_funktion->text(), "unsaved");
  close_editor();
  // The group name is saved on close, and no question is asked because no CV changed.
  EXPECT_EQ(P().SM_Gruppen_Namen(0), "unsaved") << "a name in a box that still has the focus is saved";
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_TRUE(dialogs().records().empty());

  c->CV_Page->Show_SMapp();
  settle();
  ASSERT_NE(c->Frm_SMapp.get(), nullptr);
  EXPECT_EQ(group_row(*c->Frm_SMapp.get(), 0).txt_funktion->text(), "unsaved");
}

TEST_F(SMappTest, RowsShowTheGroupsAndTheirListsInTheUsersLanguage) {
  load_clean();
  cv(430, 29); cv(431, 255); cv(432, 14); cv(433, 0); cv(434, 15); cv(435, 0);
  // Codes 31 and 30 have no list entries and show as "?".
  cv(436, 31);  // a key code the list has no entry for
  cv(443, 30);  // group 2: M-key code 30
  frm_SMapp& e = open_editor();
  SM_Group_Row& g0 = group_row(e, 0);
  EXPECT_EQ(g0.combo_FTaste->currentText(), "F0");
  EXPECT_TRUE(g0.chk_Dimmen_aufheben->isChecked());
  EXPECT_FALSE(g0.combo_MTaste->isEnabled());
  EXPECT_FALSE(g0.Pwm_Gruppe[0]->isEnabled());
  EXPECT_EQ(g0.FA[0]->currentText(), "FA0f");
  EXPECT_EQ(g0.FA[2]->currentText(), "FA0r");
  // The F list has 31 entries ending with MAN, the editor's M list 30 without MAN, the output
  // lists 16 each and the PWM lists 8.
  EXPECT_EQ(g0.combo_FTaste->count(), 31);
  EXPECT_EQ(g0.combo_FTaste->itemText(30), "MAN");
  EXPECT_EQ(g0.combo_MTaste->count(), 30) << "the editor's M-key list has no MAN";
  EXPECT_EQ(g0.FA[0]->count(), 16);
  EXPECT_EQ(entries(g0.Pwm_Gruppe[0]), (std::vector<std::string>{"-", "1", "2", "3", "4", "5", "Aus", "not used"}));
  EXPECT_EQ(group_row(e, 1).combo_FTaste->currentText(), "?");
  EXPECT_EQ(group_row(e, 2).combo_MTaste->currentText(), "?");
  for (int g = 0; g <= 16; ++g) EXPECT_EQ(ui::caption(group_row(e, g).Frame_SM), "Gruppe" + std::to_string(g + 1));
  // Rows are 2300 twips apart from a 120-twip top, so row 16 sits at 36920 twips.
  EXPECT_EQ(e.findChild<QGroupBox*>("Frame_SM(16)")->y(), twips::to_px(120 + 2300 * 16));
  close_editor();
  // Codes the lists cannot show are not rewritten, so closing asks nothing.
  EXPECT_TRUE(dialogs().records().empty()) << "keys the lists cannot show are kept";
  EXPECT_EQ(value(436), 31);
  EXPECT_EQ(value(443), 30);

  // Language 1 switches the captions and output texts to English.
  c->Sprache = 1;
  frm_SMapp& english = open_editor();
  EXPECT_EQ(ui::caption(group_row(english, 16).Frame_SM), "Group17");
  EXPECT_EQ(group_row(english, 3).FA[0]->itemText(1), "FO0f");
  close_editor();
}

TEST_F(SMappTest, ANewUsersGroupOnF3IsWrittenAfterTheQuestionAndShowsOnThePage) {
  load_clean();
  frm_SMapp& e = open_editor();
  SM_Group_Row& g0 = group_row(e, 0);
  // Index 4 of the F list is F3, so CV 430 becomes 3.
  choose(g0.combo_FTaste, 4);   // F3
  choose(g0.FA[0], 3);          // FA1
  choose(g0.Pwm_Gruppe[0], 2);  // PWM group 2
  // A typed level 20 is stored in multiples of 8, which gives CV 509 = 160.
  type_into(e.PWM->txt_PWM[1], "20");
  dialogs().answer_message(ui::MsgResult::Yes);
  close_editor();
  ASSERT_EQ(dialogs().records().size(), 1u);
  const auto& q = dialogs().records()[0];
  // The question lists each changed CV with its new value in ascending CV order, and Yes writes
  // them.
  EXPECT_EQ(q.text, Txt(179) + "\rCV430=3, CV432=65, CV509=160");
  EXPECT_EQ(q.title, "Korva Mapping");
  EXPECT_EQ(q.buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(q.icon, ui::MsgIcon::None);
  EXPECT_EQ(value(430), 3);
  EXPECT_EQ(value(432), 65);
  EXPECT_EQ(value(509), 160);
  EXPECT_TRUE(common_ctx().Project_Modified);
  show_features();
  // Once written, the group shows on the feature page as FA1/Vw in the F3 row.
  EXPECT_TRUE(on_row(3, "FA1/Vw")) << testing::PrintToString(row(3));
}

TEST_F(SMappTest, AnswerNoKeepsTheCvsAndPwmLevelsAreClamped) {
  load_clean();
  frm_SMapp& e = open_editor();
  // Levels above 31 are clamped in the box and in the editor's image.
  type_into(e.PWM->txt_PWM[0], "40");
  EXPECT_EQ(e.PWM->txt_PWM[0]->text(), "31");
  EXPECT_EQ(e.Image().Tab.Zusatz[0].PWM, 31);
  dialogs().answer_message(ui::MsgResult::No);
  close_editor();
  // The question offers 31 * 8 = 248 for CV 508; No writes nothing and leaves the project
  // unmodified.
  EXPECT_EQ(dialogs().records().at(0).text, Txt(179) + "\rCV508=248");
  EXPECT_EQ(value(508), 0);
  EXPECT_FALSE(common_ctx().Project_Modified);
}

TEST_F(SMappTest, EditsSurviveActivationFeatureDragsAndTheGroupDialog) {
  load_clean();
  cv(436, 2); cv(437, 255); cv(438, 13); cv(440, 13);  // group 1: F1 switches FA13
  show_features();
  frm_SMapp& e = open_editor();
  choose(group_row(e, 0).combo_FTaste, 4);
  choose(group_row(e, 0).FA[0], 3);

  // Neither the page redraw, the feature drag nor the group dialog reloads the editor, whose
  // pending edits stay.
  QApplication::setActiveWindow(w.get());  // the main window is activated: the page redraws
  settle();
  w->Update_Features = true;
  w->Form_Activate();
  CrystalButton* group = button("FA13 Dimmen aufheben");
  ASSERT_NE(group, nullptr) << testing::PrintToString(picture());
  drag(group, grid(), row_point(5));  // a feature drag rewrites group 1's key
  settle();
  // The drag writes key 5 to CV 436 directly.
  ASSERT_EQ(value(436), 5);
  CrystalButton* moved = button("FA13 Dimmen aufheben");
  ASSERT_NE(moved, nullptr);
  click_feature(moved);  // the group dialog of group 1 opens, and closes unchanged
  settle();
  ASSERT_NE(c->Frm_SM_Gruppe.get(), nullptr);
  c->Frm_SM_Gruppe.get()->close();
  settle();

  EXPECT_EQ(group_row(e, 0).combo_FTaste->currentText(), "F3");
  dialogs().answer_message(ui::MsgResult::Yes);
  close_editor();
  ASSERT_EQ(dialogs().records().size(), 1u);
  // The editor still holds group 1's old key 2, so its Yes writes CV 436 back to 2 over the drag.
  EXPECT_EQ(dialogs().records()[0].text, Txt(179) + "\rCV430=3, CV432=1, CV436=2") << "the drag's key is the editor's old one";
  EXPECT_EQ(value(430), 3);
}

TEST_F(SMappTest, ResetMoveScrollAndSecondAddress) {
  load_clean();
  cv(508, 7);
  frm_SMapp& e = open_editor();
  type_into(group_row(e, 0).txt_funktion, "Licht");
  choose(group_row(e, 0).combo_FTaste, 6);  // F5
  // The first row has nothing above it, so Up leaves it in place; Down swaps rows 0 and 1 with
  // their names and keys.
  group_row(e, 0).UpDown1_Up->click();
  EXPECT_EQ(group_row(e, 0).txt_funktion->text(), "Licht") << "group 1 does not move up";
  group_row(e, 0).UpDown1_Down->click();
  EXPECT_EQ(group_row(e, 1).txt_funktion->text(), "Licht");
  EXPECT_EQ(group_row(e, 1).combo_FTaste->currentText(), "F5");
  EXPECT_EQ(group_row(e, 0).combo_FTaste->currentText(), "-");
  group_row(e, 16).UpDown1_Down->click();
  choose(group_row(e, 1).combo_F_inv, 1);  // "Aus"
  group_row(e, 1).chk_Zweitadresse->click();
  e.Image().Calc_CVs();
  // The key F5 (5) plus the second-address flag 64 plus 128 for "Aus" gives 197 in CV 436.
  EXPECT_EQ(e.Image().SM_CVs[436], 197);

  // At the scroll maximum of 100, the group panel moves up by its 39300-twip height less the
  // viewport; at 0 it returns to -120 twips.
  e.VScroll1->setValue(100);
  const int viewport = twips::from_px(e.pic_SM_window->height());
  EXPECT_NEAR(e.pic_SM_gruppen->y(), twips::to_px(-120 - (39300 - viewport)), 1);
  e.VScroll1->setValue(0);
  EXPECT_EQ(e.pic_SM_gruppen->y(), twips::to_px(-120));

  group_row(e, 4).chk_Dimmen_aufheben->click();
  // Reset empties every row and sets each PWM box to 31, so Yes writes 31 * 8 = 248 to CVs 508 to
  // 512 and clears the group names.
  e.cmd_reset->click();
  for (int g = 0; g <= 16; ++g) {
    SM_Group_Row& r = group_row(e, g);
    EXPECT_EQ(r.txt_funktion->text(), "");
    EXPECT_EQ(r.combo_FTaste->currentIndex(), 0);
    EXPECT_EQ(r.combo_F_inv->currentText(), "Ein");
    EXPECT_EQ(r.M_aus_Vw->currentText(), "Ja");
    EXPECT_TRUE(r.combo_MTaste->isEnabled());
    EXPECT_FALSE(r.chk_Zweitadresse->isChecked());
    EXPECT_FALSE(r.chk_Dimmen_aufheben->isChecked());
  }
  for (QLineEdit* box : e.PWM->txt_PWM) EXPECT_EQ(box->text(), "31");
  dialogs().answer_message(ui::MsgResult::Yes);
  close_editor();
  for (Long n = 508; n <= 512; ++n) EXPECT_EQ(value(n), 248);
  EXPECT_EQ(P().SM_Gruppen_Namen(1), "");
}

TEST_F(SMappTest, OutputNamesAreTypedAndSwappedByAHeldPress) {
  load_clean();
  P().set_FA_Text(2, "Kabine 1");
  frm_SMapp& e = open_editor();
  EXPECT_EQ(e.lab_FA[0]->text(), "FA0f");
  EXPECT_EQ(e.lab_FA[14]->text(), "FA13");
  EXPECT_EQ(e.txt_FA_Name[2]->text(), "Kabine 1");
  EXPECT_EQ(e.findChild<QCheckBox*>("chk_nmra(14)"), nullptr);
  // txt_FA_Name index 2 is FA1, no NMRA box exists for index 14, and the second column starts at
  // index 8, 3900 twips to the right.
  EXPECT_EQ(e.txt_FA_Name[8]->x(), e.txt_FA_Name[0]->x() + twips::to_px(3900));

  Set_Modified(false);
  type_into(e.txt_FA_Name[4], "Rauch");
  // A typed output name goes into the project at once, without the closing question.
  EXPECT_EQ(P().FA_Text(4), "Rauch") << "a typed name is written at once";
  EXPECT_TRUE(common_ctx().Project_Modified);
  // Every output list of every group shows the name with its output at item 5; once the name is
  // cleared, only "FA3" is shown.
  for (int g = 0; g <= 16; ++g)
    for (QComboBox* list : group_row(e, g).FA) EXPECT_EQ(list->itemText(5), "Rauch  (FA3)");
  type_into(e.txt_FA_Name[4], "");
  EXPECT_EQ(group_row(e, 9).FA[3]->itemText(5), "FA3");

  // A release within the hold, and a sideways move, end the hold; a held press drags.
  QLineEdit* fa1 = e.txt_FA_Name[2];
  // A press starts a 300 ms hold timer, and a release stops it.
  mouse(fa1, QEvent::MouseButtonPress, 300);
  EXPECT_TRUE(e.Timer1().is_active());
  EXPECT_EQ(e.Timer1().interval(), 300);
  mouse(fa1, QEvent::MouseButtonRelease, 300);
  EXPECT_FALSE(e.Timer1().is_active());
  mouse(fa1, QEvent::MouseButtonPress, 300);
  // A sideways move of 45 twips keeps the hold running, while 60 twips stops it.
  mouse(fa1, QEvent::MouseMove, 345);
  EXPECT_TRUE(e.Timer1().is_active()) << "45 twips sideways is still a press";
  mouse(fa1, QEvent::MouseMove, 360);
  EXPECT_FALSE(e.Timer1().is_active());
  mouse(fa1, QEvent::MouseButtonPress, 300);
  // When the hold runs out, the pressed output (2) becomes the drag source.
  e.Timer1_Timer();  // the hold ran out
  EXPECT_FALSE(e.Timer1().is_active());
  EXPECT_EQ(e.Drag_Index(), 2);

  // FA1 dropped on FA4: names and every group reference change places.
  type_into(e.txt_FA_Name[5], "Kabine 2");
  choose(group_row(e, 3).FA[0], 3);
  choose(group_row(e, 3).FA[1], 6);
  // Dropping FA1 on FA4 swaps their names and exchanges items 3 and 6 in every group list.
  drop_output(e.txt_FA_Name[5], 2);
  EXPECT_EQ(e.txt_FA_Name[2]->text(), "Kabine 2");
  EXPECT_EQ(e.txt_FA_Name[5]->text(), "Kabine 1");
  EXPECT_EQ(group_row(e, 3).FA[0]->currentIndex(), 6);
  EXPECT_EQ(group_row(e, 3).FA[1]->currentIndex(), 3);
  EXPECT_EQ(group_row(e, 3).FA[0]->currentText(), "Kabine 1  (FA4)");
  // A drop onto its own source changes nothing.
  drop_output(e.txt_FA_Name[5], 5);  // onto itself: nothing
  EXPECT_EQ(e.txt_FA_Name[5]->text(), "Kabine 1");

  dialogs().answer_message(ui::MsgResult::Yes);
  close_editor();
  // The swapped names are written together with the CVs on Yes.
  EXPECT_EQ(P().FA_Text(5), "Kabine 1") << "the names follow the outputs with the CVs";
  EXPECT_EQ(P().FA_Text(2), "Kabine 2");
}

TEST_F(SMappTest, TheNmraViewShowsOneKeyPerDirection) {
  load_clean();
  cv(61, 0);
  cv(33, 1);     // F0 forward: FA0v
  cv(34, 0x12);  // F0 reverse: FA0r and FA3 (bits 1 and 4)
  cv(126, 1);    // FA0r only forward: hidden from the reverse row
  cv(37, 1);     // F3: output 3 (shifted)
  frm_SMapp& e = open_editor();
  // The key list holds F0 to F12.
  EXPECT_EQ(entries(e.combo_NTaste).size(), 13u);
  EXPECT_EQ(e.combo_NTaste->itemText(12), "F12");
  const auto ticked = [&] {
    std::vector<int> out;
    for (int o = 0; o < 14; ++o)
      if (e.chk_nmra[static_cast<std::size_t>(o)]->isChecked()) out.push_back(o);
    return out;
  };
  // With both directions, the boxes show F0's forward FA0v (0) and reverse FA3 (4); FA0r is hidden
  // because CV 126 marks it forward only.
  EXPECT_EQ(ticked(), (std::vector<int>{0, 4}));  // both directions of F0
  e.opt_richtung[2]->click();
  EXPECT_EQ(ticked(), (std::vector<int>{4}));
  e.opt_richtung[1]->click();
  EXPECT_EQ(ticked(), (std::vector<int>{0}));
  // F3 ticks box 3 from CV 37, and that box is disabled.
  e.combo_NTaste->setCurrentIndex(3);
  EXPECT_EQ(ticked(), (std::vector<int>{3}));
  EXPECT_FALSE(e.chk_nmra[3]->isEnabled());
  close_editor();
}

TEST_F(SMappTest, ItsQuestionComesBeforeTheSaveQuestionAtShutdown) {
  load_clean();
  const std::string path = tmp() + "groups.ksq";
  ASSERT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path));
  w->OpenProject(path);
  ASSERT_TRUE(cvdesk::Ksq_File().Project_loaded);
  frm_SMapp& e = open_editor();
  choose(group_row(e, 2).combo_FTaste, 2);
  dialogs().answer_message(ui::MsgResult::Yes);
  // The first answer is for the editor's question and the second for the save question, so Cancel
  // stops the shutdown.
  dialogs().answer_message(ui::MsgResult::Cancel);
  w->close();
  settle();
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].title, "Korva Mapping");
  // The editor's Yes writes CV 442 and marks the project modified, which brings up the save
  // question Txt(198); the editor is unloaded even though the shutdown was cancelled.
  EXPECT_EQ(dialogs().records()[1].text, Txt(198)) << "the Yes marked the project modified";
  EXPECT_EQ(value(442), 1);
  EXPECT_FALSE(Is_Form_Loaded("frm_SMapp"));
}

}  // namespace
