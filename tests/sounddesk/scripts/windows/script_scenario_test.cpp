// A new user's round with scripts on a saved project of two scripts: switch one off in the picker,
// add a sound to it, change the timer CV and a volume step of the other, save and open again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "common/project/project_cvs.h"
#include "common/project/Module_ksq.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"

namespace {

// Starts from the loaded main window and the CV table; the project itself is built by the test.
class SdScriptScenario : public sdtest::KsjTest {
 protected:
  void SetUp() override {
    // The shipped CV table: it holds the switch CVs and the script CVs.
    SounddeskTest::SetUp();
    c().Version_String = "1.24.07";
    // Any dialog left unanswered fails the test.
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
    main = std::make_unique<sounddesk::Frm_Main>();
    sdtest::Load_Main(*main);
    load_table(false);
  }
  void TearDown() override {
    if (c().Script_Open && c().Close_Script_Editor) c().Close_Script_Editor();
    main.reset();
    QApplication::processEvents();
    KsjTest::TearDown();
  }
  // Usable only while a picker exists; Script_Picker(false) is used here as a lookup.
  QTreeWidget* scenario_list() const { return sounddesk::Script_Picker(false)->findChild<QTreeWidget*>("lvw_Scripts"); }
  // Finds the row for script n by the number kept under Qt::UserRole; returns null if no row holds
  // it.
  QTreeWidgetItem* scenario_row(Long n) const {
    for (int r = 0; r < scenario_list()->topLevelItemCount(); ++r)
      if (scenario_list()->topLevelItem(r)->data(0, Qt::UserRole).toInt() == n) return scenario_list()->topLevelItem(r);
    return nullptr;
  }
  static frm_script* scenario_editor() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<frm_script*>(w); e && e->isVisible()) return e;
    return nullptr;
  }
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand to run the
  // editor's handler.
  static void pick(QComboBox* list, int i) {
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  // Selects the row and then double-clicks it, as a user opens a script from the picker.
  void open_in_picker(Long n) {
    scenario_list()->setCurrentItem(scenario_row(n));
    emit scenario_list()->itemDoubleClicked(scenario_row(n), 0);
    ASSERT_NE(scenario_editor(), nullptr);
  }
  // Ok writes the script back and closes the editor; processEvents runs the deferred close before
  // Script_Open is checked.
  void press_ok() {
    scenario_editor()->findChild<QPushButton*>("cmd_ok")->click();
    QApplication::processEvents();
    ASSERT_FALSE(c().Script_Open);
  }

  std::unique_ptr<sounddesk::Frm_Main> main;
};

// The project gets a second script, "Zwei", with a timer state whose parameter 1 is 3 and a sound
// state at step 2. Saving and loading again means both scripts come from the file.
TEST_F(SdScriptScenario, ScriptsEditedInThePickerSurviveSaveAndReopen) {
  build_rich_project(tmp() + "p/");
  cls_script& two = Project_Scripts().AddScript();
  two.set_Name("Zwei");
  two.set_State_Count(2);
  two.ScriptState(0).set_Command(12);  // timer from script CV 979 + 3
  two.ScriptState(0).set_Parameter(1, 3);
  two.ScriptState(1).set_Command(1);
  two.ScriptState(1).set_Parameter(0, 4);
  two.ScriptState(1).set_Parameter(1, 2);
  save_bytes();
  ASSERT_TRUE(sounddesk::Load_Project());
  ASSERT_EQ(Project_Scripts().Count(), 2);
  // Clearing the flag means the unchecked box alone marks the project as modified.
  Set_Modified(false);

  main->findChild<QAction*>("mnu_script_uebersicht")->trigger();
  ASSERT_NE(sounddesk::Script_Picker(false), nullptr);
  scenario_row(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Get_CV_Wert(837) & 1, 1) << "a set bit switches script 1 off";
  EXPECT_TRUE(main->windowTitle().endsWith('*'));

  open_in_picker(1);
  frm_script* e = scenario_editor();
  // The editor's row after the last state is empty, so entering a command there adds a state at
  // index empty_row.
  const Long empty_row = e->model().State_Count();
  pick(e->Command_List(empty_row), 1);
  pick(e->Param_List(empty_row, 0), 0);
  pick(e->Param_List(empty_row, 1), 3);
  // The sample number is read back from the script, so the later checks do not depend on how the
  // project numbers its samples.
  const Long sample = e->Edit_Script()->ScriptState(empty_row).Parameter(0);
  ASSERT_GT(sample, 0);
  press_ok();
  EXPECT_NE(scenario_row(1)->text(5).indexOf(QString::fromStdString(c().Samples[static_cast<std::size_t>(sample)].NAME)), -1);

  open_in_picker(2);
  e = scenario_editor();
  // The timer's value in script 2 goes straight into CV 982, which is 979 + 3.
  pick(e->Param_List(0, 0), 50);  // the timer's value goes into CV 982
  EXPECT_EQ(Get_CV_Wert(982), 50);
  pick(e->Param_List(1, 1), 5);
  press_ok();

  save_bytes();
  // Clearing first means every check that follows sees only what was read from the file.
  Project_Scripts().Clear();
  ASSERT_TRUE(sounddesk::Load_Project());
  ASSERT_EQ(Project_Scripts().Count(), 2);
  const cls_Scriptstate& added = Project_Scripts().Item(1).ScriptState(empty_row);
  EXPECT_EQ(added.Command(), 1);
  EXPECT_EQ(added.Parameter(0), sample);
  EXPECT_EQ(added.Parameter(1), 3);
  EXPECT_EQ(Project_Scripts().Item(2).ScriptState(1).Parameter(1), 5);
  EXPECT_EQ(Get_CV_Wert(982), 50);
  EXPECT_EQ(Get_CV_Wert(837) & 1, 1);
}

}  // namespace
