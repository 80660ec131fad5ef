// sounddesk's start menu and start loop, the activation, the exit check and the menu captions.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <map>
#include <string>

#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/main_rules.h"
#include "sounddesk/shell/settings.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_start.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace sounddesk;

// Keeps the last project closed so that Form_Load shows the start menu. Quit only counts calls, so
// no test ends the program.
class SdStart : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    sdtest::Keep_Last_Project_Closed();
    w = std::make_unique<Frm_Main>();
    w->Quit = [this] { ++quits; };
  }
  void TearDown() override {
    w.reset();
    SounddeskTest::TearDown();
  }
  // Answers the start menus shown, in order; a further one quits.
  void answer_menus(std::vector<Integer> choices) {
    // Calls are counted from 1, so the first menu takes choices[0]. Menus beyond the list answer
    // 3. For example, {1, 5} gives 1, then 5, then 3 for every later menu.
    w->Show_Start_Menu = [this, choices] {
      ++menus;
      c().StartMode = menus <= static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(menus - 1)] : 3;
    };
  }
  std::unique_ptr<Frm_Main> w;
  int menus = 0;
  int quits = 0;
};

// Buttons Command1 to Command5 each set StartMode to their own number. Dismissing the dialog
// through its close box sets 3, the same as the quit choice.
TEST_F(SdStart, StartMenuButtonsSetTheModeAndCloseBoxQuits) {
  for (int i = 1; i <= 5; ++i) {
    c().StartMode = 0;
    frm_start d;
    testenv::ModalDriver modal;
    modal.then([i](QWidget* m) { testenv::ModalDriver::press(m, QStringLiteral("Command%1").arg(i)); });
    d.exec();
    EXPECT_EQ(c().StartMode, i);
  }
  c().StartMode = 0;
  frm_start d;
  testenv::ModalDriver modal;
  modal.then([](QWidget* m) { testenv::ModalDriver::dismiss(m); });
  d.exec();
  EXPECT_EQ(c().StartMode, 3);
}

// Answering quit does not end the program during Form_Load. Quit runs only at the first
// Form_Activate. The version string has 7 characters by then.
TEST_F(SdStart, WithoutProjectTheMenuShowsAndQuitEndsAtFirstActivation) {
  answer_menus({3});
  w->Form_Load({});
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(c().Version_String.size(), 7u);
  w->Form_Activate();
  EXPECT_EQ(quits, 1);
}

// Choice 1 runs the open hook, which sets StartMode 10 as a cancel, and the menu returns. Each
// choice 5 runs the flash hook, but the programmer search runs only on the first. All four answers
// reach a menu, so menus is 4.
TEST_F(SdStart, CancelledOpenReturnsToTheMenuAndChoiceFiveSearchesOnce) {
  int opens = 0, searches = 0, loads = 0;
  c().Project_Hooks.mnu_prj_laden_Click = [&] {
    ++opens;
    c().StartMode = 10;
  };
  c().Device.Programmer_Search = [&] { ++searches; };
  c().Device.mnu_flash_temp_Click = [&] { ++loads; };
  c().Project_Hooks.Load_Project = [&] { c().StartMode = 11; };
  answer_menus({1, 5, 5, 3});
  w->Form_Load({});
  EXPECT_EQ(menus, 4);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(loads, 2);
}

// Choice 4 starts the flashdesk file in Program_Path with no arguments. The menu then returns and
// is answered with quit.
TEST_F(SdStart, ChoiceFourStartsFlashdeskWithoutArguments) {
  std::vector<std::string> started;
  c().Start_Program = [&](const std::string& p, const std::vector<std::string>& args) {
    started.push_back(p);
    EXPECT_TRUE(args.empty());
    return true;
  };
  c().Program_Path = tmp();
  testenv::write_file(tmp() + "flashdesk", "x");
  answer_menus({4, 3});
  w->Form_Load({});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], tmp() + "flashdesk");
  EXPECT_EQ(menus, 2);
}

// A missing flashdesk gives exactly one message with that text and leaves StartMode at 12.
TEST_F(SdStart, MissingFlashdeskIsReported) {
  c().Program_Path = tmp() + "nowhere/";
  dialogs().answer_message(ui::MsgResult::OK);
  w->mnu_start_kbn_Click();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Decoderupdate kann nicht gefunden werden");
  EXPECT_EQ(c().StartMode, 12);
}

// An existing project named on the command line is opened from the split Prj_Dir and Prj_File, and
// the start menu is never shown.
TEST_F(SdStart, ProjectOnTheCommandLineOpensWithoutTheMenu) {
  testenv::write_file(tmp() + "proj.ksj", "x");
  std::string opened;
  c().Project_Hooks.Load_Project = [&] { opened = c().Prj_Dir + c().Prj_File; };
  answer_menus({});
  // This replaces the hook that answer_menus set, so any menu shown would still count and quit.
  w->Show_Start_Menu = [this] { ++menus; c().StartMode = 3; };
  w->Form_Load({tmp() + "proj.ksj"});
  EXPECT_EQ(opened, tmp() + "proj.ksj");
  EXPECT_EQ(menus, 0);
}

// When the project given as an argument fails to load, signalled by StartMode 11, the start menu
// shows once.
TEST_F(SdStart, UnreadableLastProjectShowsTheMenu) {
  testenv::write_file(tmp() + "bad.ksj", "x");
  c().Project_Hooks.Load_Project = [&] { c().StartMode = 11; };
  answer_menus({3});
  w->Form_Load({tmp() + "bad.ksj"});
  EXPECT_EQ(menus, 1);
}

// What the editing pages show: every named control's kind, place, visibility and contents.
std::map<std::string, std::string> Editing_Pages_Snapshot(Frm_Main& w) {
  std::map<std::string, std::string> shot;
  for (auto tab : {Frm_Main::Tab_Samples, Frm_Main::Tab_Func_Sounds, Frm_Main::Tab_Sequence_Sounds,
                   Frm_Main::Tab_Random_Inputs}) {
    QWidget* page = w.Tab_Page(tab);
    for (QWidget* x : page->findChildren<QWidget*>()) {
      if (x->objectName().isEmpty()) continue;
      // The %3 placeholder is still open after this line and is filled with the geometry on the
      // next line.
      QString v = QStringLiteral("%1 %2 %3").arg(x->metaObject()->className()).arg(x->isVisibleTo(page));
      const QRect g = x->geometry();
      v = v.arg(QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
      if (auto* b = qobject_cast<QComboBox*>(x)) {
        v += QStringLiteral(" [%1]").arg(b->currentIndex());
        for (int i = 0; i < b->count(); ++i) v += "|" + b->itemText(i);
      } else if (auto* b = qobject_cast<QAbstractButton*>(x)) {
        v += " " + b->text() + (b->isChecked() ? " on" : "");
      } else if (auto* l = qobject_cast<QLabel*>(x)) {
        v += " " + l->text();
      } else if (auto* e = qobject_cast<QLineEdit*>(x)) {
        v += " " + e->text();
      } else if (auto* list = qobject_cast<QListWidget*>(x)) {
        for (int i = 0; i < list->count(); ++i) v += "|" + list->item(i)->text();
      }
      if (!x->toolTip().isEmpty()) v += " tip " + x->toolTip();
      shot[x->objectName().toStdString()] = v.toStdString();
    }
  }
  return shot;
}

// Compares a window whose pages are built with the window against one whose pages are built after
// the start menu. The second must have no pages at its first menu. Afterwards it must show the
// same more than 600 named controls with the same place and contents.
TEST_F(SdStart, PagesMadeAfterTheStartMenuShowWhatPagesMadeWithTheWindowShow) {
  // Both starts answer the menu with "open", cancel the open dialog and quit from the menu.
  auto start = [](Frm_Main& main, bool* pages_at_first_menu) {
    ctx().Project_Hooks.mnu_prj_laden_Click = [] { ctx().StartMode = 10; };
    int shown = 0;
    main.Show_Start_Menu = [&main, &shown, pages_at_first_menu] {
      if (shown++ == 0 && pages_at_first_menu)
        *pages_at_first_menu = main.Editing_Pages_Built() || main.findChild<QWidget*>("Combo_L(3)");
      // The first menu answers 1, which runs the open hook that cancels with 10. The second
      // answers 3.
      ctx().StartMode = shown == 1 ? 1 : 3;
    };
    main.Form_Load({});
    EXPECT_EQ(shown, 2);
  };
  start(*w, nullptr);
  const auto with_window = Editing_Pages_Snapshot(*w);
  ASSERT_GT(with_window.size(), 600u);
  w.reset();

  // A fresh context means the second start does not see the state the first one left.
  install<SounddeskContext>();
  w = std::make_unique<Frm_Main>(nullptr, Frm_Main::Page_Build::After_Start_Menu);
  bool pages_at_first_menu = true;
  start(*w, &pages_at_first_menu);
  EXPECT_FALSE(pages_at_first_menu);
  EXPECT_TRUE(w->Editing_Pages_Built());
  const auto after_menu = Editing_Pages_Snapshot(*w);
  EXPECT_EQ(after_menu.size(), with_window.size());
  int differences = 0;
  for (const auto& [name, shown] : with_window) {
    const auto other = after_menu.find(name);
    const std::string later = other == after_menu.end() ? "(missing)" : other->second;
    // differences is counted only for controls that differ. Every difference is counted, but only
    // the first 100 are reported.
    if (later != shown && ++differences <= 100) ADD_FAILURE() << name << ": " << shown << " / " << later;
  }
  EXPECT_EQ(differences, 0);
}

// A single argument splits into a folder with its trailing slash and a file name. No argument, two
// arguments, or a path ending in a slash all give no project.
TEST_F(SdStart, ProjectFromArguments) {
  EXPECT_EQ(Project_From_Arguments({"/a b/proj.ksj"})->Dir, "/a b/");
  EXPECT_EQ(Project_From_Arguments({"/a b/proj.ksj"})->File, "proj.ksj");
  EXPECT_FALSE(Project_From_Arguments({}));
  EXPECT_FALSE(Project_From_Arguments({"/a.ksj", "/b.ksj"}));
  EXPECT_FALSE(Project_From_Arguments({"/dir/"}));
}

// 165 converts to the array shown and back. 0, 1, 128 and 255 also return to their own value.
TEST_F(SdStart, BitArraysRoundTrip) {
  const auto bits = Byte_to_Bit_Array(165);
  EXPECT_EQ(bits, (std::array<bool, 8>{true, false, true, false, false, true, false, true}));
  EXPECT_EQ(Bit_Array_to_Byte(bits), 165);
  for (int v : {0, 1, 128, 255}) EXPECT_EQ(Bit_Array_to_Byte(Byte_to_Bit_Array(static_cast<Byte>(v))), v);
}

// Load_Main sets Quit to do nothing, so the counting hook is set again after it.
class SdExit : public SdStart {
 protected:
  void SetUp() override {
    SdStart::SetUp();
    sdtest::Load_Main(*w);
    w->Quit = [this] { ++quits; };
  }
};

// Removing the settings file first shows that exiting with an unchanged project writes it.
TEST_F(SdExit, UnchangedProjectClosesAndWritesTheSettings) {
  QFile::remove(QString::fromStdString(c().Settings_File));
  EXPECT_TRUE(w->Check_Exit());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(c().Settings_File)));
}

// Cancel keeps the program open, and No exits without saving. Yes exits only when saving succeeds,
// and a failed save keeps it open. Prg_Closing follows the result every time. The question is
// titled with the project file name.
TEST_F(SdExit, SaveQuestionAnswers) {
  struct Case {
    ui::MsgResult answer;
    bool saves;
    bool exits;
  };
  const Case cases[] = {{ui::MsgResult::Cancel, true, false},
                        {ui::MsgResult::No, true, true},
                        {ui::MsgResult::Yes, true, true},
                        {ui::MsgResult::Yes, false, false}};
  for (const auto& k : cases) {
    int saves = 0;
    c().Project_Hooks.mnu_prj_speichern_Click = [&] {
      ++saves;
      return k.saves;
    };
    c().Project_Modified = true;
    c().Prj_File = "Lok.ksj";
    dialogs().clear();
    dialogs().answer_message(k.answer);
    EXPECT_EQ(w->Check_Exit(), k.exits);
    EXPECT_EQ(c().Prg_Closing, k.exits);
    EXPECT_EQ(saves, k.answer == ui::MsgResult::Yes ? 1 : 0);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].text, Txt(198));
    EXPECT_EQ(dialogs().records()[0].title, "Lok.ksj");
  }
}

// While a load runs, exit is refused even with a modified project, and Prg_Closing stays false.
TEST_F(SdExit, RunningLoadRefusesSilently) {
  bool running = true;
  c().Device.Load_Running = [&] { return running; };
  c().Project_Modified = true;
  EXPECT_FALSE(w->Check_Exit());
  EXPECT_FALSE(c().Prg_Closing);
  running = false;
  c().Project_Modified = false;
  EXPECT_TRUE(w->Check_Exit());
}

// An open script editor is asked to close with mode 1. Check_Exit returns false and starts
// tmr_unload. Once the editor has closed, the timer's retry closes the window and the timer stops.
TEST_F(SdExit, OpenScriptEditorIsClosedFirstAndRetried) {
  c().Script_Open = true;
  std::vector<Integer> modes;
  bool refuses = true;
  c().Script_Editor.Close = [&](Integer mode) {
    modes.push_back(mode);
    if (!refuses) c().Script_Open = false;
  };
  EXPECT_FALSE(w->Check_Exit());
  EXPECT_TRUE(w->tmr_unload.isActive());
  EXPECT_EQ(modes, std::vector<Integer>{1});
  refuses = false;
  c().Script_Open = false;
  w->show();
  // The comma operator runs both calls on each pass. At most 50 passes of up to 20 ms plus 5 ms
  // bound the wait.
  for (int i = 0; i < 50 && w->isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(5);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->tmr_unload.isActive());
}

// With an unchanged project, the exit entry passes Check_Exit and hides the window at once.
TEST_F(SdExit, ExitEntryClosesThroughTheCheck) {
  w->show();
  w->findChild<QAction*>("mnu_datei_beenden")->trigger();
  EXPECT_FALSE(w->isVisible());
}

// Each language gives the File menu title Strings(45, language) and the options entry Strings(63,
// language).
TEST_F(SdExit, CaptionsFollowTheLanguage) {
  for (Integer lang : {0, 1, 2}) {
    c().Sprache = lang;
    w->Apply_Main_Captions();
    EXPECT_EQ(w->findChild<QMenu*>("mnu_datei")->title().toStdString(), Strings(45, lang));
    EXPECT_EQ(w->findChild<QAction*>("mnu_optionen")->text().toStdString(), Strings(63, lang));
  }
}

TEST_F(SdExit, FileMenuEntriesRunTheirHooks) {
  // The window puts the project commands behind its entries; each entry runs its hook.
  ASSERT_TRUE(c().Project_Hooks.mnu_prj_zip_Click);
  int neu = 0, laden = 0, zip = 0;
  c().Project_Hooks.mnu_prj_neu_Click = [&] { ++neu; };
  c().Project_Hooks.mnu_prj_laden_Click = [&] { ++laden; };
  c().Project_Hooks.mnu_prj_zip_Click = [&] { ++zip; };
  w->findChild<QAction*>("mnu_prj_neu")->trigger();
  w->findChild<QAction*>("mnu_prj_laden")->trigger();
  w->findChild<QAction*>("mnu_prj_speichern_zip")->trigger();
  c().Project_Hooks.mnu_prj_zip_Click = nullptr;
  w->findChild<QAction*>("mnu_prj_speichern_zip")->trigger();  // no hook: nothing happens
  EXPECT_EQ(neu, 1);
  EXPECT_EQ(laden, 1);
  EXPECT_EQ(zip, 1);
}

// On a first start, the first activation opens the change log without blocking. A later activation
// does not open it again, while Update_Func runs on both. StartMode 0 never leads to Quit.
TEST_F(SdExit, FirstActivationShowsTheChangeLogOnFirstStart) {
  int funcs = 0;
  c().Hooks.Update_Func = [&] { ++funcs; };
  c().First_Start = true;
  c().StartMode = 0;
  w->Form_Activate();
  auto* log = w->findChild<QDialog*>("frm_changes");
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isVisible());
  log->close();
  // Runs the deferred deletes so the closed log is gone before findChild looks for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w->Form_Activate();
  EXPECT_EQ(w->findChild<QDialog*>("frm_changes"), nullptr);
  EXPECT_EQ(funcs, 2);
  EXPECT_EQ(quits, 0);
}

// An empty list shows "---". AddRecentFile puts the new file first, and "gone.ksj" is left out
// because it does not exist. The entries keep the order c, b, a, and entry 1 opens b. After b and
// c are removed, a rebuild shows only a.
TEST_F(SdExit, RecentMenuListsExistingFilesNewestFirstAndDropsSurplusEntries) {
  auto captions = [this] {
    std::vector<std::string> t;
    for (QAction* a : w->mnu_last_files()) t.push_back(a->text().toStdString());
    return t;
  };
  EXPECT_EQ(captions(), std::vector<std::string>{"---"});
  for (const char* f : {"a.ksj", "b.ksj", "c.ksj"}) testenv::write_file(tmp() + f, "x");
  c().Recent_Files = {tmp() + "a.ksj", tmp() + "gone.ksj", tmp() + "b.ksj"};
  w->AddRecentFile(tmp() + "c.ksj");
  EXPECT_EQ(captions(), (std::vector<std::string>{tmp() + "c.ksj", tmp() + "b.ksj", tmp() + "a.ksj"}));
  std::string opened;
  c().Project_Hooks.Open_Recent_File = [&](const std::string& p) { opened = p; };
  w->mnu_last_files()[1]->trigger();
  EXPECT_EQ(opened, tmp() + "b.ksj");
  QFile::remove(QString::fromStdString(tmp() + "b.ksj"));
  QFile::remove(QString::fromStdString(tmp() + "c.ksj"));
  w->RebuildRecentMenu();
  EXPECT_EQ(captions(), std::vector<std::string>{tmp() + "a.ksj"});
  c().Recent_Files.clear();
  w->RebuildRecentMenu();
  EXPECT_EQ(captions(), std::vector<std::string>{"---"});
}

TEST_F(SdExit, ChangeLogShowsTheSectionOfTheLanguage) {
  const std::string path = tmp() + "changelog.txt";
  testenv::write_file(path, "intro\r\n/*Deutsch*/\r\nneu\r\n\r\n/*English*/\r\nnew\r\n/* end\r\nafter\r\n");
  EXPECT_EQ(Changelog_Section(path, 0), (std::vector<std::string>{"neu", ""}));
  EXPECT_EQ(Changelog_Section(path, 1), (std::vector<std::string>{"new"}));
  EXPECT_EQ(Changelog_Section(path, 2), (std::vector<std::string>{"new"}));
  EXPECT_TRUE(Changelog_Section(tmp() + "none.txt", 0).empty());
}

}  // namespace
