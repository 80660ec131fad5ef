// The grid script editor, opened as its openers do (AktScript, Script_Open, show): rows, the
// command picker, the state menu, the parameter editor with its leave check, info boxes and marks,
// font size, scrolling, simulation buttons and the close table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include "common/platform/audio_out.h"
#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "sounddesk/scripts/mod_script_anzeige.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/scripts/windows/frm_script_neu.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace grid_editor_test {

using sounddesk::frm_script_neu;

// Unpacks a packed colour value, with red in the low byte and blue in the third, into a QColor.
QColor colour(Long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
QColor back(const QWidget* w) { return w->palette().color(QPalette::Window); }
// Converts pixels to twips, the unit the window sizes are stored in.
Long tw(int px) { return twips::from_px(px); }

class GridEditor : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
  }
  // w is a QPointer, so it is null once the window has already been deleted. Akt_End_Setting is
  // set to 3 before the close, the same value the tests set before closing a window themselves.
  // processEvents lets queued events run before the fixture is torn down.
  void TearDown() override {
    if (w) {
      w->model().Akt_End_Setting = 3;
      w->close();
      delete w.data();
    }
    QApplication::processEvents();
    SounddeskTest::TearDown();
  }
  // A project script of n states with the given command.
  static cls_script& script(Long n, Long command = 6) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name("Anfahren");
    s.set_State_Count(n);
    for (Long i = 0; i < n; ++i) s.ScriptState(i).set_Command(command);
    return s;
  }
  // The opener's protocol.
  frm_script_neu* open(Long n) {
    w = new frm_script_neu;
    w->AktScript = n;
    c().Script_Open = true;
    w->show();
    return w;
  }
  // The editor's working copy of the script is separate from the project item until it is written
  // back.
  cls_script& edit() { return *w->Edit_Script(); }
  void click(QWidget* target, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(target, b); }
  QPointer<frm_script_neu> w;
};

TEST_F(GridEditor, AnEmptyScriptShowsOnlyTheEmptyRow) {
  script(0);
  open(1);
  EXPECT_EQ(w->Last_Row_Loaded(), 0);
  EXPECT_EQ(w->lab_cmd(0)->text(), "-");
  EXPECT_EQ(back(w->lab_cmd(0)), colour(sounddesk::Display_Tables().Cmd_Group_Colors[0]));
  EXPECT_TRUE(w->pic_script()->isEnabled());
  EXPECT_FALSE(w->Busy());
  EXPECT_TRUE(Project_Scripts().Item(1).In_Editor());
}

// At 256 states every row holds a state and no empty row follows. Hiding the context menu lets the
// action be triggered directly, with Menu_Row still set to the clicked row.
TEST_F(GridEditor, AFullScriptHasNoEmptyRowAndRefusesAnInsertion) {
  script(256);
  open(1);
  EXPECT_EQ(w->Last_Row_Loaded(), 255);
  EXPECT_TRUE(w->lab_nr(255)->isVisibleTo(w));
  click(w->lab_cmd(10), Qt::RightButton);
  w->mnu_cmd_re()->hide();
  EXPECT_EQ(w->Menu_Row(), 10);
  w->mnu_cmd_re()->findChild<QAction*>("mnu_cmd_re_einf_above")->trigger();
  EXPECT_EQ(edit().State_Count(), 256);
  EXPECT_FALSE(w->Script_Changed());
}

TEST_F(GridEditor, InsertAboveMovesTheStateAndItsTargets) {
  cls_script& s = script(5, 6);
  for (Long i = 0; i < 5; ++i) s.ScriptState(i).set_Parameter(0, i);  // "Gehe zu State" i
  open(1);
  click(w->lab_cmd(3), Qt::RightButton);
  w->mnu_cmd_re()->hide();
  w->mnu_cmd_re()->findChild<QAction*>("mnu_cmd_re_einf_above")->trigger();
  ASSERT_EQ(edit().State_Count(), 6);
  EXPECT_EQ(edit().ScriptState(3).Command(), 0);
  EXPECT_EQ(edit().ScriptState(4).Command(), 6);
  // Inserting above state 3 moves states 3 and 4 down, and every jump target from 3 upwards grows
  // by one: state 4 now points to 4 and state 5 to 5. The new state 3 is not checked, so -1 only
  // fills its slot.
  const Long targets[] = {0, 1, 2, -1, 4, 5};
  for (Long i : {0, 1, 2, 4, 5}) EXPECT_EQ(edit().ScriptState(i).Parameter(0), targets[i]) << i;
  EXPECT_TRUE(w->lab_nr(6)->isVisibleTo(w)) << "the empty row follows";
  EXPECT_EQ(w->lab_cmd(6)->text(), "-");
}

TEST_F(GridEditor, TheStateMenuDeletesAState) {
  script(3, 6);
  open(1);
  click(w->lab_cmd(1), Qt::RightButton);
  w->mnu_cmd_re()->hide();
  w->mnu_cmd_re()->findChild<QAction*>("mnu_cmd_re_delete")->trigger();
  EXPECT_EQ(edit().State_Count(), 2);
  // Deleting state 1 of 3 leaves rows 0 and 1 as states and row 2 as the empty row, so row 3 is
  // hidden.
  EXPECT_FALSE(w->lab_nr(3)->isVisibleTo(w)) << "the row below the new empty row is hidden";
  EXPECT_EQ(w->lab_cmd(2)->text(), "-");
}

TEST_F(GridEditor, InfoBoxesSetTheMarks) {
  script(3, 6);
  open(1);
  const struct {
    const char* typed;
    const char* mark;
  } cases[] = {{"{Start} hier", "Start"}, {"[x]", "x"}, {"ab", ""}, {"[a]{b}", "b"}};
  for (const auto& k : cases) {
    QLineEdit* box = w->txt_State_Info(1);
    box->setFocus();
    QApplication::processEvents();
    // The window may not be active under test, so the focus-in is sent by hand when setFocus alone
    // did not start editing.
    if (!w->Info_Editing()) {
      QFocusEvent in(QEvent::FocusIn);
      QApplication::sendEvent(box, &in);
    }
    ASSERT_TRUE(w->Info_Editing());
    box->setText(k.typed);
    QTest::keyClick(box, Qt::Key_Return);
    if (w->Info_Editing()) {
      QFocusEvent out(QEvent::FocusOut);
      QApplication::sendEvent(box, &out);
    }
    EXPECT_EQ(edit().ScriptState(1).Info(), k.typed);
    EXPECT_EQ(edit().ScriptState(1).Mark(), k.mark) << k.typed;
  }
}

TEST_F(GridEditor, InfoBoxesKeepOneLineTakeTabsAndRestoreOnEscape) {
  cls_script& s = script(2, 6);
  s.ScriptState(0).set_Info("alt");
  open(1);
  QLineEdit* box = w->txt_State_Info(0);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(box, &in);
  // Line breaks are stripped as the text is set, Tab inserts a tab character, and Escape restores
  // the saved info and ends editing.
  box->setText("a\r\nb");
  EXPECT_EQ(box->text(), "ab");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_TRUE(box->text().contains('\t'));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(box->text(), "alt");
  EXPECT_FALSE(w->Info_Editing());
}

TEST_F(GridEditor, ThePickerAddsAStateOnTheEmptyRow) {
  script(0);
  open(1);
  click(w->lab_cmd(0));
  QTableWidget* g = w->VBFlexGrid1();
  ASSERT_TRUE(w->Picker_Open());
  EXPECT_TRUE(g->isVisible());
  // The picker opens on the cell of the row's current command. Its cells are addressed as (row
  // within group, group), with row 0 holding the captions.
  EXPECT_EQ(g->currentRow(), 1);
  EXPECT_EQ(g->currentColumn(), 0);
  EXPECT_EQ(w->Picker_Row(), 0);
  // Abfrage Taste: group 1, row 1.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
  EXPECT_FALSE(w->Picker_Open());
  EXPECT_FALSE(g->isVisible());
  ASSERT_EQ(edit().State_Count(), 1);
  EXPECT_EQ(edit().ScriptState(0).Command(), 4);
  EXPECT_TRUE(w->Script_Changed());
  EXPECT_EQ(w->lab_cmd(1)->text(), "-") << "a new empty row";
  EXPECT_EQ(back(w->lab_cmd(0)), colour(sounddesk::Display_Tables().Cmd_Group_Colors[1]));
}

TEST_F(GridEditor, PickingTheSameCommandKeepsItsParametersAndEnterActsAsAClick) {
  cls_script& s = script(1, 4);
  s.ScriptState(0).set_Parameter(2, 7);
  open(1);
  click(w->lab_cmd(0));
  // Enter on the current cell picks the same command again, so its parameters stay and the script
  // does not count as changed.
  QTest::keyClick(w->VBFlexGrid1(), Qt::Key_Return);
  EXPECT_EQ(edit().ScriptState(0).Parameter(2), 7);
  EXPECT_FALSE(w->Script_Changed());
  EXPECT_FALSE(w->Picker_Open());
}

TEST_F(GridEditor, ThePickerRefusesCaptionsAndEmptyCellsAndClosesOnEscape) {
  script(1, 4);
  open(1);
  click(w->lab_cmd(0));
  QTableWidget* g = w->VBFlexGrid1();
  EXPECT_EQ(g->item(0, 0)->text(), "Sound");
  EXPECT_EQ(g->item(0, 3)->text(), "Sonstige");
  EXPECT_EQ(g->item(12, 3)->text(), QString::fromUtf8("State löschen"));
  // Row 12 of group 3 holds the delete entry and is drawn in red.
  EXPECT_EQ(g->item(12, 3)->background().color(), QColor(255, 150, 150));
  EXPECT_EQ(g->rowCount(), 13);
  EXPECT_EQ(g->columnCount(), 4);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(11, 3)).center());
  EXPECT_TRUE(w->Picker_Open()) << "a caption and an empty cell do nothing";
  EXPECT_EQ(edit().ScriptState(0).Command(), 4);
  QTest::keyClick(g, Qt::Key_Escape);
  EXPECT_FALSE(w->Picker_Open());
  EXPECT_FALSE(g->isVisible());
  QTest::keyClick(g, Qt::Key_Escape);  // closed: swallowed, nothing changes
  EXPECT_EQ(edit().State_Count(), 1);
}

TEST_F(GridEditor, DeleteCellOnTheEmptyRowOnlyClearsItsInfo) {
  script(1, 4);
  open(1);
  // Row 1 is the empty row behind the only state, and its state can still carry an info text.
  edit().ScriptState(1).set_Info("notiz");
  w->lab_cmd_MouseDown(1, false);
  // The delete cell on the empty row only clears that row's info, while on a real state it removes
  // the state.
  w->Apply_Picked_Command(12, 3);
  EXPECT_EQ(edit().State_Count(), 1);
  EXPECT_EQ(edit().ScriptState(1).Command(), 0);
  EXPECT_EQ(edit().ScriptState(1).Info(), "");
  w->lab_cmd_MouseDown(0, false);
  w->Apply_Picked_Command(12, 3);
  EXPECT_EQ(edit().State_Count(), 0) << "on a state it deletes the state";
}

TEST_F(GridEditor, APickInTheLastOfAFullScriptPreparesNoFurtherRow) {
  script(256, 6);
  open(1);
  w->lab_cmd_MouseDown(255, false);
  // A pick in row 255 of a full script sets command 4 without loading a further row, and the rows
  // scroll to the end.
  w->Apply_Picked_Command(1, 1);
  EXPECT_EQ(edit().ScriptState(255).Command(), 4);
  EXPECT_EQ(edit().State_Count(), 256);
  EXPECT_EQ(w->Last_Row_Loaded(), 255);
  EXPECT_EQ(w->VScroll1()->value(), w->VScroll1()->maximum()) << "scrolled to the last row";
}

TEST_F(GridEditor, AnUnknownCommandDrawsOnGroupZeroAndOpensThePickerWithoutACell) {
  cls_script& s = script(1, 40);
  (void)s;
  open(1);
  EXPECT_EQ(back(w->lab_cmd(0)), colour(sounddesk::Display_Tables().Cmd_Group_Colors[0]));
  click(w->lab_cmd(0));
  EXPECT_TRUE(w->Picker_Open());
  // Command 40 lies beyond the tables, so its row is drawn in group 0's colour and the picker
  // opens with no current cell.
  EXPECT_EQ(w->VBFlexGrid1()->currentRow(), -1);
}

TEST_F(GridEditor, TheNumberBoxKeepsTheTargetInRange) {
  script(1, 4);  // "Abfrage Taste": position 2 is the jump target
  open(1);
  click(w->Par_Labels(0, 2));
  ASSERT_TRUE(w->Par_Editor_Open());
  QLineEdit* box = w->txt_par();
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(w->lvw_cv()->isVisible());
  // The number box comes with a list of 40 CVs starting at CV#980.
  EXPECT_EQ(w->lvw_cv()->topLevelItemCount(), 40);
  EXPECT_EQ(w->lvw_cv()->topLevelItem(0)->text(0), "CV#980");
  box->selectAll();
  QTest::keyClicks(box, "300");
  // Typing 300 is clamped to 255 while typing and written to the state at once, which is why
  // Escape afterwards still leaves 255.
  EXPECT_EQ(box->text(), "255");
  EXPECT_EQ(edit().ScriptState(0).Parameter(2), 255);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(w->Par_Editor_Open());
  EXPECT_EQ(edit().ScriptState(0).Parameter(2), 255);
  EXPECT_TRUE(w->Script_Changed());
}

TEST_F(GridEditor, TheChoiceListSetsTheValueAndTheLabelFlashes) {
  script(1, 4);
  open(1);
  click(w->Par_Labels(0, 1));  // on/off
  QTreeWidget* list = w->lvw_par();
  ASSERT_TRUE(list->isVisible());
  ASSERT_GE(list->topLevelItemCount(), 2);
  QApplication::processEvents();
  EXPECT_FALSE(list->headerItem()->text(0).isEmpty());
  const QRect r = list->visualItemRect(list->topLevelItem(1));
  ASSERT_TRUE(r.isValid()) << r.width() << "x" << r.height();
  EXPECT_GE(list->viewport()->height(), r.bottom()) << "the list shows its entries " << list->height() << " " << list->topLevelItemCount() << " hdr " << list->header()->height() << " " << list->sizeHintForRow(0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_FALSE(w->Par_Editor_Open());
  EXPECT_EQ(edit().ScriptState(0).Parameter(1), 1);
  // After a choice the label shows the edit colour until the timer fires, and then it returns to
  // the colour of command 4's group, group 1.
  EXPECT_EQ(back(w->Par_Labels(0, 1)), colour(sounddesk::Display_Tables().Par_Edit_Color));
  EXPECT_TRUE(w->tmr_after_par_edit().is_active());
  w->tmr_after_par_edit_Timer();
  EXPECT_EQ(back(w->Par_Labels(0, 1)), colour(sounddesk::Display_Tables().Cmd_Group_Colors[1]));
}

TEST_F(GridEditor, TheLeaveCheckClosesAfterFiveChecksOffTheEditor) {
  script(1, 4);
  open(1);
  QWidget* under = nullptr;
  // Widget_Under_Pointer is replaced so that the leave check sees a chosen widget instead of the
  // real pointer.
  w->Widget_Under_Pointer = [&] { return under; };
  click(w->Par_Labels(0, 1));
  ASSERT_TRUE(w->Par_Editor_Open());
  // Ten checks over the CV list keep the editor open. Once the pointer is off the editor, the
  // fifth check in a row closes it.
  under = w->lvw_cv()->viewport();  // the CV list counts as part of the editor
  for (int i = 0; i < 10; ++i) w->tmr_leave_Timer();
  EXPECT_TRUE(w->Par_Editor_Open());
  under = nullptr;
  for (int i = 0; i < 4; ++i) w->tmr_leave_Timer();
  EXPECT_TRUE(w->Par_Editor_Open());
  w->tmr_leave_Timer();
  EXPECT_FALSE(w->Par_Editor_Open());
}

TEST_F(GridEditor, AScrolledChoiceListStaysAHundredChecks) {
  script(1, 4);
  open(1);
  w->Widget_Under_Pointer = [] { return static_cast<QWidget*>(nullptr); };
  click(w->Par_Labels(0, 0));  // the key list
  QTreeWidget* list = w->lvw_par();
  ASSERT_TRUE(w->Par_Editor_Open());
  ASSERT_GT(list->topLevelItemCount(), 30);
  ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the list needs a scroll bar";
  // After the choice list is scrolled, the countdown starts at 100: 99 checks leave 1, and the
  // hundredth closes the editor.
  list->verticalScrollBar()->setValue(3);
  for (int i = 0; i < 99; ++i) w->tmr_leave_Timer();
  EXPECT_TRUE(w->Par_Editor_Open());
  EXPECT_EQ(w->Leave_Countdown(), 1);
  w->tmr_leave_Timer();
  EXPECT_FALSE(w->Par_Editor_Open());
}

TEST_F(GridEditor, AParameterWithoutEditorOpensNothingButClosesTheOpenOne) {
  script(1, 4);
  open(1);
  click(w->Par_Labels(0, 1));
  ASSERT_TRUE(w->Par_Editor_Open());
  // Opening a position that has no editor still closes the editor that is open.
  w->Open_Param_Editor(0, 4);  // "Abfrage Taste" has no fifth parameter
  EXPECT_FALSE(w->Par_Editor_Open());
  EXPECT_FALSE(w->lvw_par()->isVisible());
}

TEST_F(GridEditor, OkWritesBackEvenUnchangedAndCancelNever) {
  script(1, 6);
  open(1);
  // The project item is changed behind the editor's back. Cancel writes nothing back and still
  // clears Script_Open and In_Editor.
  Project_Scripts().Item(1).ScriptState(0).set_Info("changed elsewhere");
  w->findChild<QPushButton*>("cmd_cancel")->click();
  QApplication::processEvents();
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Info(), "changed elsewhere");
  EXPECT_FALSE(c().Script_Open);
  EXPECT_FALSE(Project_Scripts().Item(1).In_Editor());
  delete w.data();

  open(1);
  Project_Scripts().Item(1).ScriptState(0).set_Info("again");
  w->findChild<QPushButton*>("cmd_ok")->click();
  QApplication::processEvents();
  // OK writes back the copy taken when the editor opened, so "again" is overwritten by the older
  // text even though nothing was edited.
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Info(), "changed elsewhere");
  EXPECT_FALSE(Project_Scripts().Item(1).In_Editor());
}

TEST_F(GridEditor, ACloseWhileBusyWaitsForTheEndOfTheDrawing) {
  script(30, 6);
  open(1);
  w->model().Busy = true;
  // While Busy is set the close is refused and only recorded. The next full redraw carries out the
  // pending close, and the window may be gone by then, which is why w is checked first.
  w->findChild<QPushButton*>("cmd_ok")->click();
  EXPECT_TRUE(w->isVisible()) << "refused while busy";
  EXPECT_TRUE(w->Close_Requested());
  w->model().Busy = false;
  w->Redraw_All_Rows();
  QApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_FALSE(c().Script_Open);
  EXPECT_TRUE(sounddesk::Script_Picker(false)) << "a save makes the picker (not shown) to redraw its list";
  EXPECT_FALSE(sounddesk::Script_Picker(false)->isVisible());
}

TEST_F(GridEditor, TheCloseBoxAsksAboutAChangeAndCancelKeepsTheWindow) {
  script(1, 4);
  open(1);
  w->lab_cmd_MouseDown(0, false);
  w->Apply_Picked_Command(1, 0);  // Sound starten
  ASSERT_TRUE(w->Script_Changed());
  dialogs().answer_message(ui::MsgResult::Cancel);
  w->close();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  // A close with a change asks Yes/No/Cancel. Cancel keeps the window open and drops the close
  // request.
  EXPECT_EQ(dialogs().records().back().buttons, ui::MsgButtons::YesNoCancel);
  EXPECT_FALSE(w->Close_Requested());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
  EXPECT_TRUE(w->isVisible()) << "activating it again does not close it";
  dialogs().answer_message(ui::MsgResult::Yes);
  w->close();
  QApplication::processEvents();
  // Answering Yes writes the picked command 1 back and stores the window settings.
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Command(), 1);
  EXPECT_TRUE(c().Script_Window_Stored);
}

TEST_F(GridEditor, AFirstOpeningIgnoresResizesALaterOneArranges) {
  script(40, 6);
  open(1);
  // On a first opening resizes are ignored, so the simulation frame stays where it is.
  EXPECT_TRUE(w->Resize_Suppressed());
  QWidget* frame = w->findChild<QWidget*>("Frame_Sim");
  const int top = frame->y();
  w->resize(w->width(), w->height() + 100);
  EXPECT_EQ(frame->y(), top);
  w->model().Akt_End_Setting = 3;
  w->close();
  QApplication::processEvents();
  delete w.data();

  c().Script_Window_Height = 9000;
  open(1);
  EXPECT_FALSE(w->Resize_Suppressed());
  EXPECT_EQ(tw(w->height()), 9000);
  frame = w->findChild<QWidget*>("Frame_Sim");
  // With a stored height of 9000 twips, the frame sits 1030 twips above the bottom. The visible
  // rows are (9000 − 1230 − 1200) / Script_Row_Height rounded, that is 6570 divided by the row
  // height.
  EXPECT_EQ(frame->y(), twips::to_px(9000 - 1030));
  const Integer rows = w->Zeilen_sichtbar();
  EXPECT_EQ(rows, static_cast<Integer>(std::nearbyint((9000.0 - 1230 - 1200) / w->Script_Row_Height)));
  w->resize(w->width(), w->height() + 300);
  // After opening, a resize moves the frame to keep it anchored to the new height and starts the
  // redraw timer.
  EXPECT_EQ(frame->y(), twips::to_px(tw(w->height()) - 1030));
  EXPECT_TRUE(w->tmr_redraw().is_active());
}

TEST_F(GridEditor, TheWheelAndTheScrollBarMoveTheRows) {
  script(256, 6);
  open(1);
  QScrollBar* bar = w->VScroll1();
  w->Init_VScroll_Min();
  // Each hidden row is worth 63 scroll-bar units, so the maximum is the hidden row count times 63.
  EXPECT_EQ(bar->maximum(), (256 - w->Zeilen_sichtbar()) * 63);
  bar->setValue(100);
  Long delta = 2, none = 0;
  // A positive wheel delta scrolls up. Two steps from value 100 stop at 0, and at the top the rows
  // start at -120.
  w->MouseWheelRotation(delta, none, none, none);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(w->Rows_Top(), -120);
  bar->setValue(bar->maximum());
  delta = -1;
  w->MouseWheelRotation(delta, none, none, none);
  EXPECT_EQ(bar->value(), bar->maximum());
  // At the maximum, a further step down keeps the value, and the rows are shifted up by the hidden
  // rows times the row height.
  EXPECT_EQ(w->Rows_Top(), -120 - (256 - w->Zeilen_sichtbar()) * w->Script_Row_Height);
}

TEST_F(GridEditor, TheWheelOverAnOpenChoiceListLeavesTheRows) {
  script(256, 4);
  open(1);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
  EXPECT_NE(MouseWheel_Hooked(), w.data()) << "the window does not hook the wheel itself";
  QScrollBar* bar = w->VScroll1();
  w->Init_VScroll_Min();
  bar->setValue(630);
  const Long top = w->Rows_Top();
  w->Open_Param_Editor(10, 0);  // the key list
  ASSERT_TRUE(w->Par_Editor_Open());
  QWidget* list = w->lvw_par()->viewport();
  QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // The wheel event goes to the open choice list's viewport, and the script rows and scroll bar
  // must not move.
  QApplication::sendEvent(list, &wheel);
  EXPECT_EQ(bar->value(), 630);
  EXPECT_EQ(w->Rows_Top(), top);
}

TEST_F(GridEditor, FontSizeStaysWithinSixToTwentyPoints) {
  script(3, 4);
  open(1);
  const Long pitch = w->Script_Row_Height;
  auto* up = w->findChild<QToolButton*>("upd_fontsize_up");
  auto* down = w->findChild<QToolButton*>("upd_fontsize_down");
  up->click();
  // The size starts at 8.25 points, so one step up lands on 9 or 10, depending on the font. Twenty
  // more steps stop near 20 points, and thirty steps down stop near 6.
  EXPECT_GE(w->Font_Size(), 9) << "8.25 + 1 rounds to 9 (10 when the font comes out smaller)";
  EXPECT_LE(w->Font_Size(), 10);
  EXPECT_GT(w->Script_Row_Height, pitch);
  EXPECT_EQ(w->lab_cmd(2)->font().pointSizeF(), w->Font_Size());
  for (int i = 0; i < 20; ++i) up->click();
  EXPECT_LE(w->Font_Size(), 21);
  EXPECT_GE(w->Font_Size(), 20);
  for (int i = 0; i < 30; ++i) down->click();
  EXPECT_GE(w->Font_Size(), 5);
  EXPECT_LE(w->Font_Size(), 6);
}

TEST_F(GridEditor, TheFontDialogAppliesEvenACancel) {
  script(1, 4);
  open(1);
  dialogs().answer_font(ui::FontChoice{w->Window_Font().family().toStdString(), 12, true});
  w->findChild<QPushButton*>("cmd_font")->click();
  EXPECT_DOUBLE_EQ(w->Font_Size(), 12);
  EXPECT_TRUE(w->lab_cmd(0)->font().bold());
  // A state changed behind the rows' back shows only once the rows are drawn again.
  edit().ScriptState(0).set_Command(0);
  ASSERT_NE(w->lab_cmd(0)->text(), "-");
  // A cancelled font dialog keeps the earlier choice of 12 points bold and still redraws the rows,
  // which is why the command changed behind the rows now shows as "-".
  dialogs().answer_font(std::nullopt);
  w->findChild<QPushButton*>("cmd_font")->click();
  EXPECT_DOUBLE_EQ(w->Font_Size(), 12);
  EXPECT_EQ(w->lab_cmd(0)->text(), "-") << "the cancelled dialog redrew the rows";
  EXPECT_TRUE(w->lab_cmd(0)->font().bold());
  EXPECT_EQ(dialogs().records().back().kind, ui::ScriptedDialogs::Kind::Font);
}

TEST_F(GridEditor, InfoLeftMovesTheBoxesBeforeTheCommand) {
  cls_script& s = script(2, 4);
  s.ScriptState(0).set_Info("links");
  open(1);
  auto* header = w->findChild<QLabel*>("lab_State");
  EXPECT_EQ(header->text(), "State - Kommando - Parameter - Kommentar");
  // With the info boxes on the left, the header order changes, the box moves to 700 twips and the
  // command label starts right of the box.
  w->findChild<QCheckBox*>("chk_info_left")->click();
  EXPECT_TRUE(w->Info_Left());
  EXPECT_EQ(header->text(), "State - Kommentar - Kommando - Parameter");
  EXPECT_EQ(w->txt_State_Info(0)->x(), twips::to_px(700));
  EXPECT_GT(w->lab_cmd(0)->x(), w->txt_State_Info(0)->x() + w->txt_State_Info(0)->width() - 1);
  w->lab_cmd_MouseDown(2, false);
  // A row created after the switch takes the same left-hand layout.
  w->Apply_Picked_Command(1, 1);  // a new state and a new row made in this layout
  ASSERT_GE(w->Last_Row_Loaded(), 3);
  EXPECT_TRUE(w->txt_State_Info(3)->isVisibleTo(w));
  EXPECT_EQ(w->txt_State_Info(3)->x(), twips::to_px(700));
}

TEST_F(GridEditor, JumpTargetsAreMarkedOnTheirNumbers) {
  cls_script& s = script(3, 6);
  s.ScriptState(0).set_Parameter(0, 2);
  s.ScriptState(1).set_Parameter(0, 300);  // beyond the marks: skipped
  s.ScriptState(2).set_Parameter(0, 2);
  open(1);
  w->Mark_Jump_Targets();
  EXPECT_EQ(w->lab_nr(0)->text(), "0");
  // States 0 and 2 both jump to 2, so number 2 carries the arrow, while state 0 is never a target
  // and keeps its plain number.
  EXPECT_EQ(w->lab_nr(2)->text(), "2-> ");
}

TEST_F(GridEditor, SimulationButtonsAndSpeed) {
  // A memory audio backend lets the simulation run without a sound device. It is removed at the
  // end so that later tests start without it.
  auto backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
  audio_out::set_audio_backend(backend);
  script(2, 6);
  open(1);
  w->findChild<QPushButton*>("cmd_sim")->click();
  ASSERT_TRUE(w->ScriptSim());
  EXPECT_EQ(back(w->lab_nr(0)), QColor(Qt::red));
  w->findChild<QSlider*>("Sli_Script_Speed")->setValue(5);
  // Speed 5 sets the simulation timer to 1100 ms. A second click on the simulation button stops
  // the simulation and clears Sim_Running.
  EXPECT_EQ(w->ScriptSim()->tmr_sim().interval(), 1100);
  w->findChild<QPushButton*>("cmd_Pause")->click();
  EXPECT_TRUE(common_ctx().Sim_Paused);
  w->findChild<QPushButton*>("cmd_Einzel")->click();
  w->findChild<QPushButton*>("cmd_sim")->click();
  EXPECT_FALSE(w->ScriptSim());
  EXPECT_FALSE(common_ctx().Sim_Running);
  w->model().Akt_End_Setting = 3;
  w->close();
  QApplication::processEvents();
  delete w.data();
  audio_out::set_audio_backend(nullptr);
}

TEST_F(GridEditor, CompareTextsFollowTheLanguageAtLoad) {
  c().Sprache = 1;
  script(1, 5);
  open(1);
  // Opening the editor with Sprache 1 leaves the English comparison texts in the tables.
  EXPECT_EQ(sounddesk::Display_Tables().Compare_Texts[1], "not equal to");
}

// The editor core's choices at the text positions, as the grid editor's parameter editor asks them.
TEST(GridEditorChoices, PositionsMapToTheCoresListsAndJumpTargetsAreNumbers) {
  cls_script s;
  s.set_State_Count(3);
  s.ScriptState(0).set_Command(4);
  s.ScriptState(0).set_Parameter(2, 7);
  s.ScriptState(1).set_Command(5);
  s.ScriptState(1).set_Parameter(3, 9);
  s.ScriptState(2).set_Command(1);
  s.ScriptState(2).set_Parameter(0, 12);
  // Each sample pairs a list entry with its sample number, so entry 1 ("b") stands for sample 12.
  const std::vector<Script_Sample> samples{{"a", 3}, {"b", 12}};
  const std::vector<std::string> volumes{"-0 dB", "-3 dB"};
  const auto cv = [](Long) { return Long{0}; };
  const struct {
    Long state, pos;
    bool editor, number, sample_list;
    Long current;
  } cases[] = {
      {0, 2, true, true, false, 0},  {0, 3, false, false, false, 0}, {1, 3, false, false, false, 0},
      {1, 4, true, true, false, 0},  {2, 0, true, false, true, 1},   {0, 5, false, false, false, 0},
  };
  for (const auto& k : cases) {
    const Param_Choices ch = Get_Param_Choices(s, k.state, k.pos, samples, volumes, cv);
    EXPECT_EQ(!ch.Caption.empty(), k.editor) << k.state << "/" << k.pos;
    EXPECT_EQ(ch.Number, k.number) << k.state << "/" << k.pos;
    EXPECT_EQ(ch.Samples, k.sample_list) << k.state << "/" << k.pos;
    if (k.editor && !k.number) { EXPECT_EQ(ch.Current, k.current) << k.state << "/" << k.pos; }
  }
  // A number position lists only its current value as text.
  EXPECT_EQ(Get_Param_Choices(s, 0, 2, samples, volumes, cv).Items, std::vector<std::string>{"7"});
  EXPECT_EQ(Get_Param_Choices(s, 1, 4, samples, volumes, cv).Items, std::vector<std::string>{"9"});

  // Choosing entry 0 of the sample list stores that entry's sample number, 3, not the entry index.
  Set_Param_Value(s, 2, 0, 0, samples);
  EXPECT_EQ(s.ScriptState(2).Parameter(0), 3) << "an item of the sample list stands for its sample";
  Set_Param_Value(s, 1, 4, 17, samples);
  EXPECT_EQ(s.ScriptState(1).Parameter(3), 17) << "the jump target behind position 4";
  Set_Param_Value(s, 1, 3, 5, samples);
  EXPECT_EQ(s.ScriptState(1).Parameter(3), 17) << "a position without an editor changes nothing";
}

}  // namespace grid_editor_test
