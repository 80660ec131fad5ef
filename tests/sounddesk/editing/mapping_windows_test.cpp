// The mapping editor and the documentation windows on sounddesk's project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "common/project/project_cvs.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_Doku.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"

namespace sound_pages_test {
namespace {

// Tests the mapping editor frm_SMapp and the documentation windows as opened from the main
// window's menu actions. open_editor triggers the mapping action and then finds the editor among
// the visible top-level widgets, because trigger returns nothing; editor gives nullptr when none
// is visible. The tests edit the editor's group image, apply it with Set_SM_Gruppen, answer its
// close question through dialogs().answer_message and check the CVs, the project and the key-info
// line.
class MappingWindows : public SoundPagesTest {
 protected:
  frm_SMapp* open_editor() {
    w->findChild<QAction*>("mnu_Korva_Mapping")->trigger();
    return editor();
  }
  frm_SMapp* editor() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<frm_SMapp*>(t); e && e->isVisible()) return e;
    return nullptr;
  }
};

TEST_F(MappingWindows, MenuAndShortcutsShowTheWindowsAndTheEditorLeavesTheDocumentationOpen) {
  EXPECT_EQ(w->findChild<QAction*>("mnu_Korva_Mapping")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(w->findChild<QAction*>("mnu_function_outputs")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_EQ(w->findChild<QAction*>("mnu_function_keys")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  w->findChild<QAction*>("mnu_function_outputs")->trigger();
  EXPECT_TRUE(Is_Form_Loaded("frm_Doku"));
  // Opening the editor must leave the outputs documentation window loaded.
  frm_SMapp* e = open_editor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(Is_Form_Loaded("frm_Doku"));
  c().Menu_Hooks["OpenSMapp"]();  // the CV list's entry: the visible editor stays the one
  EXPECT_EQ(editor(), e);
  w->findChild<QAction*>("mnu_function_keys")->trigger();
  EXPECT_TRUE(Is_Form_Loaded("frm_Doku_FT"));
  e->close();
}

TEST_F(MappingWindows, YesWritesTheGroupAndTheKeyLineShowsIt) {
  w->Update_Func();
  frm_SMapp* e = open_editor();
  ASSERT_NE(e, nullptr);
  auto& group = e->Image().Tab.Gruppen[1];
  group.F_Taste = 6;  // F5
  group.FA[0] = 5;    // FA3 forward
  e->Set_SM_Gruppen();
  Set_Modified(false);
  // The answer is set before close so that the question close asks gets Yes, which writes the
  // group to CV 436 as 5 and marks the project.
  dialogs().answer_message(ui::MsgResult::Yes);
  e->close();
  EXPECT_EQ(Get_CV_Wert(436), 5);
  EXPECT_TRUE(c().Project_Modified);
  // Update_Func ran before the editor opened, so a line ending in FA3 shows that saving refreshed
  // the page.
  const QString line = el<QLineEdit>("txt_Tast_Info", 5)->text();
  EXPECT_TRUE(line.endsWith("FA3 bei Vw")) << line.toStdString();
}

TEST_F(MappingWindows, NoKeepsTheCvsAndStoresTheGroupNames) {
  frm_SMapp* e = open_editor();
  ASSERT_NE(e, nullptr);
  e->Image().Tab.Gruppen[2].F_Taste = 4;
  e->Image().Tab.Gruppen[2].Name = "Licht";
  e->Set_SM_Gruppen();
  // No leaves CV 442 at 0, yet the group name still reaches the project.
  dialogs().answer_message(ui::MsgResult::No);
  e->close();
  EXPECT_EQ(Get_CV_Wert(442), 0);
  EXPECT_EQ(project().SM_Gruppen_Namen(2), "Licht");
}

}  // namespace
}  // namespace sound_pages_test
