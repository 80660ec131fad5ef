// The key output dialog: what it shows of a key and which CVs and names its OK writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "sounddesk/editing/windows/frm_change_tasten.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"
#include "tests/support/modal_driver.h"

namespace sound_pages_test {
namespace {

// Each open reloads the key table and makes a new dialog for the key, dropping the previous one;
// Form_Activate fills the boxes from the current CVs.
class KeyOutputDialog : public SoundPagesTest {
 protected:
  sounddesk::frm_change_tasten& open(Integer key) {
    Lade_Tasten_Tabelle(true);
    dialog = std::make_unique<sounddesk::frm_change_tasten>(w.get());
    dialog->Taste_Nr = key;
    dialog->Form_Activate();
    return *dialog;
  }
  void TearDown() override {
    dialog.reset();  // before the main window that parents it
    SoundPagesTest::TearDown();
  }
  std::unique_ptr<sounddesk::frm_change_tasten> dialog;
};

// Both CVs hold 35 for key 3: the shunting box shows checked while half speed compares the whole
// value with the key, so 35 is not taken as key 3.
TEST_F(KeyOutputDialog, ShuntingAndHalfSpeedCompareTheirKeyBits) {
  cv(156, 35);
  cv(155, 35);
  auto& d = open(3);
  EXPECT_EQ(d.windowTitle(), "Taste F3");
  EXPECT_TRUE(d.chk_rangiertaste->isChecked());
  EXPECT_FALSE(d.chk_halbg->isChecked()) << "the whole value is compared";
  cv(155, 4);
  // With shunting checked, OK writes the key number 3 into CV156; CV155, changed to 4 after
  // opening, is left alone because its box is unchecked.
  d.cmd_ok_Click();
  EXPECT_EQ(Get_CV_Wert(156), 3);
  EXPECT_EQ(Get_CV_Wert(155), 4) << "another key's value is not written";
  cv(156, 3);
  open(3).chk_rangiertaste->setChecked(false);
  dialog->cmd_ok_Click();
  // Reopened with the box cleared, OK writes 0 into CV156.
  EXPECT_EQ(Get_CV_Wert(156), 0);
}

// Checking light suppression enables the first output list; OK packs that box, the three list
// choices and the consist box of cab one into CV107 and CV109.
TEST_F(KeyOutputDialog, CabOneListsWriteLightSuppressionAndExtraOutputs) {
  auto& d = open(5);
  d.chk_Lu[0]->click();
  EXPECT_TRUE(d.com_Ausgang[0]->isEnabled());
  d.com_Ausgang[0]->setCurrentIndex(2);
  d.com_Ausgang2[0]->setCurrentIndex(1);
  d.com_Ausgang3[0]->setCurrentIndex(3);
  d.chk_Lu_Consist[0]->setChecked(true);
  d.cmd_ok_Click();
  EXPECT_EQ(Get_CV_Wert(107), 69);
  EXPECT_EQ(Get_CV_Wert(109), 153);
}

// A stored 229 shows suppression checked with "FA0v + FA7", and an untouched OK writes back the
// same 229.
TEST_F(KeyOutputDialog, SelectionSevenOfCabOneIsShownAndKept) {
  cv(107, 229);
  auto& d = open(5);
  EXPECT_TRUE(d.chk_Lu[0]->isChecked());
  EXPECT_EQ(d.com_Ausgang[0]->currentText(), "FA0v + FA7");
  d.cmd_ok_Click();
  EXPECT_EQ(Get_CV_Wert(107), 229) << "an untouched dialog keeps what it showed";
}

// CV110 holds 7 + 8 * 2 = 23: the first part is beyond cab 2's list, which shows no selection, and
// the second selects index 2; OK still writes back 23.
TEST_F(KeyOutputDialog, AListWithoutSelectionKeepsItsStoredBits) {
  cv(108, 4);
  cv(110, 7 + 8 * 2);
  auto& d = open(4);
  EXPECT_EQ(d.com_Ausgang2[1]->currentIndex(), -1) << "cab 2 offers up to FA6";
  EXPECT_EQ(d.com_Ausgang3[1]->currentIndex(), 2);
  d.cmd_ok_Click();
  EXPECT_EQ(Get_CV_Wert(110), 23);
}

// For F0 every shunting, half speed and suppression box is disabled and unchecked; CV61 and CV33
// set to 1 show as FA0v checked, and the third output box is labelled FA1.
TEST_F(KeyOutputDialog, F0DisablesTheSpecialBoxesAndShowsItsOutputs) {
  cv(61, 1);
  cv(33, 1);
  auto& d = open(0);
  for (QCheckBox* box : {d.chk_rangiertaste, d.chk_halbg, d.chk_Lu[0], d.chk_Lu[1], d.chk_Lu_Consist[0], d.chk_Lu_Consist[1]}) {
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(box->isChecked());
  }
  EXPECT_TRUE(d.chk_FAv[0]->isChecked());
  EXPECT_FALSE(d.chk_FA[0]->isChecked());
  EXPECT_EQ(d.chk_FA[2]->text(), "FA1");
}

// Cancel drops a typed output name and OK stores it in the project.
TEST_F(KeyOutputDialog, NamesAreStoredOnOkAndDroppedOnCancel) {
  auto& d = open(2);
  d.txt_FA_Name[3]->setText("Rücklicht");
  d.cmd_cancel->click();
  EXPECT_EQ(project().FA_Text(3), "");
  open(2).txt_FA_Name[3]->setText("Rücklicht");
  dialog->cmd_ok->click();
  EXPECT_EQ(project().FA_Text(3), "Rücklicht");
}

// A double click on key box 3 opens the dialog modally for F3; the driver checks shunting and
// presses OK, and the box's text is rebuilt with the new entry.
TEST_F(KeyOutputDialog, DoubleClickOnAKeyBoxMakesItTheShuntingKey) {
  w->Update_Func();
  testenv::ModalDriver modal;
  modal.then([](QWidget* shown) {
    auto* d = static_cast<sounddesk::frm_change_tasten*>(shown);
    EXPECT_EQ(d->windowTitle(), "Taste F3");
    d->chk_rangiertaste->setChecked(true);
    testenv::ModalDriver::press(shown, "cmd_ok");
  });
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(el<QLineEdit>("txt_Tast_Info", 3), &dbl);
  EXPECT_EQ(Get_CV_Wert(156), 3);
  EXPECT_NE(el<QLineEdit>("txt_Tast_Info", 3)->text().indexOf("Rangiertaste (CV156)"), -1);
}

}  // namespace
}  // namespace sound_pages_test
