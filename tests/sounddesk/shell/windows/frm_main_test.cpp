// sounddesk's main window: its load, and the loco-set menu and list that switch the current loco
// set.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

#include "common/ui/text_table.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace sounddesk;

// MainWindow fixture: the window w comes from MainWindowTest, and the tests drive the loco-set
// menu and combo list directly.
class MainWindow : public sdtest::MainWindowTest {
 protected:
  // Three loco sets, the menu rebuilt.
  void three_sets() {
    set(1).set_Name("Dampf A");
    set(101).set_Name("Diesel B");
    set(201).set_Name("CVs C");
    // The menu and list are rebuilt from the collection only here, so this call must follow the
    // set() calls.
    Update_Lokset_Menu();
  }
  QStringList combo_texts() {
    QStringList t;
    for (int i = 0; i < w->combo_Loks->count(); ++i) t << w->combo_Loks->itemText(i);
    return t;
  }
};

TEST_F(MainWindow, LoadsWithTheSystemSoundsAndNoLokset) {
  EXPECT_EQ(c().Samples[257].ART, 254);
  EXPECT_EQ(c().Samples[259].NAME, "200Hz.wav");
  EXPECT_EQ(project().Loksets.Count(), 0);
  EXPECT_EQ(c().AktLokset, nullptr);
  // With no loco set, the menu and the list each hold a single "---" placeholder.
  ASSERT_EQ(w->mnu_Loks().size(), 1u);
  EXPECT_EQ(w->mnu_Loks()[0]->text(), "---");
  EXPECT_EQ(combo_texts(), QStringList{"---"});
  EXPECT_EQ(w->findChild<QComboBox*>("combo_Loks"), w->combo_Loks);
  EXPECT_EQ(w->findChild<QMenu*>("mnu_Lok")->title().toStdString(), Txt(416));
  // The client area is the six-page tab control, each page reachable for the area that fills it.
  ASSERT_EQ(w->SSTab1->count(), 6);
  EXPECT_EQ(w->SSTab1->tabText(4), "CV Einstellungen");
  // Tab_Page maps an area to its tab page; Tab_CVs is page 4 and Tab_Ext_Program is the page named
  // SSTab1_Page5.
  EXPECT_EQ(w->Tab_Page(Frm_Main::Tab_CVs), w->SSTab1->widget(4));
  EXPECT_EQ(w->Tab_Page(Frm_Main::Tab_Ext_Program)->objectName(), "SSTab1_Page5");
}

TEST_F(MainWindow, MenuEntrySwitchesTheLoksetAndChecksIt) {
  three_sets();
  EXPECT_EQ(combo_texts(), (QStringList{"Dampf A", "Diesel B", "CVs C"}));
  // Building the list selects nothing; the index stays -1 until an entry is chosen.
  EXPECT_EQ(w->combo_Loks->currentIndex(), -1);
  int redraws = 0, funcs = 0;
  c().Hooks.Redraw_CV_List = [&] { ++redraws; };
  c().Hooks.Update_Func = [&] { ++funcs; };
  w->mnu_Loks()[1]->trigger();
  EXPECT_EQ(c().AktLokset->Setnummer, 101);
  EXPECT_FALSE(w->mnu_Loks()[0]->isChecked());
  EXPECT_TRUE(w->mnu_Loks()[1]->isChecked());
  EXPECT_EQ(w->combo_Loks->currentIndex(), 1);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(funcs, 1);
  // After the switch, Event_Lock is back at 0, so the switch raises and lowers it in balance.
  EXPECT_EQ(c().Event_Lock, 0);
}

TEST_F(MainWindow, ListEntrySwitchesTheLokset) {
  three_sets();
  c().opt_alle_cvs_Value = 2;
  w->combo_Loks->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user pick would
  // send it.
  emit w->combo_Loks->activated(2);
  EXPECT_EQ(c().AktLokset->Setnummer, 201);
  EXPECT_TRUE(w->mnu_Loks()[2]->isChecked());
  EXPECT_FALSE(c().chk_Lokspez_Visible);
  // Switching to CV set 201 hides chk_Lokspez and resets opt_alle_cvs_Value from 2 to 0.
  EXPECT_EQ(c().opt_alle_cvs_Value, 0);
}

TEST_F(MainWindow, ClicksWhileLockedDoNothing) {
  three_sets();
  w->mnu_Loks()[0]->trigger();
  {
    // While the lock object lives, the menu trigger is ignored, and nothing is replayed after it
    // goes out of scope.
    Event_Lock_Raised lock;
    w->mnu_Loks()[2]->trigger();
  }
  EXPECT_EQ(c().AktLokset->Setnummer, 1);
  EXPECT_TRUE(w->mnu_Loks()[0]->isChecked());
  EXPECT_FALSE(w->mnu_Loks()[2]->isChecked());
}

TEST_F(MainWindow, ManagerWindowFollowsOnlyWhileOpen) {
  three_sets();
  int follows = 0;
  // The hook is counted only for the second trigger, the one made after frm_Loks_open is set.
  c().Hooks.Select_Listitem_by_Setnummer_extern = [&] { ++follows; };
  w->mnu_Loks()[0]->trigger();
  c().frm_Loks_open = true;
  w->mnu_Loks()[1]->trigger();
  EXPECT_EQ(follows, 1);
}

TEST_F(MainWindow, MenuShrinksWithTheLoksets) {
  three_sets();
  ASSERT_EQ(w->mnu_Loks().size(), 3u);
  project().Loksets.Remove_Setnummer(101);
  Update_Lokset_Menu();
  // Removing 101 and rebuilding drops the entry from the menu and the list, keeping the order of
  // the rest.
  EXPECT_EQ(w->mnu_Loks().size(), 2u);
  EXPECT_EQ(combo_texts(), (QStringList{"Dampf A", "CVs C"}));
}

TEST_F(MainWindow, FirstLoksetOfANewProjectAsksItsTypeInTheDialog) {
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) {
    // The dialog option opt_typ(1) picks a diesel project.
    auto* opt = d->findChild<QRadioButton*>("opt_typ(1)");
    ASSERT_NE(opt, nullptr);
    opt->setChecked(true);
    testenv::ModalDriver::press(d, "com_ok");
  });
  Create_First_Lokset();
  ASSERT_EQ(project().Loksets.Count(), 1);
  // Item is 1-based; the first diesel set number is 101, its name is Txt(376) + " 101", and its
  // sound set DiSets[0] is marked used with -1.
  EXPECT_EQ(project().Loksets.Item(1)->Setnummer, 101);
  EXPECT_EQ(project().Loksets.Item(1)->Name(), Txt(376) + " 101");
  EXPECT_EQ(c().DiSets[0].used, -1);
  EXPECT_EQ(c().Projekttyp, 1);
}

}  // namespace
