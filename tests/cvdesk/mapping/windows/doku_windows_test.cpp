// cvdesk's documentation windows: shown from the Tools menu, Ctrl+D and Ctrl+T, closed (and the
// table saved into the project) before a package is opened or saved, keys kept to their grids,
// and the whole way of a new user through a package.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include "common/cv/cls_undo_coll.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_doku_coll.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/UC_Info_FA.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "cvdesk/mapping/windows/doku_windows.h"
#include "tests/common/ui/windows/grid_input.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace grid_input;

class DokuWindowsTest : public MainWindowTest {
 protected:
  // The main window with its documentation windows plugged in (the fixture counts the hooks).
  void start() {
    load();
    Attach_Doku_Windows(*w);
  }
  // Writes the current project as a package and opens it.
  std::string open_package(const std::string& name) {
    const std::string path = tmp() + name;
    EXPECT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path));
    w->OpenProject(path);
    return path;
  }
  // A key pressed in the main window.
  void main_key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QApplication::setActiveWindow(w.get());
    press(key_target(), key, mods);
    settle();
  }
  frm_Doku* doku() { return c().Frm_Doku.get(); }
  frm_Doku_FT* doku_ft() { return c().Frm_Doku_FT.get(); }
  ui::Flex_Grid& grid() { return *doku()->UC_Doku1->VBFlexGrid1; }
  int col_of(const std::string& name) {
    for (int cl = 1; cl < grid().Cols(); ++cl)
      if (grid().TextMatrix(0, cl) == name) return cl;
    return -1;
  }
  // Grid row of entry i of block t.
  int row(int t, int i) { return doku()->UC_Doku1->Zeilen().first[t] + i; }
  std::vector<std::string> table_names() {
    std::vector<std::string> out;
    for (const auto& s : Akt_Project().FA_Doku()) out.push_back(s->Spaltenname);
    return out;
  }
};

TEST_F(DokuWindowsTest, MenuAndKeysShowTheWindowsModelessAndTheTableClosesTheMappingEditor) {
  start();
  QPointer<QWidget> smapp = new QWidget;  // unloading it deletes it
  smapp->setObjectName("frm_SMapp");
  smapp->show();
  main_key(Qt::Key_D);
  ASSERT_NE(doku(), nullptr);
  EXPECT_TRUE(doku()->isVisible());
  EXPECT_EQ(doku()->parentWidget(), nullptr);
  EXPECT_FALSE(doku()->isModal());
  EXPECT_FALSE(Is_Form_Loaded("frm_SMapp"));
  settle();
  EXPECT_TRUE(smapp.isNull());
  EXPECT_EQ(doku()->frameGeometry().top(), w->frameGeometry().top());
  EXPECT_LE(doku()->frameGeometry().right(), w->frameGeometry().left());

  main_key(Qt::Key_T);
  ASSERT_NE(doku_ft(), nullptr);
  EXPECT_TRUE(doku_ft()->isVisible());
  doku()->close();
  doku_ft()->close();
  settle();
  action("mnu_function_outputs")->trigger();
  action("mnu_function_keys")->trigger();
  EXPECT_TRUE(Is_Form_Loaded("frm_Doku"));
  EXPECT_TRUE(Is_Form_Loaded("frm_Doku_FT"));
}

TEST_F(DokuWindowsTest, OpenAndSaveCloseTheWindowsAfterTheTableWentIntoTheProject) {
  start();
  c().Fixe_Spalten = {"A", "B"};
  Akt_Project().FA_Doku().Add_globale_Spalten();
  Akt_Project().FA_Doku().Item(2).Typ(0).set_Text(4, "Dach");
  Akt_Project().FA_Doku().Item(3).Typ(1).set_Text(0, "Motor");
  Akt_Project().FA_Doku().Add_Spalte("C").Typ(2).set_Text(0, "Reed");
  const std::string path = open_package("doku.ksq");
  ASSERT_EQ(table_names(), (std::vector<std::string>{"Name", "A", "B", "C"}));
  main_key(Qt::Key_D);
  main_key(Qt::Key_T);
  // Deleting and moving columns change only the grid until the table is saved.
  grid().set_Cell(0, col_of("A"));
  dialogs().answer_message(ui::MsgResult::Yes);
  doku()->UC_Doku1->mnu_spalte_delete->trigger();
  drag_header(grid(), col_of("C"), col_of("B"));
  ASSERT_EQ(col_of("C"), col_of("B") - 1);
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A", "B", "C"}));

  main_key(Qt::Key_S);
  EXPECT_FALSE(Is_Form_Loaded("frm_Doku"));
  EXPECT_FALSE(Is_Form_Loaded("frm_Doku_FT"));
  EXPECT_FALSE(c().Project_Modified);
  c().Fixe_Spalten.clear();
  w->OpenProject(path);
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "C", "B"}));
  EXPECT_EQ(Akt_Project().FA_Doku().Item(3).Typ(1).Text(0), "Motor");

  // Opening a package closes them too, the table saved into the project it leaves.
  main_key(Qt::Key_D);
  main_key(Qt::Key_T);
  grid().set_Cell(0, col_of("B"));
  dialogs().answer_message(ui::MsgResult::Yes);
  doku()->UC_Doku1->mnu_spalte_delete->trigger();
  std::shared_ptr<cls_project> left = common_ctx().AktProject;
  dialogs().answer_message(ui::MsgResult::No);  // not saving the package first
  w->OpenProject(path);
  EXPECT_FALSE(Is_Form_Loaded("frm_Doku"));
  EXPECT_FALSE(Is_Form_Loaded("frm_Doku_FT"));
  ASSERT_NE(left, common_ctx().AktProject);
  EXPECT_EQ(left->FA_Doku().Count(), 2);
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "C", "B"}));
}

TEST_F(DokuWindowsTest, CtrlZAndCtrlAInTheWindowsStayWithTheirGrids) {
  start();
  SetCVWithUndo(5, 9, false);
  ASSERT_EQ(Undo_Coll().Count(), 1);
  c().Fixe_Spalten = {"A"};
  main_key(Qt::Key_D);
  calls.clear();
  grid().set_Cell(0, 2);
  doku()->UC_Doku1->mnu_spalte_delete->trigger();
  QApplication::setActiveWindow(doku());
  grid().view()->setFocus();
  ASSERT_TRUE(grid().ColHidden(2));
  press(grid().view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(grid().ColHidden(2)) << "the grid's window restored the column";
  EXPECT_EQ(Akt_Project().CV(5), 9) << "the CV undo of the main window did not run";
  EXPECT_EQ(Undo_Coll().Count(), 1);
  press(grid().view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Get_Clipboard_Text(0), grid().Clip_All());
  EXPECT_EQ(count("Show_Filter"), 0u);

  main_key(Qt::Key_T);
  ui::Flex_Grid& ft = *doku_ft()->VBFlexGrid1;
  QApplication::setActiveWindow(doku_ft());
  type_into(ft, 3, 1, "Glocke");
  press(ft.view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Akt_Project().TastenInfo(2), "");
  EXPECT_EQ(Akt_Project().CV(5), 9);
  press(ft.view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Get_Clipboard_Text(0), ft.Clip_All());
  EXPECT_EQ(count("Show_Filter"), 0u);

  // The main window's own keys still work there.
  main_key(Qt::Key_Z);
  EXPECT_EQ(Undo_Coll().Count(), 0);
}

TEST_F(DokuWindowsTest, ANewUserDocumentsAPackageAndFindsItAllAgain) {
  start();
  const std::string path = open_package("lok.ksq");

  // 1. The connection documentation: a new column "Kabel" with "Kran" at Servo 3.
  main_key(Qt::Key_D);
  doku()->UC_Doku1->mnu_spalte_hinzu->trigger();
  const int neu = col_of("Neu");
  ASSERT_GT(neu, 1);
  QTest::mouseDClick(grid().header()->viewport(), Qt::LeftButton, {}, header_point(grid(), neu));
  QLineEdit* box = doku()->UC_Doku1->txtEdit;
  ASSERT_TRUE(box->isVisible());
  QTest::keyClicks(box, "Kabel");
  QTest::keyClick(box, Qt::Key_Return);
  type_into(grid(), row(1, 2), neu, QString::fromUtf8("Kran"));
  // 2. The name of FA1 (the mapping editor lists the outputs by these names).
  type_into(grid(), row(0, 2), 1, QString::fromUtf8("Rücklicht"));
  EXPECT_EQ(Akt_Project().FA_Text(2), "Rücklicht");

  // 3. F5 is the horn.
  main_key(Qt::Key_T);
  type_into(*doku_ft()->VBFlexGrid1, 6, 1, "Horn");

  // 4. The fixed column "Farbe".
  dialogs().answer_input(QString::fromUtf8("Farbe").toStdString());
  testenv::ModalDriver modal;
  modal.then([](QWidget* dlg) {
    testenv::ModalDriver::press(dlg, "cmd_hinzu");
    testenv::ModalDriver::press(dlg, "cmd_ok");
  });
  doku()->UC_Doku1->mnu_spalte_hinzu_global->trigger();
  EXPECT_EQ(col_of("Farbe"), neu + 1);

  // 5. Saved and opened again, everything is back.
  main_key(Qt::Key_S);
  ASSERT_FALSE(c().Project_Modified);
  common_ctx().AktProject = std::make_shared<cls_project>();
  w->OpenProject(path);
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "Kabel", "Farbe"}));
  EXPECT_EQ(Akt_Project().FA_Doku().Item(2).Typ(1).Text(2), "Kran");
  EXPECT_EQ(Akt_Project().FA_Text(2), "Rücklicht");
  EXPECT_EQ(Akt_Project().TastenInfo(5), "Horn");

  // 6. After a restart, "Farbe" comes into any project.
  EXPECT_TRUE(w->close());
  w.reset();
  install<CvdeskContext>();
  start();
  EXPECT_EQ(c().Fixe_Spalten, std::vector<std::string>{"Farbe"});
  main_key(Qt::Key_D);
  EXPECT_EQ(col_of("Farbe"), 2);
}

}  // namespace
