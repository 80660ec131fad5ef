// sounddesk's loco-set manager: opened from the loco-set menu and the button beside the loco-set
// list, the list following the current loco set, in-place renumbering within a kind's range,
// adding (with the copy question), deleting and the sound-set list.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sd_loks_test {

using namespace sounddesk;

class SdLoksWindow : public sdtest::MainWindowTest {
 protected:
  // Steam loco 3 on steam set 0, diesel loco 101 on diesel set 1, CV set 201; loco 3 current.
  void three_sets() {
    c().DSets[0].used = -1;
    c().DSets[0].NAME = "Dampf-Set";
    c().DiSets[1].used = -1;
    c().DiSets[1].NAME = "Diesel-Set";
    set(3).set_Name("Dampf A");
    set(3).set_Soundablauftyp(1);
    set(101).set_Name("Diesel B");
    set(101).set_Soundablauftyp(2);
    set(101).set_Soundablaufindex(1);
    set(201).set_Name("CVs C");
    Update_Lokset_Menu();
    w->mnu_Loks_Click(0);
  }
  frm_Loks& open() {
    w->findChild<QAction*>("mnu_Lok_uebersicht")->trigger();
    frm_Loks* f = Loks_Window();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  static QStringList rows(const frm_Loks& f, int col = 0) {
    QStringList out;
    for (int r = 0; r < f.lvw_loks->topLevelItemCount(); ++r) out << f.lvw_loks->topLevelItem(r)->text(col);
    return out;
  }
  static QStringList combo(const frm_Loks& f) {
    QStringList out;
    for (int i = 0; i < f.combo_soundablauf->count(); ++i) out << f.combo_soundablauf->itemText(i);
    return out;
  }
  void select(frm_Loks& f, int row) {
    f.lvw_loks->setCurrentItem(f.lvw_loks->topLevelItem(row - 1));
    f.lvw_loks_Click(row);
  }
};

TEST_F(SdLoksWindow, OpensOnceFromTheMenuAndTheButtonAndFollowsTheCurrentSet) {
  three_sets();
  frm_Loks& f = open();
  EXPECT_TRUE(c().frm_Loks_open);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle().toStdString(), Txt(366));
  EXPECT_EQ(f.lvw_loks->headerItem()->text(1).toStdString(), Txt(402));
  EXPECT_EQ(rows(f), (QStringList{"3", "101", "201"}));
  EXPECT_EQ(rows(f, 1), (QStringList{"Dampf A", "Diesel B", "CVs C"}));
  EXPECT_EQ(f.Get_Selected_Setnummer(), 3);
  EXPECT_FALSE(f.cmd_add_lokset[2]->isVisibleTo(&f));  // TQ line: no CV-set button

  auto* button = w->findChild<QPushButton*>("cmd_Loks");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), Txt(196));
  button->click();
  EXPECT_EQ(Loks_Window(), &f);

  // The main window's loco-set menu moves the selection along.
  w->mnu_Loks()[1]->trigger();
  EXPECT_EQ(f.Get_Selected_Setnummer(), 101);
  EXPECT_EQ(combo(f), QStringList{"Diesel-Set"});
  // A click in the list makes the row's loco set current.
  select(f, 3);
  EXPECT_EQ(c().AktLokset->Setnummer, 201);
  EXPECT_EQ(w->combo_Loks->currentIndex(), 2);

  // On the TR line a new project's redraw shows the button and selects the first row.
  load_table(true);
  c().Hooks.RedrawSets();
  EXPECT_TRUE(f.cmd_add_lokset[2]->isVisibleTo(&f));
  EXPECT_EQ(c().AktLokset->Setnummer, 3);

  // The window keeps its smallest size.
  f.resize(10, 10);
  EXPECT_GE(f.width(), twips::to_px(frm_Loks::kMinWidth));
  EXPECT_GE(f.height(), twips::to_px(frm_Loks::kMinHeight));

  f.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(c().frm_Loks_open);
  EXPECT_EQ(Loks_Window(), nullptr);
}

TEST_F(SdLoksWindow, SetNumberEditsKeepToTheKindsRange) {
  three_sets();
  set(5);
  Update_Lokset_Menu();
  frm_Loks& f = open();
  struct Case {
    Integer from;
    const char* typed;
    bool moved;
    Integer to;
  } cases[] = {
      {3, "40", false, 0},  {3, "5", false, 0},    {3, "7", true, 7},        {7, "3.6", true, 4},
      {101, "33", false, 0}, {101, "132", true, 132}, {201, "0", true, 0},   {0, "150", true, 150},
      {150, "20", false, 0}, {150, "120", false, 0}, {150, "99999", false, 0}, {150, "x", true, 0},
  };
  for (const Case& k : cases) {
    Set_Modified(false);
    const int row = f.lvw_loks->indexOfTopLevelItem(
                        f.lvw_loks->findItems(QString::number(k.from), Qt::MatchExactly, 0).value(0)) +
                    1;
    ASSERT_GT(row, 0) << k.typed;
    f.objLabelEdit_TextChanged(0, static_cast<Integer>(row), std::to_string(k.from), k.typed);
    EXPECT_EQ(project().Loksets.Exists_Lokset(k.from), !k.moved) << k.from << " -> " << k.typed;
    if (k.moved) { EXPECT_TRUE(project().Loksets.Exists_Lokset(k.to)) << k.typed; }
    EXPECT_TRUE(c().Project_Modified) << k.typed;
    // The list shows the collection in its order, refused or not.
    QStringList numbers;
    for (const auto& s : project().Loksets) numbers << QString::number(s->Setnummer);
    EXPECT_EQ(rows(f), numbers) << k.typed;
    EXPECT_EQ(static_cast<int>(c().mnu_Loks.size()), numbers.size()) << k.typed;
  }
  // A name edit shows in the row and in the menus.
  f.objLabelEdit_TextChanged(1, 1, "CVs C", "Neuer Name");
  EXPECT_EQ(f.lvw_loks->topLevelItem(0)->text(1), "Neuer Name");
  EXPECT_EQ(w->combo_Loks->itemText(0), "Neuer Name");
}

TEST_F(SdLoksWindow, AddingCreatesOnTheFirstFreeSetOrCopiesTheSelectedLoco) {
  three_sets();
  frm_Loks& f = open();
  // A diesel loco added while the steam loco is selected: no question, the first free diesel set,
  // and the main window's loco-set list shows it.
  f.cmd_add_lokset_Click(1);
  ASSERT_TRUE(project().Loksets.Exists_Lokset(102));
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_EQ(set(102).Soundablaufindex(), 0);
  EXPECT_NE(c().DiSets[0].used, 0);
  EXPECT_EQ(w->combo_Loks->itemText(w->combo_Loks->currentIndex()).toStdString(), Txt(376) + " 102");

  select(f, 2);  // the diesel loco: adding a steam loco asks nothing
  c().DSets[1].used = 0;
  f.cmd_add_lokset_Click(0);
  ASSERT_TRUE(project().Loksets.Exists_Lokset(1));
  EXPECT_EQ(set(1).Name(), Txt(375) + " 1");
  EXPECT_EQ(set(1).Soundablauftyp(), 1);
  EXPECT_EQ(set(1).Soundablaufindex(), 1);
  EXPECT_NE(c().DSets[1].used, 0);
  EXPECT_EQ(c().AktLokset->Setnummer, 1);
  EXPECT_EQ(f.Get_Selected_Setnummer(), 1);
  EXPECT_TRUE(c().Project_Modified);

  // Steam loco 1 selected: the copy question, Yes copies name and sound set.
  dialogs().answer_message(ui::MsgResult::Yes);
  f.cmd_add_lokset_Click(0);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Kopie von Lok/Set " + Txt(375) + " 1 erstellen?");
  EXPECT_EQ(dialogs().records()[0].title, "Frage");
  EXPECT_EQ(set(2).Name(), Txt(375) + " 1_Copy");
  EXPECT_EQ(set(2).Soundablaufindex(), 2);

  // In English, No: a plain new loco.
  c().Sprache = 1;
  dialogs().answer_message(ui::MsgResult::No);
  f.cmd_add_lokset_Click(0);
  EXPECT_EQ(dialogs().records()[1].title, "Question");
  EXPECT_EQ(set(4).Name(), Txt(375) + " 4");

  // All diesel numbers used: nothing at all.
  for (Integer n = 102; n <= 132; ++n) set(n);
  Update_Lokset_Menu();
  const auto count = project().Loksets.Count();
  Set_Modified(false);
  f.cmd_add_lokset_Click(1);
  EXPECT_EQ(project().Loksets.Count(), count);
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(SdLoksWindow, DeleteAsksAndClearsTheSetsOfAKindNoLocoUsesAnyMore) {
  set(201);
  Update_Lokset_Menu();
  w->mnu_Loks_Click(0);
  frm_Loks& f = open();
  f.lvw_loks_KeyDown(Qt::Key_Delete);  // the only loco set: no question, nothing
  EXPECT_EQ(project().Loksets.Count(), 1);
  EXPECT_TRUE(dialogs().records().empty());

  project().Loksets.Remove_Setnummer(201);
  three_sets();
  c().DSets[4].used = -1;
  f.RedrawSets();
  select(f, 1);
  dialogs().answer_message(ui::MsgResult::No);
  f.lvw_loks_KeyDown(Qt::Key_Delete);
  EXPECT_EQ(dialogs().records().back().text, "Lokset 3 löschen?");
  EXPECT_EQ(dialogs().records().back().title, "Sicherheitsabfrage");
  EXPECT_TRUE(project().Loksets.Exists_Lokset(3));

  dialogs().answer_message(ui::MsgResult::Yes);
  f.lvw_loks_KeyDown(Qt::Key_Delete);
  EXPECT_FALSE(project().Loksets.Exists_Lokset(3));
  EXPECT_EQ(c().DSets[0].used, 0);
  EXPECT_EQ(c().DSets[4].used, 0);
  EXPECT_NE(c().DiSets[1].used, 0);
  EXPECT_EQ(rows(f), (QStringList{"101", "201"}));
  EXPECT_EQ(f.Get_Selected_Setnummer(), 101);
  EXPECT_EQ(c().AktLokset->Setnummer, 101);
}

TEST_F(SdLoksWindow, SoundSetListPicksAndRenamesTheSetOfTheSelectedLoco) {
  three_sets();
  c().DSets[2].used = -1;
  c().DSets[2].NAME = "Zweites Set";
  set(3).set_Soundablaufindex(2);
  Set_Modified(false);
  frm_Loks& f = open();
  EXPECT_EQ(combo(f), (QStringList{"Dampf-Set", "Zweites Set"}));
  EXPECT_EQ(f.combo_soundablauf->currentIndex(), 1);
  EXPECT_FALSE(c().Project_Modified);  // filling changes nothing

  int refreshes = 0;
  c().Hooks.refresh_sets = [&] { ++refreshes; };
  f.combo_soundablauf->setCurrentIndex(0);
  f.combo_soundablauf_Click();
  EXPECT_EQ(set(3).Soundablaufindex(), 0);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_GE(refreshes, 1);

  f.combo_soundablauf->lineEdit()->setText("Umbenannt");
  f.combo_soundablauf_Change();
  EXPECT_EQ(c().DSets[0].NAME, "Umbenannt");
  EXPECT_EQ(c().DSets[2].NAME, "Zweites Set");

  select(f, 3);
  EXPECT_EQ(combo(f), QStringList{"-"});
  EXPECT_EQ(f.combo_soundablauf->currentIndex(), 0);
}

TEST_F(SdLoksWindow, BecomingActiveAgainFocusesTheList) {
  three_sets();
  frm_Loks& f = open();
  const auto activate = [](QWidget& win) {
    win.show();
    win.activateWindow();
    return QTest::qWaitForWindowActive(&win);
  };
  ASSERT_TRUE(activate(f));
  f.cmd_add_lokset[0]->setFocus();
  ASSERT_EQ(f.focusWidget(), f.cmd_add_lokset[0]);
  QWidget other;
  ASSERT_TRUE(activate(other));
  ASSERT_TRUE(activate(f));
  EXPECT_EQ(f.focusWidget(), f.lvw_loks);
}

}  // namespace sd_loks_test
