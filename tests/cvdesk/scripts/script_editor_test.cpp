// cvdesk's script editor as a user meets it: opened by a double click on the scripts page, a
// sound appended and copied by number clicks, OK, reopened, simulated, and closed by the program.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/ticks.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/windows/frm_script.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/scripts/windows/script_editor_cvdesk.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

class CvdeskScriptEditorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // With a virtual clock, the simulation moves only when the test calls advance.
    clock = std::make_unique<ticks::VirtualClock>();
    mixer = std::make_shared<simtest::TestSimMixer>();
    // Every simulation gets the same test mixer.
    common_ctx().Sim_Mixer_Factory = [this] { return mixer; };
    // Any dialog without a queued answer fails the test.
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
  }
  void TearDown() override {
    // The window is destroyed and its queued events handled while the virtual clock still exists.
    w.reset();
    QApplication::processEvents();
    clock.reset();
    MainWindowTest::TearDown();
  }
  // The main window on its scripts page with scripts S1 (two states) and S2, and sample 4.
  void open_scripts_page() {
    // Without load(): its counting hooks would take the place of the page's redraw.
    w = std::make_unique<Frm_Main>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    // Sample 4 is named Pfiff with Art 1, so the sound lists offer "Pfiff (4)".
    cls_sample& pfiff = Akt_Project().Sample(4);
    pfiff.Name = "Pfiff";
    pfiff.Art = 1;
    Project_Scripts().Add(scripttest::script("S1", {scripttest::st(24, {0, 1}), scripttest::st(6, {0})}));
    Project_Scripts().Add(scripttest::script("S2", {scripttest::st(2)}));
    // Selects tab 4 and runs the tab's click handler so the scripts page is drawn.
    w->SSTab1().setCurrentIndex(4);
    w->SSTab1_Click(0);
    settle();
    scripts = w->findChild<QTreeWidget*>("lvw_Scripts");
    ASSERT_NE(scripts, nullptr);
  }
  void double_click_script(int n) {
    // n counts scripts from 1, and rows from 0.
    const QRect rect = scripts->visualItemRect(scripts->topLevelItem(n - 1));
    // Clicks 10 px into column 1. The single click selects the row before the double click opens
    // it.
    const QPoint at(scripts->header()->sectionViewportPosition(1) + 10, rect.center().y());
    QTest::mouseClick(scripts->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(scripts->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }
  // Null when either the cvdesk host or its editor is missing.
  frm_script* editor() const { return cvdesk::Script_Editor() ? cvdesk::Script_Editor()->Editor() : nullptr; }
  static void pick(QComboBox* list, int i) {
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<simtest::TestSimMixer> mixer;
  QTreeWidget* scripts = nullptr;
};

TEST_F(CvdeskScriptEditorTest, AppendCopySaveReopenAndSimulate) {
  open_scripts_page();
  Set_Modified(false);
  double_click_script(1);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(c().Script_Open);
  EXPECT_EQ(e->windowTitle(), "Script S1");
  EXPECT_EQ(script_host().Edit_Script(), e->Edit_Script()) << "the CV texts read the working copy";
  EXPECT_TRUE(Project_Scripts().Item(1).In_Editor());

  pick(e->Command_List(2), 1);  // "Sound starten" in the empty row
  EXPECT_EQ(e->Param_List(2, 0)->currentText().toStdString(), "Pfiff (4)");
  // The two number clicks leave state 1 holding the sound command with sample 4 and bring the
  // script to four states, as the checks show.
  e->lab_nr_Click(1);
  e->lab_nr_Click(3);
  EXPECT_EQ(e->Edit_Script()->ScriptState(1).Command(), 1);
  EXPECT_EQ(e->Edit_Script()->ScriptState(1).Parameter(0), 4);
  // OK writes the working copy back into the project and closes the editor.
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_ok"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(c().Script_Open);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_FALSE(Project_Scripts().Item(1).In_Editor());
  // Two states, plus the appended row, plus the copy, makes 4.
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 4);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_NE(scripts->topLevelItem(0)->text(5).toStdString().find("Pfiff"), std::string::npos)
      << "the list shows the new sound";

  double_click_script(1);
  e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Edit_Script()->State_Count(), 4);
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_sim"), Qt::LeftButton);
  ASSERT_NE(e->ScriptSim(), nullptr);
  ASSERT_NE(e->ScriptSim()->SimFahrpult(), nullptr);
  EXPECT_TRUE(e->ScriptSim()->SimFahrpult()->isVisible());
  std::vector<Long> red_rows;
  // Three 100 ms steps, each collecting the rows whose number label is red.
  for (int i = 0; i < 3; ++i) {
    clock->advance(100);
    for (Long r = 0; r < 4; ++r)
      if (e->Number_Label(r)->palette().color(QPalette::Window) == QColor(Qt::red)) red_rows.push_back(r);
  }
  EXPECT_EQ(red_rows.size(), 3u) << "one red mark at a time";
  EXPECT_NE(red_rows.front(), red_rows.back()) << "the mark moves from row to row";
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_cancel"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(c().Sim_Running);
  EXPECT_FALSE(c().Script_Open);
}

TEST_F(CvdeskScriptEditorTest, AnotherScriptClosesTheModifiedOneWithYesNoAndTheProgramClosesIt) {
  open_scripts_page();
  w->hooks.Open_Script(1);
  frm_script* first = editor();
  ASSERT_NE(first, nullptr);
  // Changing a command marks the working copy as modified, so opening S2 asks Yes/No, answered
  // here with No.
  pick(first->Command_List(2), 2);
  dialogs().answer_message(ui::MsgResult::No);
  w->hooks.Open_Script(2);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 2) << "answered No: nothing written";
  ASSERT_NE(editor(), nullptr);
  EXPECT_NE(editor(), first);
  EXPECT_EQ(editor()->windowTitle(), "Script S2");
  EXPECT_TRUE(c().Script_Open);

  // There is no script 7, so the open editor stays as it is.
  w->hooks.Open_Script(7);
  EXPECT_EQ(editor()->windowTitle(), "Script S2") << "no such script: nothing happens";
  // Script_Open clears at once, but the window is only gone after settle.
  script_host().Close_Script_Editor();
  EXPECT_FALSE(c().Script_Open);
  settle();
  EXPECT_EQ(editor(), nullptr);
}

TEST_F(CvdeskScriptEditorTest, KeyListsNameTheUsesOfScriptCvsByOtherStatesOnly) {
  open_scripts_page();
  // Script 2: "Abfrage Taste" on CV 980 (item 32 of the key list) in state 0 only.
  cls_script& s = Project_Scripts().Item(2);
  // State 0 becomes command 4 on key list item 32, and the script is cut to that one state.
  s.set_ScriptState(0, scripttest::st(4, {32, 0, 0}));
  s.set_State_Count(1);
  w->hooks.Open_Script(2);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  // A row's own use is not listed, so the item keeps its bare name.
  EXPECT_EQ(e->Param_List(0, 0)->itemText(32), "CV#980") << "the row's own use is left out";
  pick(e->Command_List(1), 4);
  pick(e->Param_List(1, 0), 32);
  // Row 1 now names state 0's use after the dash.
  EXPECT_TRUE(e->Param_List(1, 0)->itemText(32).startsWith("CV#980 - ")) << "state 0's use, renewed";
  // Row 0 searches other states only, so it still shows the bare name.
  EXPECT_EQ(e->Param_List(0, 0)->itemText(32), "CV#980") << "the search ends at the row's own use";
  e->cmd_cancel_Click();
  settle();
  // Cancel writes nothing back.
  EXPECT_EQ(Project_Scripts().Item(2).State_Count(), 1);
}

TEST_F(CvdeskScriptEditorTest, WindowPlacementIsKeptInTheSettings) {
  open_scripts_page();
  // Set before opening, so the editor opens maximized.
  c().Scriptwindow_Max = true;
  const Long width = c().Scriptwindow_Width;
  w->hooks.Open_Script(1);
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->isMaximized());
  editor()->close();
  settle();
  EXPECT_TRUE(c().Scriptwindow_Max);
  // Closing while maximized keeps the stored normal width.
  EXPECT_EQ(c().Scriptwindow_Width, width) << "the normal values stay";
}

}  // namespace
