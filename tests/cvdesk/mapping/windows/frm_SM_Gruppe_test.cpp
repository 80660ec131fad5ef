// The one-group dialog: what it shows of a group, its own records, and what its closing writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/mapping/windows/sm_group_controls.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"

namespace {

using namespace mapping_test;

// Feature page fixture that opens the dialog of one mapping group through a group feature, as the
// page does.
class GroupDialogTest : public feature_test::FeaturePageTest {
 protected:
  void load_groups() {
    load();
    // Zeroes the group CVs 430 to 512 and the PWM CVs 800 to 823, so only what a test sets is
    // non-zero.
    for (Long n = 430; n <= 512; ++n) cv(n, 0);
    for (Long n = 800; n <= 823; ++n) cv(n, 0);
  }
  // The dialog of group g as the feature page opens it (a group feature of that group).
  frm_SM_Gruppe& open(Integer g) {
    // Update_Features is cleared first, so a test can see whether closing the dialog sets it
    // again.
    w->Update_Features = false;
    // A type-13 feature at the group's CV from Get_SM_CV(g), with g as its group.
    w->hooks.Show_SM_Gruppe(add_feature(13, Get_SM_CV(g), g), 2000, 2000);
    return activated(c->Frm_SM_Gruppe);
  }
  void close(frm_SM_Gruppe& d) {
    d.close();
    settle();
  }
};

TEST_F(GroupDialogTest, ShowsAGroupWithoutMKeyAndWritesNothingUnchanged) {
  load_groups();
  // Group 0: key code 29 shows as F0, and 255 in CV 431 ticks the cancel-dimming box, which
  // disables every M-key control.
  cv(430, 29); cv(431, 255); cv(432, 14); cv(433, 0); cv(434, 15); cv(435, 0);
  Set_Modified(false);
  frm_SM_Gruppe& d = open(0);
  EXPECT_EQ(d.windowTitle(), "Korva Mapping Gruppe");
  EXPECT_TRUE(w->SMOptionsOpen);
  SM_Group_Row& r = *d.Row;
  EXPECT_EQ(ui::caption(r.Frame_SM), "Gruppe1");
  EXPECT_EQ(r.combo_FTaste->currentText(), "F0");
  EXPECT_TRUE(r.chk_Dimmen_aufheben->isChecked());
  for (QWidget* m : {static_cast<QWidget*>(r.combo_MTaste), static_cast<QWidget*>(r.chk_nur_mit_M),
                     static_cast<QWidget*>(r.M_aus_Vw), static_cast<QWidget*>(r.M_aus_Rw),
                     static_cast<QWidget*>(r.Pwm_Gruppe[3])})
    EXPECT_FALSE(m->isEnabled()) << m->objectName().toStdString();
  EXPECT_EQ(r.FA[0]->currentText(), "FA0f");
  EXPECT_EQ(r.FA[2]->currentText(), "FA0r");
  EXPECT_TRUE(r.chk_Zweitadresse->isHidden());
  // Unlike the editor's M list, the dialog's M list has 31 entries ending with MAN, and the dialog
  // has no function-name box.
  EXPECT_EQ(r.combo_MTaste->count(), 31) << "the dialog's M-key list ends with MAN";
  EXPECT_EQ(r.txt_funktion, nullptr);
  // Closing with nothing changed writes no CV, leaves the project unmodified and resets
  // SMOptionsOpen.
  close(d);
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_FALSE(w->Update_Features);
  EXPECT_FALSE(w->SMOptionsOpen);
}

TEST_F(GroupDialogTest, WritesItsGroupAndAllPwmGroupsWhenChanged) {
  load_groups();
  // 64 is the second-address flag of group 13, whose frame is captioned from 1 (Gruppe14); CV 509
  // holds level 12 in multiples of 8 plus 2.
  cv(800, 64 + 3);  // group 13: F3 with the second address
  cv(509, 8 * 12 + 2);
  frm_SM_Gruppe& d = open(13);
  EXPECT_EQ(ui::caption(d.Row->Frame_SM), "Gruppe14");
  choose(d.Row->combo_MTaste, 30);  // MAN as M key
  choose(d.Row->M_aus_Rw, 1);
  choose(d.Row->FA[3], 1);          // reverse 2: FA0f
  choose(d.Row->Pwm_Gruppe[3], 6);  // off
  d.PWM->txt_PWM[0]->selectAll();
  d.PWM->txt_PWM[0]->insert("40");
  // The dialog does not clamp what is typed, unlike the editor, which turns 40 into 31.
  EXPECT_EQ(d.PWM->txt_PWM[0]->text(), "40") << "the dialog leaves the box as typed";
  type_into(d.PWM->txt_PWM[1], "x");
  d.PWM->chk_inv_blinken[4]->click();
  EXPECT_TRUE(d.Geaendert());
  close(d);
  // The flag 64 in CV 800 survives the write.
  EXPECT_EQ(value(800), 67) << "the second address goes through";
  EXPECT_EQ(value(801), 32) << "MAN as M key is code 0";
  // CV 805 is 14 plus the PWM choice 6 scaled by 32.
  EXPECT_EQ(value(805), 14 + 6 * 32);
  // The 40 is not taken, so CV 508 keeps its level. The letter sets level 0 in CV 509, which keeps
  // only its low 2, and the blink box adds 4 to CV 512.
  EXPECT_EQ(value(508), 0) << "40 keeps the old level";
  EXPECT_EQ(value(509), 2) << "a letter sets level 0";
  EXPECT_EQ(value(512), 4);
  EXPECT_TRUE(w->Update_Features);
}

TEST_F(GroupDialogTest, CancelDimmingBoxWrites255AndClearingItRestoresTheMKey) {
  load_groups();
  // CV 443 holds M-key code 29 (F0) plus 128 for "only with M".
  cv(442, 5); cv(443, 29 + 128);  // group 2: F4 with M key F0, only with M
  frm_SM_Gruppe& d = open(2);
  d.Row->chk_Dimmen_aufheben->click();
  EXPECT_FALSE(d.Row->combo_MTaste->isEnabled());
  close(d);
  // Ticking cancel dimming writes 255 and disables the M list.
  EXPECT_EQ(value(443), 255);

  frm_SM_Gruppe& again = open(2);
  // Unticking enables the M list again at "-", and CV 443 is written as 0.
  again.Row->chk_Dimmen_aufheben->click();
  EXPECT_TRUE(again.Row->combo_MTaste->isEnabled());
  EXPECT_EQ(again.Row->combo_MTaste->currentText(), "-");
  close(again);
  EXPECT_EQ(value(443), 0);
}

TEST_F(GroupDialogTest, KeyCodesItsListsLackAreKeptAndTheMainWindowClosesIt) {
  load_groups();
  // Key code 31 and M code 30 have no list entries, so both lists show "?".
  cv(448, 31 + 128);  // group 3: key code 31, off
  cv(449, 30 + 64);   // M-key code 30
  frm_SM_Gruppe& d = open(3);
  EXPECT_EQ(d.Row->combo_FTaste->currentText(), "?");
  EXPECT_EQ(d.Row->combo_MTaste->currentText(), "?");
  choose(d.Row->FA[0], 4);
  // Activating the main window closes the dialog and writes the changed output to CV 450, while
  // the codes the lists cannot show stay as stored.
  QApplication::setActiveWindow(w.get());
  settle();
  EXPECT_FALSE(Is_Form_Loaded("frm_SM_Gruppe"));
  EXPECT_EQ(value(448), 31 + 128);
  EXPECT_EQ(value(449), 30 + 64);
  EXPECT_EQ(value(450), 2);

  frm_SM_Gruppe& other = open(3);
  choose(other.Row->combo_FTaste, 2);  // the user picks another key
  close(other);
  // Picking another key replaces the code with 1 and keeps the flag 128.
  EXPECT_EQ(value(448), 1 + 128);
}

}  // namespace
