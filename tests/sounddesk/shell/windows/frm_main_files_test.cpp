// The main window's file menu: new project through the decoder-type and project-type choices,
// its title, Ctrl+S, the recent files and the reload button.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "common/project/Module_ksq.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace sounddesk;

class MainWindowFiles : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    c().Projects_Path = tmp();
    c().Std_Projekt_Pfad = tmp();
    w = std::make_unique<Frm_Main>();
    sdtest::Load_Main(*w);
    c().Std_Projekt_Pfad = tmp();
  }
  void TearDown() override {
    w.reset();
    SounddeskTest::TearDown();
  }
  std::unique_ptr<Frm_Main> w;
};

TEST_F(MainWindowFiles, NewProjectThroughTheChoicesThenCtrlSWritesIt) {
  auto* neu = w->findChild<QAction*>("mnu_prj_neu");
  ASSERT_NE(neu, nullptr);
  dialogs().answer_save(tmp() + "Test.ksj");
  testenv::ModalDriver modal;
  // frm_new_Decodertyp: TR (the third option), then frm_projekttyp: steam loco.
  modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });
  modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });
  neu->trigger();
  EXPECT_EQ(w->windowTitle().toStdString(), "Korva sounddesk - Projekt: Test.ksj  Lok: Dampflok 1");
  EXPECT_FALSE(is_file(tmp() + "Test.ksj"));
  auto* save = w->findChild<QAction*>("mnu_prj_speichern");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(w->findChild<QAction*>("mnu_prj_laden")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  Set_Modified(true);
  EXPECT_EQ(w->windowTitle().back(), '*');
  save->trigger();
  EXPECT_TRUE(is_file(tmp() + "Test.ksj"));
  EXPECT_EQ(w->windowTitle().toStdString(), "Korva sounddesk - Projekt: Test.ksj  Lok: Dampflok 1");
  // The saved file heads the recent files.
  ASSERT_FALSE(w->mnu_last_files().empty());
  EXPECT_EQ(w->mnu_last_files()[0]->text().toStdString(), tmp() + "Test.ksj");
  // Reload asks nothing and brings the saved state back.
  set(1).set_Name("anders");
  w->findChild<QPushButton*>("cmd_Reload_Project")->click();
  EXPECT_EQ(set(1).Name(), "Dampflok 1");
}

TEST_F(MainWindowFiles, RecentMenuShowsADashWhileEmpty) {
  ASSERT_EQ(w->mnu_last_files().size(), 1u);
  EXPECT_EQ(w->mnu_last_files()[0]->text(), "---");
  w->mnu_last_files()[0]->trigger();
  EXPECT_TRUE(dialogs().records().empty());
}

}  // namespace
