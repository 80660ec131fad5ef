// The info texts of the function-sound rows: which CVs, outputs, scripts and mapping groups put
// what on which key, in the current language.
#include <gtest/gtest.h>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "cvdesk/sound/key_info.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

// Fixture for the key info texts. SetUp zeroes every CV, so a test starts with F0 holding only
// text 26.
class KeyInfoTest : public SoundPagesTest {
 protected:
  void SetUp() override {
    SoundPagesTest::SetUp();
    open_pages();
    for (const auto& cv : Akt_Project().CVC) cv->set_Wert(0);
  }
  // The text of key n's row (F0 is row 19).
  static std::string key(int n) {
    Lade_Tasten_Tabelle();
    return key_info::Key_Info_Texts()[static_cast<std::size_t>(key_info::Row_Of_Function(static_cast<Integer>(n)))];
  }
  // The keys whose rows hold text, each with its text.
  static std::map<int, std::string> shown() {
    Lade_Tasten_Tabelle();
    const auto rows = key_info::Key_Info_Texts();
    std::map<int, std::string> out;
    for (int n = 0; n <= 28; ++n) {
      const auto& t = rows[static_cast<std::size_t>(key_info::Row_Of_Function(static_cast<Integer>(n)))];
      if (!t.empty()) out[n] = t;
    }
    return out;
  }
  // State 0 gets command 1, and each query gets one state with command 4 and the query value as
  // parameter 0, so the state count is queries + 1.
  static void add_key_script(const std::string& name, std::initializer_list<long> queries) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name(name);
    s.set_State_Count(static_cast<Long>(queries.size()) + 1);
    Long i = 0;
    s.ScriptState(i++).set_Command(1);
    for (long q : queries) {
      s.ScriptState(i).set_Command(4);
      s.ScriptState(i++).set_Parameter(0, q);
    }
  }
};

// CV 311 = 29 adds text 27 to F0, joined by " + ".
TEST_F(KeyInfoTest, AllCvsZeroShowTheDriveSoundKeyOnF0Only) {
  EXPECT_EQ(shown(), (std::map<int, std::string>{{0, Txt(26)}}));
  put(311, 29);
  EXPECT_EQ(key(0), Txt(26) + " + " + Txt(27));
}

TEST_F(KeyInfoTest, SingleCvRules) {
  struct Case {
    std::vector<std::pair<Long, Integer>> cvs;
    std::map<int, std::string> expected;  // besides F0's text 26
  };
  const Case cases[] = {
      {{{313, 105}}, {{5, Txt(147)}}},
      {{{313, 5}}, {{5, Txt(146)}}},
      {{{345, 3}, {835, 4}}, {{3, "Set + 1"}, {4, "Set + 2"}, {5, "Set + 3"}, {6, "Set + 4"}}},
      {{{345, 3}, {835, 0}}, {{3, "Set + 1"}}},
      {{{339, 2}, {340, 0x21}}, {{2, Txt(149) + " F1"}, {3, Txt(149) + " F2"}, {4, Txt(149) + " F3"}}},
      {{{181, 103}}, {{3, "Servo1-L"}, {4, "Servo1-R"}}},
      {{{182, 113}}, {{4, "Servo2-L"}, {7, "Servo2-R"}}},
      {{{119, 200}}, {{6, "Fernlicht (CV119)"}}},
      {{{120, 5}}, {{7, "Abblendlicht (CV120)"}}},
      {{{124, 4 + 64}}, {{4, Txt(155) + " (CV124 Bit2)"}, {3, Txt(155) + " (CV124 Bit6)"}}},
      {{{107, 32 + 9}, {108, 9}}, {{9, Txt(151) + " (CV107) + " + Txt(152) + " (CV108)"}}},
      {{{308, 2}, {356, 2}}, {{2, Txt(180) + "-" + Txt(182) + " + Speed Lock " + Txt(182)}}},
      {{{396, 11}, {397, 12}}, {{11, "Vol- (CV396)"}, {12, "Vol+ (CV397)"}}},
  };
  // Every case starts from all CVs zeroed. F0 always begins with text 26, and a case's own F0 text
  // follows it after " + ". For example, 345 = 3 and 835 = 4 give "Set + 1" to "Set + 4" on F3 to
  // F6, while 835 = 0 leaves F3 alone.
  for (const auto& c : cases) {
    for (const auto& cv : Akt_Project().CVC) cv->set_Wert(0);
    for (const auto& [n, v] : c.cvs) put(n, v);
    auto expected = c.expected;
    expected[0] = expected.count(0) ? Txt(26) + " + " + expected[0] : Txt(26);
    EXPECT_EQ(shown(), expected) << "first CV " << c.cvs.front().first;
  }
}

TEST_F(KeyInfoTest, DitchLightTextIsGluedWithoutTheSeparator) {
  // The ditch-light text follows text 150 with no " + " between them.
  put(64, 0x50);
  put(309, 4);
  EXPECT_EQ(key(4), Txt(150) + Txt(162));
}

TEST_F(KeyInfoTest, SetSwitchingBeyondAByteStillComparesAsWholeNumbers) {
  // 20 + 250 passes 255, yet F20 to F28 all get set texts, "Set + 1" to "Set + 9".
  put(345, 20);
  put(835, 250);
  const auto texts = shown();
  EXPECT_EQ(texts.at(20), "Set + 1");
  for (int n = 21; n <= 28; ++n) EXPECT_EQ(texts.at(n), "Set + " + std::to_string(n - 19)) << n;
}

TEST_F(KeyInfoTest, AKeyThatInputMappingSendsNowhereAddsNothing) {
  put(313, 105);
  // Because the mapping gives 255 for key 5, text 147 from CV 313 appears in no row and F4 stays
  // empty.
  put(405, 100);  // names no function
  ASSERT_EQ(Get_Inmapp_Taste(5), 255);
  for (const auto& [n, text] : shown()) EXPECT_EQ(text.find(Txt(147)), std::string::npos) << n;
  EXPECT_EQ(key(4), "");
}

TEST_F(KeyInfoTest, KeysMappedToTheSameFunctionShareItsRow) {
  // CV 313 = 105 gives key 6 text 147, and input mapping sends key 6 to F5, so F5's row holds text
  // 147 with text 28 joined after it. F6 keeps no text.
  put(406, 5);  // input key 6 triggers F5
  put(313, 105);
  put(312, 6);
  EXPECT_EQ(key(5), Txt(147) + " + " + Txt(28));
  EXPECT_EQ(key(6), "");
}

TEST_F(KeyInfoTest, ScriptsAreNamedOncePerQueriedKey) {
  // The repeated query 28 names "Pfeife" once, on F0, and "Glocke" appears on F3 only. Just two
  // rows carry text.
  add_key_script("Pfeife", {28, 28});
  add_key_script("Glocke", {2, 40, 29});
  EXPECT_EQ(key(0), Txt(26) + " + Pfeife");
  EXPECT_EQ(key(3), "Glocke");
  EXPECT_EQ(shown().size(), 2u);
}

TEST_F(KeyInfoTest, FadingInGroupsGlueTheirTextOncePerGroup) {
  // Each group is a pair of CVs. Both groups on F0 with 255 glue " Aufblenden" once each, so it
  // appears twice. Group 2, with 8 and 3, adds nothing to F8.
  put(430, 29);  // group 0 on F0
  put(431, 255);
  put(436, 29);  // group 1 on F0
  put(437, 255);
  put(442, 8);   // group 2: no fade-in
  put(443, 3);
  EXPECT_EQ(key(0), Txt(26) + " Aufblenden Aufblenden");
  EXPECT_EQ(key(8), "");
}

TEST_F(KeyInfoTest, ThePageShowsTheTextAndTheSameTooltip) {
  put(313, 105);
  tab(1);
  // The text field of row 4 is F5's, and its tooltip repeats the text.
  auto* info = el<QLineEdit>("txt_Tast_Info", 4);  // row 4 is F5
  EXPECT_EQ(info->text().toStdString(), Txt(147));
  EXPECT_EQ(info->toolTip(), info->text());
}

}  // namespace
