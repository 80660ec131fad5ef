// sounddesk as a new user meets it, in a fresh home: the first start opens the steam demo; a new
// project on the TR line; a diesel loco added in the loco-set manager shows in the loco-set list;
// English from the language window; closing saves on the question; the next start opens that
// project without the start menu, in English.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QRadioButton>

#include "common/ui/text_table.h"
#include "sounddesk/shell/settings.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_sprachen.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace sd_new_user_test {

using namespace sounddesk;

class SdNewUser : public sdtest::SounddeskTest {
 protected:
  std::unique_ptr<Frm_Main> start() {
    auto w = std::make_unique<Frm_Main>(nullptr, Frm_Main::Page_Build::After_Start_Menu);  // as the program starts
    w->Show_Start_Menu = [this] {
      ++menus;
      ctx().StartMode = 3;
    };
    w->Quit = [] {};
    w->Form_Load({});
    return w;
  }
  int menus = 0;
};

TEST_F(SdNewUser, FirstStartNewProjectDieselLocoEnglishSaveAndReopen) {
  std::string project_file;
  std::string diesel_name;  // named in German, the language it was added in
  {
    auto w = start();
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(c().Prj_File, kDefault_Project_File);
    project_file = c().Projects_Path + "Meine Lok.ksj";

    dialogs().answer_save(project_file);
    testenv::ModalDriver modal;
    modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });  // TR 128 MBit
    modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });  // a steam loco
    w->findChild<QAction*>("mnu_prj_neu")->trigger();
    ASSERT_EQ(c().Prj_File, "Meine Lok.ksj");
    EXPECT_TRUE(w->findChild<QAction*>("mnu_Audio_Filter")->isEnabled());

    w->findChild<QAction*>("mnu_Lok_uebersicht")->trigger();
    ASSERT_NE(Loks_Window(), nullptr);
    Loks_Window()->cmd_add_lokset_Click(1);
    diesel_name = Txt(376) + " 101";
    EXPECT_EQ(w->combo_Loks->currentText().toStdString(), diesel_name);

    w->findChild<QAction*>("mnu_hilfe_Sprachen")->trigger();
    ASSERT_NE(Sprachen_Window(), nullptr);
    Sprachen_Window()->opt_sprache[1]->click();
    EXPECT_EQ(c().Sprache, 1);

    dialogs().answer_message(ui::MsgResult::Yes);  // save the changed project
    EXPECT_TRUE(w->Check_Exit());
    EXPECT_EQ(dialogs().records().back().text, Txt(198));
  }

  // The next start: a fresh program context (c() named the old one).
  install<SounddeskContext>();
  auto w = start();
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(ctx().Prj_Dir + ctx().Prj_File, project_file);
  EXPECT_EQ(ctx().Sprache, 1);
  ASSERT_EQ(w->combo_Loks->count(), 2);
  EXPECT_EQ(w->combo_Loks->itemText(1).toStdString(), diesel_name);
}

}  // namespace sd_new_user_test
