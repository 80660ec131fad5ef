// The script editor window over a test variant: rows, number clicks, typed commands, the close
// table, layout, scrolling and the simulation controls, offscreen on the virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "common/platform/ticks.h"
#include "common/platform/twips.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/windows/frm_script.h"
#include "common/ui/text_table.h"
#include "tests/common/script/script_editor_support.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"

namespace {

using namespace scripttest;

// Each test opens a fresh editor window over a test variant. The simulation gets the shared test
// mixer, and any dialog nobody expects fails the test.
class ScriptEditorWindowTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    mixer = std::make_shared<simtest::TestSimMixer>();
    common_ctx().Sim_Mixer_Factory = [this] { return mixer; };
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
    kept_locale = QLocale();
    // The German locale makes timer values show a decimal comma, as in "0,7s".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  // The editor is deleted and its deferred deletions are run while the virtual clock still exists,
  // and the old locale comes back for the other tests.
  void TearDown() override {
    QLocale::setDefault(kept_locale);
    delete ed.data();
    QApplication::processEvents();
    clock.reset();
    ScriptTest::TearDown();
  }
  frm_script& open(std::initializer_list<cls_Scriptstate> states) {
    Project_Scripts().Add(script("S1", states));
    return open_script(1);
  }
  frm_script& open_script(Long n) {
    // The guarded pointer goes null if the window deletes itself, which the close tests rely on.
    ed = new frm_script(variant, nullptr);
    ed->Show_Script(n);
    return *ed;
  }
  // This is the editor's own copy of the script; the project's script changes only when the editor
  // saves.
  cls_script& copy() { return *ed->Edit_Script(); }
  // setCurrentIndex alone emits no activated signal, so the signal is emitted by hand to act like
  // a user's choice.
  static void choose(QComboBox* list, int i) {
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  // Selecting the text first makes the typed keys replace the text instead of adding to it.
  static void type(QComboBox* list, const QString& text) {
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
  }
  QColor back(QWidget* w, QPalette::ColorRole role = QPalette::Base) const { return w->palette().color(role); }
  QColor face() const { return QApplication::palette().color(QPalette::Button); }
  QColor base() const { return QApplication::palette().color(QPalette::Base); }
  // Rows that are not loaded have no command list, so the null check comes first.
  bool shown(Long row) const { return ed->Command_List(row) && ed->Command_List(row)->isVisible(); }
  Long visible_rows() const {
    Long n = 0;
    for (Long r = 0; r < ed->Loaded_Rows(); ++r) n += shown(r);
    return n;
  }
  template <class W>
  W* control(const char* name) const {
    return ed->findChild<W*>(name);
  }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<simtest::TestSimMixer> mixer;
  editortest::TestVariant variant;
  QPointer<frm_script> ed;
  QLocale kept_locale;
};

// Three states plus the empty row make four rows. Choosing a command in the empty row appends
// state 4 and brings a new empty row below it.
TEST_F(ScriptEditorWindowTest, RowsShowTheStatesAndTheEmptyRowAppends) {
  frm_script& e = open({st(24, {0, 1}), st(6, {0}), st(2)});
  EXPECT_TRUE(variant.open);
  EXPECT_EQ(e.windowTitle(), "Script S1");
  EXPECT_EQ(visible_rows(), 4);
  EXPECT_EQ(e.Command_List(3)->currentIndex(), 0);
  EXPECT_EQ(e.Command_List(3)->currentText(), "-");
  EXPECT_EQ(e.Number_Label(0)->text(), "-> 0") << "state 1 jumps to state 0";
  EXPECT_FALSE(e.model().Script_Modified);
  choose(e.Command_List(3), 24);
  EXPECT_EQ(copy().State_Count(), 4);
  EXPECT_EQ(visible_rows(), 5);
  EXPECT_EQ(e.Command_List(4)->currentText(), "-");
  ASSERT_NE(e.Param_List(3, 0), nullptr);
  EXPECT_TRUE(e.Param_List(3, 0)->isVisible());
  EXPECT_EQ(e.Param_Caption(3, 0)->text().toStdString(), Txt(260));
  EXPECT_TRUE(e.model().Script_Modified);
  EXPECT_EQ(e.findChild<QComboBox*>("combo_Param1(3)"), e.Param_List(3, 0)) << "findable by name and row";
}

TEST_F(ScriptEditorWindowTest, ChoosingNothingDeletesWithAQuestionOrTruncatesTheLastState) {
  struct Case {
    Long row;
    std::optional<ui::MsgResult> answer;
    Long count_after;
    Long command_shown;
  };
  // The cases are: deleting middle row 1 after Yes, so state 2's command 24 moves up into it; the
  // same with No, so nothing changes; and emptying last row 2, which truncates without a question
  // and leaves an empty row.
  const Case cases[] = {{1, ui::MsgResult::Yes, 2, 24}, {1, ui::MsgResult::No, 3, 6}, {2, std::nullopt, 2, 0}};
  for (const Case& c : cases) {
    Project_Scripts().Clear();
    dialogs().clear();
    frm_script& e = open({st(6, {2}), st(6, {0}), st(24, {1, 3})});
    if (c.answer) dialogs().answer_message(*c.answer);
    choose(e.Command_List(c.row), 0);
    EXPECT_EQ(copy().State_Count(), c.count_after) << "row " << c.row;
    EXPECT_EQ(e.Command_List(c.row)->currentIndex(), c.command_shown) << "row " << c.row;
    EXPECT_EQ(dialogs().records().size(), c.answer ? 1u : 0u);
    if (c.answer) { EXPECT_EQ(dialogs().records()[0].text, Txt(531)); }
    // State 0 jumped to state 2; after row 1 is deleted its target moves down to 1.
    if (c.count_after == 2 && c.row == 1) { EXPECT_EQ(copy().ScriptState(0).Parameter(0), 1) << "target above 1 lowered"; }
    if (!c.answer) {
      EXPECT_FALSE(e.Param_List(2, 0)->isVisible()) << "the new empty row shows no lists";
      EXPECT_FALSE(shown(3));
    }
    EXPECT_TRUE(e.model().Script_Modified);
    e.model().Script_Modified = false;
    e.close();
  }
}

// Five states in all. A click on number 2 inserts a state there in the insert colour, and state 5
// keeps its target 1, which lies above the insertion. A click on 5 then copies the state now in
// row 5 (command 6) into the inserted row. Deleting a row while an insertion is pending ends it.
TEST_F(ScriptEditorWindowTest, NumberClicksInsertLightRedThenCopyAndADeletionEndsThePendingInsertion) {
  frm_script& e = open({st(24, {0, 1}), st(24, {1, 2}), st(24, {2, 3}), st(24, {3, 4}), st(6, {1})});
  e.lab_nr_Click(2);
  EXPECT_EQ(copy().State_Count(), 6);
  EXPECT_EQ(back(e.Command_List(2)), frm_script::Insert_Colour());
  EXPECT_EQ(copy().ScriptState(5).Parameter(0), 1);
  e.lab_nr_Click(5);
  EXPECT_EQ(copy().ScriptState(2).Command(), 6) << "the state now in row 5 is copied";
  EXPECT_EQ(e.Command_List(2)->currentIndex(), 6);
  EXPECT_EQ(back(e.Command_List(2)), base());
  EXPECT_FALSE(e.model().Script_Modified) << "inserting and copying alone change nothing to ask about";

  e.lab_nr_Click(4);
  ASSERT_TRUE(e.model().Insert_Pending);
  dialogs().answer_message(ui::MsgResult::Yes);
  choose(e.Command_List(1), 0);
  EXPECT_FALSE(e.model().Insert_Pending);
  EXPECT_EQ(back(e.Command_List(4)), base());
  const Long count = copy().State_Count();
  e.lab_nr_Click(1);
  EXPECT_EQ(copy().State_Count(), count + 1) << "the next click inserts anew";
}

// Typed text chooses command 4 while the list keeps index 2. Typed "17" is stored as the value,
// while text that matches nothing leaves 17 in place. Leaving the list shows the stored item
// again.
TEST_F(ScriptEditorWindowTest, TypedTextChoosesCommandsAndParametersAndLeavingRestoresTheChoice) {
  frm_script& e = open({st(2), st(23, {1, 0, 5, 0})});
  type(e.Command_List(0), "abfr");
  EXPECT_EQ(copy().ScriptState(0).Command(), 4);
  EXPECT_EQ(e.Command_List(0)->currentIndex(), 2) << "the list keeps its selection";
  EXPECT_FALSE(e.Param_List(0, 0) && e.Param_List(0, 0)->isVisible()) << "the lists are not laid out anew";
  type(e.Param_List(1, 2), "17");
  EXPECT_EQ(copy().ScriptState(1).Parameter(2), 17);
  type(e.Param_List(1, 2), "zz");
  EXPECT_EQ(copy().ScriptState(1).Parameter(2), 17);
  e.Param_List(1, 2)->setFocus();
  e.Param_List(1, 3)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(e.Param_List(1, 2)->currentText(), "17") << "leaving restores the stored item";
}

// Each sample item carries its sample number. Sample 5 is not in the list, so its row is marked
// and 0 is stored. Choosing item 1 of parameter 3 starts parameter 1 at 0, and its list is tagged
// "29".
TEST_F(ScriptEditorWindowTest, SampleListsStoreNumbersAndAnEmptyListStoresNone) {
  variant.samples = {{"Pfiff (4)", 4}, {"Glocke (9)", 9}};
  frm_script& e = open({st(1, {9}), st(17, {5})});
  EXPECT_EQ(e.Param_List(0, 0)->currentText(), "Glocke (9)");
  EXPECT_EQ(back(e.Param_List(1, 0)), frm_script::Insert_Colour()) << "sample 5 is missing";
  EXPECT_EQ(copy().ScriptState(1).Parameter(0), 0);
  choose(e.Param_List(0, 0), 0);
  EXPECT_EQ(copy().ScriptState(0).Parameter(0), 4);
  choose(e.Param_List(0, 3), 1);
  EXPECT_EQ(copy().ScriptState(0).Parameter(1), 0) << "a new volume source starts at 0";
  EXPECT_EQ(e.Param_List(0, 1)->property("tag").toString(), "29");
  e.cmd_cancel_Click();

  Project_Scripts().Clear();
  variant.samples.clear();
  // With no samples the list holds a single item, and choosing command 8 stores no sample.
  frm_script& empty = open({st(2)});
  choose(empty.Command_List(1), 8);
  EXPECT_EQ(empty.Param_List(1, 0)->count(), 1);
  EXPECT_EQ(copy().ScriptState(1).Parameter(0), 0) << "no sample chosen from an empty list";
}

// The timer parameter's list shows the value held in CV 985. Choosing item 12 writes 12 to that CV
// once. Choosing another unit in parameter 2 relabels the items but keeps index 12.
TEST_F(ScriptEditorWindowTest, TimerValuesGoIntoTheirCvAndANewUnitRenewsTheValues) {
  variant.cvs[985] = 7;
  frm_script& e = open({st(12, {3, 6, 0})});
  EXPECT_EQ(e.Param_List(0, 0)->currentText(), "0,7s") << "the value of CV 985";
  choose(e.Param_List(0, 0), 12);
  EXPECT_EQ(variant.timer_writes, (std::vector<std::pair<Long, Long>>{{985, 12}}));
  EXPECT_EQ(copy().ScriptState(0).Parameter(0), 12);
  choose(e.Param_List(0, 2), 1);
  EXPECT_EQ(e.Param_List(0, 0)->itemText(5), "5ms");
  EXPECT_EQ(copy().ScriptState(0).Parameter(0), 12) << "the index stays";
}

TEST_F(ScriptEditorWindowTest, ClosingFollowsTheCloseTable) {
  enum class How { Box, Ok, Cancel, Program };
  struct Case {
    How how;
    bool modify;
    std::optional<ui::MsgResult> answer;
    bool still_open;
    bool written;
  };
  // Each case sets how the window is closed, whether the script was changed, the answer given,
  // whether the window stays open and whether the script is saved. Only a change asks the
  // question, with Yes/No when the program closes the window and Yes/No/Cancel otherwise.
  const Case cases[] = {
      {How::Box, false, std::nullopt, false, false},       {How::Ok, false, std::nullopt, false, true},
      {How::Box, true, ui::MsgResult::Cancel, true, false}, {How::Box, true, ui::MsgResult::Yes, false, true},
      {How::Box, true, ui::MsgResult::No, false, false},    {How::Cancel, true, std::nullopt, false, false},
      {How::Program, true, ui::MsgResult::No, false, false}, {How::Ok, true, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    Project_Scripts().Clear();
    dialogs().clear();
    variant.closes.clear();
    frm_script& e = open({st(24, {0, 1}), st(2)});
    const auto before = states_of(Project_Scripts().Item(1));
    // Choosing command 3 in empty row 2 appends a state, so a saved change shows three states.
    if (c.modify) choose(e.Command_List(2), 3);
    if (c.answer) dialogs().answer_message(*c.answer);
    switch (c.how) {
      case How::Box: e.close(); break;
      case How::Ok: e.cmd_ok_Click(); break;
      case How::Cancel: e.cmd_cancel_Click(); break;
      case How::Program: e.Close_By_Program(); break;
    }
    QApplication::processEvents();
    const std::string what = "case " + std::to_string(&c - cases);
    EXPECT_EQ(!ed.isNull() && ed->isVisible(), c.still_open) << what;
    EXPECT_EQ(variant.open, c.still_open) << what;
    if (c.answer) {
      ASSERT_EQ(dialogs().records().size(), 1u) << what;
      EXPECT_EQ(dialogs().records()[0].text, Txt(305));
      EXPECT_EQ(dialogs().records()[0].title, Txt(198));
      EXPECT_EQ(dialogs().records()[0].buttons,
                c.how == How::Program ? ui::MsgButtons::YesNo : ui::MsgButtons::YesNoCancel);
    } else {
      EXPECT_TRUE(dialogs().records().empty()) << what;
    }
    EXPECT_EQ(Project_Scripts().Item(1).State_Count(), c.written && c.modify ? 3 : 2) << what;
    if (!c.written) { EXPECT_EQ(states_of(Project_Scripts().Item(1)), before) << what; }
    // The change is marked as not made before the window closes, so that the second close asks
    // nothing and raises no unexpected dialog.
    if (c.still_open) {
      EXPECT_TRUE(Project_Scripts().Item(1).In_Editor());
      EXPECT_FALSE(e.model().Closing);
      e.model().Script_Modified = false;
      e.close();
      continue;
    }
    EXPECT_FALSE(Project_Scripts().Item(1).In_Editor()) << what;
    ASSERT_EQ(variant.closes.size(), 1u) << what;
    EXPECT_EQ(variant.closes[0].saved, c.written) << what;
    EXPECT_EQ(variant.closes[0].modified, c.modify) << what;
  }
}

// The zero-delay timer fires while Show_Script processes events during its drawing. Ok is held
// back while the editor is busy and then closes the window with saving once the drawing is done.
TEST_F(ScriptEditorWindowTest, OkWhileAllRowsAreDrawnClosesWithSavingAfterTheDrawing) {
  Project_Scripts().Add(script("S1", {st(24, {0, 1}), st(2)}));
  ed = new frm_script(variant, nullptr);
  QPointer<frm_script> e = ed;
  QTimer::singleShot(0, [e] {
    ASSERT_TRUE(e && e->model().Busy);
    e->cmd_ok_Click();
    EXPECT_TRUE(e && e->isVisible()) << "deferred while busy";
  });
  e->Show_Script(1);
  QApplication::processEvents();
  EXPECT_FALSE(variant.open);
  ASSERT_EQ(variant.closes.size(), 1u);
  EXPECT_TRUE(variant.closes[0].saved);
}

// The sizes are in twips, and the four parameter columns start 2160 apart from 2880. The window
// cannot be made narrower than 11820. A resize starts the redraw timer, which stops within 200 ms
// of virtual time. The close then stores the size.
TEST_F(ScriptEditorWindowTest, GeometryComesFromTheSettingsAndIsStoredAtTheClose) {
  frm_script& e = open({st(2)});
  EXPECT_EQ(twips::from_px(e.width()), 12285);
  EXPECT_EQ(twips::from_px(e.height()), 13665);
  EXPECT_EQ(twips::from_px(e.Picture1()->width()), 11535);
  EXPECT_EQ(e.Get_Col_Width(), 2055);
  std::vector<Long> lefts;
  for (int k = 0; k < 4; ++k) lefts.push_back(e.Get_Param_Left(k));
  EXPECT_EQ(lefts, (std::vector<Long>{2880, 5040, 7200, 9360}));
  e.resize(twips::to_px(9000), e.height());
  EXPECT_EQ(twips::from_px(e.width()), 11820) << "never narrower";
  EXPECT_TRUE(e.tmr_redraw().is_active());
  clock->advance(200);
  EXPECT_FALSE(e.tmr_redraw().is_active());
  e.resize(twips::to_px(13500), twips::to_px(9000));
  e.close();
  EXPECT_EQ(variant.settings.Width, 13500);
  EXPECT_EQ(variant.settings.Height, 9000);
  EXPECT_FALSE(variant.settings.Max);
  EXPECT_EQ(variant.settings.Info_Pos, 0);
}

// Without store_position only the size is stored, and without reset_close_mode the end setting
// made before loading stays.
TEST_F(ScriptEditorWindowTest, VariantsDecideThePositionTheCloseModeAndAnEmptyCollection) {
  variant.store_position = false;
  variant.reset_close_mode = false;
  Project_Scripts().Add(script("S1", {st(2)}));
  ed = new frm_script(variant, nullptr);
  ed->model().Akt_End_Setting = static_cast<Long>(Script_End::By_Program);
  ed->Show_Script(1);
  EXPECT_EQ(ed->model().Akt_End_Setting, static_cast<Long>(Script_End::By_Program)) << "kept at load";
  ed->move(twips::to_px(3000), twips::to_px(1500));
  ed->resize(twips::to_px(12600), ed->height());
  ed->close();
  EXPECT_EQ(variant.settings.Width, 12600);
  EXPECT_EQ(variant.settings.Left, 8250) << "the position is not stored";
  EXPECT_EQ(variant.settings.Top, 2175);

  // Script 1 no longer exists, so with close_when_empty the editor closes unsaved.
  Project_Scripts().Clear();
  variant.close_when_empty = true;
  variant.closes.clear();
  open_script(1);
  QApplication::processEvents();
  EXPECT_FALSE(variant.open) << "nothing to edit: the editor closes";
  ASSERT_EQ(variant.closes.size(), 1u);
  EXPECT_FALSE(variant.closes[0].saved);
}

// In single-line mode the row pitch halves from 600 to 300, so row 2 moves up by 2 × 300 = 600
// twips. Switching back restores the pitch and the position and stores Info_Off as false.
TEST_F(ScriptEditorWindowTest, SingleLineRestacksTheRowsAtOnce) {
  frm_script& e = open({st(24), st(24), st(24)});
  const int top2 = e.Command_List(2)->y();
  auto* single = control<QCheckBox>("chk_info_off");
  single->click();
  EXPECT_EQ(e.Row_Pitch(), 300);
  EXPECT_EQ(twips::from_px(top2 - e.Command_List(2)->y()), 600);
  EXPECT_EQ(e.Get_Param_Width(), e.Get_Col_Width() + 8);
  single->click();
  EXPECT_EQ(e.Row_Pitch(), 600);
  EXPECT_EQ(e.Command_List(2)->y(), top2);
  e.close();
  EXPECT_FALSE(variant.settings.Info_Off);
}

TEST_F(ScriptEditorWindowTest, ScrollingCountsSixtyThreePerRowAndFollowsTheWheel) {
  // The height leaves room for exactly ten rows, with 1700 and 1200 twips taken up by the rest of
  // the window.
  variant.settings.Height = 1700 + 1200 + 10 * 600;  // ten rows
  std::vector<cls_Scriptstate> states(30, st(24));
  Project_Scripts().Add(std::make_unique<cls_script>());
  cls_script& s = Project_Scripts().Item(1);
  for (Long i = 0; i < 30; ++i) s.set_ScriptState(i, states[i]);
  s.set_State_Count(30);
  frm_script& e = open_script(1);
  // The scroll range is (states − visible rows) × 63: 20 × 63 = 1260 for 30 states, and 21 × 63
  // after one is appended. One wheel step moves one row, which is 63 steps and 600 twips from the
  // top of -120.
  ASSERT_EQ(e.Zeilen_sichtbar(), 10);
  EXPECT_EQ(e.VScroll1()->maximum(), 1260);
  EXPECT_EQ(e.VScroll1()->value(), 0);
  Long rot = -1, ks = 0, x = 0, y = 0;
  e.MouseWheelRotation(rot, ks, x, y);
  EXPECT_EQ(e.VScroll1()->value(), 63);
  EXPECT_EQ(e.Rows_Top(), -120 - 600);
  choose(e.Command_List(30), 2);
  EXPECT_EQ(e.VScroll1()->maximum(), 21 * 63);
  EXPECT_EQ(e.VScroll1()->value(), 21 * 63) << "appending shows the end";
  EXPECT_EQ(e.Rows_Top(), -120 - 21 * 600);
}

// With 255 states the empty row is still there, making 256 rows. The 256th state fills the script,
// so no empty row is added and number clicks insert nothing.
TEST_F(ScriptEditorWindowTest, AFullScriptHasNoEmptyRowAndRefusesNumberClicks) {
  Project_Scripts().Add(std::make_unique<cls_script>());
  cls_script& s = Project_Scripts().Item(1);
  for (Long i = 0; i < 255; ++i) s.set_ScriptState(i, st(6, {i}));
  s.set_State_Count(255);
  frm_script& e = open_script(1);
  EXPECT_EQ(visible_rows(), 256);
  EXPECT_EQ(e.Number_Label(254)->text(), "-> 254");
  choose(e.Command_List(255), 2);
  EXPECT_EQ(copy().State_Count(), 256);
  EXPECT_EQ(visible_rows(), 256);
  e.lab_nr_Click(3);
  EXPECT_EQ(copy().State_Count(), 256);
  EXPECT_FALSE(e.model().Insert_Pending);
}

// When row 0 has the focus, the number of its jump target, row 3, turns red. Focus on another row
// gives back the button face.
TEST_F(ScriptEditorWindowTest, JumpTargetOfTheFocusedRowIsRed) {
  frm_script& e = open({st(6, {3}), st(2), st(2), st(2), st(2)});
  e.show();
  QApplication::setActiveWindow(&e);
  EXPECT_EQ(e.Number_Label(3)->text(), "-> 3");
  e.Param_List(0, 0)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(back(e.Number_Label(3), QPalette::Window), QColor(Qt::red));
  e.Command_List(2)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(back(e.Number_Label(3), QPalette::Window), face());
}

// Pause alone only sets and colours the flag. After the simulation starts, a timer of 100 ms moves
// it to state 1 and marks that number red. The speed slider changes the interval, Step advances a
// state, and switching off clears the marks.
TEST_F(ScriptEditorWindowTest, SimulationControls) {
  frm_script& e = open({st(24, {0, 1}), st(24, {1, 2}), st(6, {0})});
  auto* on_off = control<QPushButton>("cmd_sim");
  auto* pause = control<QPushButton>("cmd_Pause");
  auto* speed = control<QSlider>("Sli_Script_Speed");
  control<QPushButton>("cmd_Einzel")->click();
  EXPECT_EQ(e.ScriptSim(), nullptr) << "Step without a simulation does nothing";
  pause->click();
  EXPECT_TRUE(common_ctx().Sim_Paused);
  EXPECT_EQ(back(pause, QPalette::Button), QColor(Qt::red));
  pause->click();
  EXPECT_EQ(back(pause, QPalette::Button), face());

  on_off->click();
  ASSERT_NE(e.ScriptSim(), nullptr);
  EXPECT_TRUE(common_ctx().Sim_Running);
  EXPECT_EQ(back(on_off, QPalette::Button), QColor(Qt::red));
  EXPECT_EQ(e.ScriptSim()->tmr_sim().interval(), 100);
  clock->advance(100);
  EXPECT_EQ(common_ctx().Sim_State, 1);
  EXPECT_EQ(back(e.Number_Label(1), QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(back(e.Number_Label(0), QPalette::Window), face());
  speed->setValue(10);
  EXPECT_EQ(e.ScriptSim()->tmr_sim().interval(), 2100);
  control<QPushButton>("cmd_Einzel")->click();
  EXPECT_EQ(common_ctx().Sim_State, 2);
  on_off->click();
  EXPECT_EQ(e.ScriptSim(), nullptr);
  EXPECT_FALSE(common_ctx().Sim_Running);
  EXPECT_EQ(back(on_off, QPalette::Button), face());
  EXPECT_EQ(back(e.Number_Label(2), QPalette::Window), face());

  // Closing the editor while the simulation runs stops it first and hides its cab window.
  on_off->click();
  ASSERT_NE(e.ScriptSim(), nullptr);
  QPointer<frm_Sim_Fahrpult> cab = e.ScriptSim()->SimFahrpult();
  e.close();
  QApplication::processEvents();
  EXPECT_FALSE(common_ctx().Sim_Running) << "closing the editor ends the simulation first";
  EXPECT_TRUE(cab.isNull() || !cab->isVisible());
}

}  // namespace

// Without show_info, only the box that belongs to the design is there, and it stays hidden. The
// text in braces still sets the state's mark.
TEST_F(ScriptEditorWindowTest, RowsWithoutInfoBoxesKeepTheDesignedOneHidden) {
  frm_script& e = open({st(2, {}, "a {Horn}"), st(2)});
  ASSERT_NE(e.txt_State_Info(0), nullptr);
  EXPECT_FALSE(e.txt_State_Info(0)->isVisible());
  EXPECT_EQ(e.txt_State_Info(1), nullptr) << "no row loads an info box";
  EXPECT_EQ(copy().ScriptState(0).Mark(), "Horn") << "the info text takes effect through the mark";
}

TEST_F(ScriptEditorWindowTest, InfoBoxesLieOnTheirRowsAndAreShownInSingleLineMode) {
  struct Case {
    bool single_line;
    bool visible;
    Long top0;
    Long pitch;
  };
  // With several lines per row the boxes lie hidden from 240 at a pitch of 600; in single-line
  // mode they are shown from 525 at a pitch of 300. Rows 0..3 include the empty row, and a state
  // without a text shows the placeholder "Info".
  for (const Case c : {Case{false, false, 240, 600}, Case{true, true, 525, 300}}) {
    SCOPED_TRACE(c.single_line);
    Project_Scripts().Clear();
    delete ed.data();
    variant.show_info = true;
    variant.settings.Info_Off = c.single_line;
    frm_script& e = open({st(2, {}, "first"), st(2), st(2)});
    e.show();
    EXPECT_EQ(twips::from_px(e.txt_State_Info(0)->y()), c.top0);
    for (Long r = 0; r <= 3; ++r) {
      QLineEdit* box = e.txt_State_Info(r);
      ASSERT_NE(box, nullptr) << r;
      EXPECT_EQ(box->isVisible(), c.visible) << r;
      EXPECT_EQ(twips::from_px(box->y()), c.top0 + r * c.pitch) << r;
    }
    EXPECT_EQ(e.txt_State_Info(0)->text(), "first");
    EXPECT_EQ(e.txt_State_Info(1)->text(), "Info");

    // The last state goes; switching the mode then moves the boxes and shows only those of drawn rows.
    choose(e.Command_List(2), 0);
    control<QCheckBox>("chk_info_off")->click();
    for (Long r = 0; r <= 2; ++r) EXPECT_EQ(e.txt_State_Info(r)->isVisible(), !c.visible) << r;
    EXPECT_FALSE(e.txt_State_Info(3)->isVisible());
    EXPECT_EQ(twips::from_px(e.txt_State_Info(3)->y() - e.txt_State_Info(0)->y()), 3 * e.Row_Pitch());
  }
}

// A click clears the placeholder and starts editing. Losing focus stores the text and takes the
// mark from it: the brackets give "Loop", but braces win over brackets. A box emptied this way
// shows the placeholder again and clears the mark. None of this counts as a change to the script.
TEST_F(ScriptEditorWindowTest, EditingAnInfoBoxRenewsTheMarksWithoutModifyingTheScript) {
  variant.show_info = true;
  frm_script& e = open({st(6, {1}), st(2, {}, "old {Begin}"), st(2)});
  QLineEdit* box = e.txt_State_Info(0);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(box->text(), "") << "the placeholder makes room";
  EXPECT_TRUE(e.Info_Editing());
  EXPECT_EQ(e.Info_Row(), 0);
  box->setText("go [Loop] on");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
  EXPECT_FALSE(e.Info_Editing());
  EXPECT_EQ(copy().ScriptState(0).Info(), "go [Loop] on");
  EXPECT_EQ(copy().ScriptState(0).Mark(), "Loop");
  EXPECT_EQ(box->text(), "go [Loop] on");

  // Editing an existing text: braces win over brackets; a box emptied shows the placeholder again.
  e.txt_State_Info_Click(1);
  EXPECT_EQ(e.txt_State_Info(1)->text(), "old {Begin}") << "a real text stays for editing";
  e.txt_State_Info(1)->setText("[x] {Horn}");
  e.txt_State_Info_LostFocus(1);
  EXPECT_EQ(copy().ScriptState(1).Mark(), "Horn");
  e.txt_State_Info_Click(1);
  e.txt_State_Info(1)->clear();
  e.txt_State_Info_LostFocus(1);
  EXPECT_EQ(copy().ScriptState(1).Mark(), "");
  EXPECT_EQ(e.txt_State_Info(1)->text(), "Info");

  // Leaving a box that still shows its placeholder gives the state no info text.
  e.txt_State_Info_LostFocus(2);
  EXPECT_EQ(copy().ScriptState(2).Info(), "");
  EXPECT_FALSE(e.model().Script_Modified);
}

// The number click ends the editing before it inserts at row 0. The text therefore lands in state
// 1, which the insertion then moves to row 2.
TEST_F(ScriptEditorWindowTest, ANumberClickFinishesTheInfoBeingEdited) {
  variant.show_info = true;
  frm_script& e = open({st(2), st(2)});
  e.txt_State_Info_Click(1);
  e.txt_State_Info(1)->setText("{Start}");
  e.lab_nr_Click(0);
  EXPECT_FALSE(e.Info_Editing());
  EXPECT_EQ(copy().ScriptState(2).Info(), "{Start}") << "the edited state moved down by the insertion";
  EXPECT_EQ(copy().ScriptState(2).Mark(), "Start");
}
