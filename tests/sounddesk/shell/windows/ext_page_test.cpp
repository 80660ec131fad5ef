// sounddesk's main window: the external-program page, the keyboard shortcuts and the manuals.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

// ExtPage fixture: the program-start and document-open hooks only record what they are asked to
// do, so the tests compare recorded strings and nothing is really started or opened.
class ExtPage : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // Each start request is flattened to "program | first argument | folder"; only the first
    // argument is kept, an empty argument list leaves the middle field empty, and returning true
    // reports the start as successful.
    c().Start_Program_In = [this](const std::string& p, const std::vector<std::string>& a, const std::string& f) {
      started.push_back(p + " | " + (a.empty() ? "" : a[0]) + " | " + f);
      return true;
    };
    c().Open_Document = [this](const std::string& path) { opened.push_back(path); };
    // The hooks are replaced before the window is built and loaded, so whatever the load wires up
    // already sees the recording versions.
    w = std::make_unique<Frm_Main>();
    sdtest::Load_Main(*w);
  }
  void TearDown() override {
    // The window is destroyed before the base TearDown, while the fixture state it uses still
    // exists.
    w.reset();
    SounddeskTest::TearDown();
  }
  void press(const char* name) { w->findChild<QPushButton*>(name)->click(); }
  std::vector<std::string> started, opened;
  std::unique_ptr<Frm_Main> w;
};

TEST_F(ExtPage, ChosenProgramStartsInItsFolderWithTheSavedProject) {
  const std::string program = tmp() + "tools/convert";
  // The start path checks that the program exists, so an empty file is created; its content never
  // matters because nothing is run.
  QDir().mkpath(QString::fromStdString(tmp() + "tools"));
  QFile f(QString::fromStdString(program));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The scripted open dialog answers with the program path, which must then appear both in the
  // setting and in the text box.
  dialogs().answer_open(program);
  press("cmd_open_externes_prog");
  EXPECT_EQ(c().Ext_Prog, program);
  EXPECT_EQ(w->txt_Ext_Prog->text().toStdString(), program);
  // A cancelled dialog leaves the program as it was.
  dialogs().answer_open(std::nullopt);
  press("cmd_open_externes_prog");
  EXPECT_EQ(c().Ext_Prog, program);

  int saves = 0;
  // The save hook counts its calls and returns true, letting the start go ahead after exactly one
  // save.
  c().Project_Hooks.mnu_prj_speichern_Click = [&] { return ++saves > 0; };
  c().Prj_Dir = "/p/";
  c().Prj_File = "lok one.ksj";
  press("cmd_call_ext_prog");
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(started.size(), 1u);
  // Example: the argument is Prj_Dir + Prj_File, "/p/lok one.ksj", kept whole despite the space,
  // and the folder is the program's own, tmp() + "tools/".
  EXPECT_EQ(started[0], program + " | /p/lok one.ksj | " + tmp() + "tools/");
}

TEST_F(ExtPage, MissingProgramIsReported) {
  // The path is typed into the box directly, bypassing the dialog, and points at a file that does
  // not exist.
  w->txt_Ext_Prog->setText(QString::fromStdString(tmp() + "nothing"));
  c().Project_Hooks.mnu_prj_speichern_Click = [] { return true; };
  dialogs().answer_message(ui::MsgResult::OK);
  press("cmd_call_ext_prog");
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(dialogs().records().size(), 1u);
  // Exactly one message is shown, and no start is recorded.
  EXPECT_EQ(dialogs().records()[0].text, OwnText("sd_ext_prog_missing"));
}

TEST_F(ExtPage, ShortcutsReachTheirHandlersFirst) {
  std::vector<std::string> ran;
  for (const char* name : {"mnu_Audio_Filter", "mnu_function_outputs", "mnu_function_keys", "mnu_Korva_Mapping",
                           "mnu_Fahrpult", "mnu_flash"})
    c().Menu_Hooks[name] = [&ran, name] { ran.push_back(name); };
  int saves = 0, loads = 0, temp = 0;
  c().Project_Hooks.mnu_prj_speichern_Click = [&] { return ++saves > 0; };
  c().Project_Hooks.mnu_prj_laden_Click = [&] { ++loads; };
  c().Device.mnu_flash_temp_Click = [&] { ++temp; };
  // The window is shown first because Qt delivers shortcuts only to visible windows.
  w->show();
  // Every key goes to the focused line edit, so the checks prove the shortcuts are handled before
  // the box sees the key.
  QWidget* target = w->txt_Ext_Prog;
  for (int key : {Qt::Key_A, Qt::Key_D, Qt::Key_T, Qt::Key_M, Qt::Key_F, Qt::Key_S, Qt::Key_L})
    QTest::keyClick(target, key, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  // Across the eleven presses, the six menu hooks must each run once, in this order, alongside one
  // save, one load and one temporary flash.
  EXPECT_EQ(ran, (std::vector<std::string>{"mnu_Audio_Filter", "mnu_function_outputs", "mnu_function_keys",
                                           "mnu_Korva_Mapping", "mnu_Fahrpult", "mnu_flash"}));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(temp, 1);
  // Plain letters still reach the box.
  QTest::keyClicks(target, "ad");
  EXPECT_TRUE(w->txt_Ext_Prog->text().endsWith("ad"));
}

TEST_F(ExtPage, ManualsOpenInTheUsersLanguage) {
  struct Case {
    Integer language;
    const char* manual;
    const char* scripts;
  };
  for (const Case& k : {Case{0, "KLV_Manual_de.pdf", "KLV_Scripts_de.pdf"}, Case{1, "KLV_Manual_en.pdf", "KLV_Scripts_en.pdf"},
                        Case{2, "KLV_Manual_fr.pdf", "KLV_Scripts_en.pdf"}}) {
    // Cleared for each case, so each comparison sees only the two documents of that language.
    opened.clear();
    c().Sprache = k.language;
    w->findChild<QAction*>("mnu_hilfe")->trigger();
    w->findChild<QAction*>("mnu_script_hilfe")->trigger();
    // Example: language 2 opens KLV_Manual_fr.pdf, but its script manual is the English one, as
    // there is no French script file.
    EXPECT_EQ(opened, (std::vector<std::string>{c().Shared_Data_Path + k.manual, c().Shared_Data_Path + k.scripts}));
  }
}

TEST_F(ExtPage, ScriptMenuListsTheScriptsAndAddsUpToSixteen) {
  for (const char* name : {"Bremse", "Pfeife"}) Project_Scripts().AddScript().set_Name(name);
  c().Hooks.Update_Script_Mnu();
  auto* first = w->findChild<QAction*>("mnu_script_nr(0)");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), "Bremse");
  EXPECT_TRUE(w->findChild<QAction*>("mnu_script_nr(1)")->isVisible());
  // Two scripts make entries 0 and 1 visible; entry 2 stays hidden.
  EXPECT_FALSE(w->findChild<QAction*>("mnu_script_nr(2)")->isVisible());
  std::vector<Integer> shown;
  c().Script_Editor.Show = [&](Integer n) { shown.push_back(n); };
  w->findChild<QAction*>("mnu_script_hinzu")->trigger();
  EXPECT_EQ(Project_Scripts().Count(), 3);
  // The editor is shown with 3, the new script count.
  EXPECT_EQ(shown, std::vector<Integer>{3});

  while (Project_Scripts().Count() < 16) Project_Scripts().AddScript();
  dialogs().answer_message(ui::MsgResult::OK);
  w->findChild<QAction*>("mnu_script_hinzu")->trigger();
  // At sixteen scripts, adding is refused: the count stays 16 and a message built from texts 264
  // and 265 around "16" is shown.
  EXPECT_EQ(Project_Scripts().Count(), 16);
  EXPECT_EQ(dialogs().records().back().text, Txt(264) + "16" + Txt(265));
}

}  // namespace
