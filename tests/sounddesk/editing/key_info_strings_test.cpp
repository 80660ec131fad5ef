// The information line of each function key: one string per key as a pure function of the CVs,
// the key table, the output names, the scripts and the texts, with the input-mapping merge.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "sounddesk/editing/key_info_strings.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"

namespace sound_pages_test {
namespace {

class KeyInfoStrings : public SoundPagesTest {
 protected:
  std::array<std::string, 29> boxes() {
    Lade_Tasten_Tabelle(true);
    return sounddesk::Key_Info_Strings();
  }
  // A script whose states query the given key codes minus one.
  void script(const std::string& name, std::initializer_list<Long> queries) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name(name);
    s.set_State_Count(static_cast<Long>(queries.size()) + 1);
    Long n = 1;
    for (Long q : queries) {
      s.ScriptState(n).set_Command(4);
      s.ScriptState(n).set_Parameter(0, q);
      ++n;
    }
  }
  // The worked example around F3.
  void f3_example() {
    cv(312, 3);
    cv(124, 16);
    cv(61, 1);
    cv(37, 4);                 // F3 switches output 2 (FA1) ...
    cv(Get_Effekt_CV(2), 1);  // ... forward only
    project().set_FA_Text(2, "Stirnlicht");
    script("Glocke", {7, 7, 2, 2});
  }
};

TEST_F(KeyInfoStrings, WorkedExampleOfF3InGermanAndEnglish) {
  f3_example();
  EXPECT_EQ(boxes()[3], "Entwässern ein/aus + Stirnlicht an FA1 bei Vw + Halbgeschwindigkeits-Taste (CV124 Bit4) + Glocke");
  c().Sprache = 1;
  EXPECT_EQ(boxes()[3], "Cylinder valves on/off + Stirnlicht an FA1 bei Vw + Half speed key (CV124 Bit4) + Glocke");
}

TEST_F(KeyInfoStrings, F0WithBothDirectionsAndDimmingUp) {
  cv(310, 0);
  cv(311, 29);
  cv(61, 1);
  cv(33, 1);  // F0 forward: output 0
  cv(34, 2);  // F0 reverse: output 1
  cv(430, 29);
  cv(431, 255);
  EXPECT_EQ(boxes()[0], "Fahrgeräusch ein/aus + User Sounds ein/aus + FA0v bei Vw + FA0r bei Rw Aufblenden");
}

TEST_F(KeyInfoStrings, KeyCvsNameTheirKeysAndNothingElse) {
  struct Case {
    long cv;
    int value;
    int key;           // the box that shows the entry, -1 none
    const char* text;  // the whole box
  };
  const Case cases[] = {
      {310, 0, 0, "Fahrgeräusch ein/aus"},
      {310, 255, -1, ""},
      {311, 0, -1, ""},
      {311, 29, 0, "User Sounds ein/aus"},
      {313, 105, 5, "Mute wenn ein"},
      {64, 70, 3, "Ditchlights ein"},
      {64, 31, -1, ""},
      {182, 100, 1, "Servo2-R"},
      {380, 4, 4, "Elektrische Bremse (CV380)"},
      {157, 9, 9, "MAN-Taste (CV157)"},
      {107, 32 + 6, 6, "Lichtunterdrückung FS1 (CV107)"},
      {119, 200, 6, "Fernlicht (CV119)"},
      {120, 5, 7, "Abblendlicht (CV120)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cv) + " = " + std::to_string(k.value));
    cv(310, 255);  // the table's 0 would name F0
    cv(k.cv, k.value);
    const auto b = boxes();
    for (int i = 0; i <= 28; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)], i == k.key ? k.text : "") << "F" << i;
    cv(k.cv, k.cv == 310 ? 255 : 0);
  }
}

TEST_F(KeyInfoStrings, TwoKeyServoCodesAndKeyRuns) {
  cv(310, 255);
  cv(182, 112);
  cv(345, 5);
  cv(835, 3);
  cv(339, 10);
  cv(340, 33);
  const auto b = boxes();
  EXPECT_EQ(b[3], "Servo2-L");
  EXPECT_EQ(b[6], "Set + 2 + Servo2-R");
  EXPECT_EQ(b[5], "Set + 1");
  EXPECT_EQ(b[7], "Set + 3");
  EXPECT_EQ(b[8], "");
  EXPECT_EQ(b[10], "Minimale-Diesel-Stufe-Taste (CV339) F1");
  EXPECT_EQ(b[12], "Minimale-Diesel-Stufe-Taste (CV339) F3");
  EXPECT_EQ(b[13], "");
}

TEST_F(KeyInfoStrings, OnlyDimmingUpKeepsItsBlankAndScriptsAreNamedOnceInOrder) {
  cv(310, 255);
  cv(436, 4);  // group 1 on F4, dimming up
  cv(437, 255);
  script("Zwei", {3, 3, 3});
  script("Drei", {3});
  const auto b = boxes();
  EXPECT_EQ(b[4], "Zwei + Drei Aufblenden");
  cv(436, 9);
  EXPECT_EQ(boxes()[9], " Aufblenden");
}

TEST_F(KeyInfoStrings, InputMappingMergesIntoLowerBoxesAndLosesHigherOnes) {
  cv(310, 255);
  cv(312, 3);
  cv(313, 5);
  cv(405, 3);  // key 5 acts as F3
  auto b = boxes();
  EXPECT_EQ(b[3], "Entwässern ein/aus + Mute wenn aus");
  EXPECT_EQ(b[5], "");
  cv(405, 0);
  cv(403, 5);  // key 3 acts as F5: emptied again when key 5's turn comes
  b = boxes();
  EXPECT_EQ(b[3], "");
  EXPECT_EQ(b[5], "Mute wenn aus");
  cv(403, 95);  // names no key: its entries go nowhere, the rest completes
  b = boxes();
  EXPECT_EQ(b[3], "");
  EXPECT_EQ(b[5], "Mute wenn aus");
}

TEST_F(KeyInfoStrings, UpdateFuncWritesTextAndToolTipAndNeedsALokset) {
  f3_example();
  w->Update_Func();
  auto* box = el<QLineEdit>("txt_Tast_Info", 3);
  EXPECT_EQ(box->text().toStdString(), boxes()[3]);
  EXPECT_EQ(box->toolTip(), box->text());
  EXPECT_EQ(c().Event_Lock, 0);
  const QString shown = box->text();
  c().AktLokset.reset();
  cv(312, 4);
  c().Event_Lock = 2;
  w->Update_Func();
  EXPECT_EQ(c().Event_Lock, 2);
  EXPECT_EQ(box->text(), shown) << "without a loco set nothing changes";
  c().Event_Lock = 0;
}

TEST_F(KeyInfoStrings, DoubleClickOpensTheKeyDialogThenRefreshes) {
  Integer opened = -1;
  c().Hooks.frm_change_tasten = [&](Integer key) {
    opened = key;
    cv(312, 7);  // what the dialog changed
  };
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(el<QLineEdit>("txt_Tast_Info", 7), &dbl);
  EXPECT_EQ(opened, 7);
  EXPECT_EQ(el<QLineEdit>("txt_Tast_Info", 7)->text().toStdString(), "Entwässern ein/aus");
}

}  // namespace
}  // namespace sound_pages_test
