// setdesk's settings window: the port list, the port taken at once, the set folder, OK and Cancel,
// and the main window's menu opening it modally.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "setdesk/windows/frm_settings.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

QStringList combo_items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class SettingsWindow : public sdtest::MainWindowTest {};

// A stored port that is missing from the list is appended at the end and selected.
TEST_F(SettingsWindow, PortListWithAStoredAbsentPort) {
  c().Comport = "/dev/ttyACM7";
  setdesk::frm_Settings d;
  EXPECT_EQ(d.windowTitle(), "Settings");
  EXPECT_EQ(combo_items(d.combo_com), (QStringList{"/dev/ttyS0", "Korva Lodra", "/dev/ttyACM7"}));
  EXPECT_EQ(d.combo_com->currentIndex(), 2);
}

TEST_F(SettingsWindow, PortIsTakenAtOnceAndCancelKeepsIt) {
  c().StdSetdir = "/old/";
  setdesk::frm_Settings d;
  // With no stored port nothing is selected, and the folder field starts from StdSetdir.
  EXPECT_EQ(d.combo_com->currentIndex(), -1);
  EXPECT_EQ(d.txt_std_set_pfad->text(), "/old/");
  d.combo_com->setCurrentIndex(1);
  // Choosing entry 1 sets Comport to /dev/ttyUSB0 at once. Cancel keeps that port but drops the
  // edited folder.
  d.combo_com_Click(1);
  EXPECT_EQ(c().Comport, "/dev/ttyUSB0");
  d.txt_std_set_pfad->setText("/new/");
  d.btn_cancel->click();
  EXPECT_EQ(c().Comport, "/dev/ttyUSB0");
  EXPECT_EQ(c().StdSetdir, "/old/");
}

TEST_F(SettingsWindow, FolderChoiceAndOk) {
  setdesk::frm_Settings d;
  dialogs().answer_folder(std::nullopt);
  // A cancelled folder dialog leaves the field empty. A chosen folder gets a trailing slash, and
  // OK stores it.
  d.cmd_change_set_path->click();
  EXPECT_EQ(d.txt_std_set_pfad->text(), "");
  dialogs().answer_folder(home() + "t/Sets");
  d.cmd_change_set_path->click();
  EXPECT_EQ(d.txt_std_set_pfad->text().toStdString(), home() + "t/Sets/");
  d.btn_ok->click();
  EXPECT_EQ(c().StdSetdir, home() + "t/Sets/");
}

TEST_F(SettingsWindow, SearchHookChoosesThePort) {
  // The search hook sets Comport, and the dialog then selects the entry for that port.
  c().Show_Interface_Search = [this] { c().Comport = "/dev/ttyUSB0"; };
  setdesk::frm_Settings d;
  d.cmd_search->click();
  EXPECT_EQ(d.combo_com->currentIndex(), 1);
}

TEST_F(SettingsWindow, MenuOpensItModally) {
  auto& m = start();
  testenv::ModalDriver modal;
  bool was_modal = false;
  // The driver's callback runs on the modal dialog and presses Cancel, so trigger() can return.
  modal.then([&](QWidget* dlg) {
    was_modal = dlg->isModal() && dlg->objectName() == "frm_Settings";
    testenv::ModalDriver::press(dlg, "btn_cancel");
  });
  m.mnu_einstellungen->trigger();
  EXPECT_TRUE(was_modal);
}

}  // namespace
