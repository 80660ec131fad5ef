// sounddesk's decoder line: which flash types switch the table, and what a switch does.
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "sounddesk/project/decoder_rules.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

// changed counts the calls made to the Decodertyp_Changed hook.
class DecoderLine : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    c().Hooks.Decodertyp_Changed = [this] { ++changed; };
  }
  cls_Decoder& decoder() { return project().CDecoder; }
  cls_CV_Wert& record(Long n) { return *project().CVW.Get_Obj(n); }
  int changed = 0;
};

// Flash type 3 loads the TR table, in which CV 301 exists, and type 2 leaves it again; each of the
// two calls fires the hook.
TEST_F(DecoderLine, FlashTypesSelectTheTable) {
  decoder().set_Flashtyp(3);
  EXPECT_TRUE(decoder().TRDecoder_Aktiv());
  EXPECT_TRUE(project().CVC.CVExists("301"));
  decoder().set_Flashtyp(2);
  EXPECT_FALSE(decoder().TRDecoder_Aktiv());
  EXPECT_FALSE(project().CVC.CVExists("301"));
  EXPECT_EQ(decoder().Flashtyp(), 2);
  EXPECT_EQ(changed, 2);
}

// Type 4 is stored but changes neither the table nor the modified flag. Across both calls the hook
// fires only once.
TEST_F(DecoderLine, OtherFlashTypesAreOnlyStored) {
  decoder().set_Flashtyp(1);
  c().Project_Modified = false;
  const Long cvs = project().CVC.Count();
  decoder().set_Flashtyp(4);
  EXPECT_EQ(decoder().Flashtyp(), 4);
  EXPECT_FALSE(decoder().TRDecoder_Aktiv());
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(project().CVC.Count(), cvs);
}

// Going from 1 to 2 stays on the same line, so the CV objects are kept and only the help texts are
// read again. The project is marked modified, and set 2 stays current.
TEST_F(DecoderLine, TheLineInUseReadsOnlyTheHelpTextsAgain) {
  decoder().set_Flashtyp(1);
  set(1);
  set(2);
  make_current(2);
  auto table_cv = project().CVC.Item("300");
  table_cv->SetHelp(0, "");
  c().Project_Modified = false;
  decoder().set_Flashtyp(2);
  EXPECT_EQ(project().CVC.Item("300"), table_cv);  // the definitions were not read again
  EXPECT_EQ(table_cv->GetHelp(0), "Hilfe 300");
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(c().AktLokset->Setnummer, 2);
}

// The switch to TR copies set 1's F20 sample, F28 volume and F25 loop flag into the other sets,
// including CV set 201, but not its F3. The current set stays 3.
TEST_F(DecoderLine, TqToTrCopiesTheUpperKeysOfTheFirstLokset) {
  decoder().set_Flashtyp(1);
  for (Integer n = 1; n <= 5; ++n) add_sample(n, 1, n);
  auto& first = set(1);
  first.FTasten.set_Sample(20, 4);
  first.FTasten.set_Volume(28, 3);
  first.FTasten.set_LoopFlag(25, 1);
  first.FTasten.set_Sample(3, 5);
  auto& third = set(3);
  auto& cvset = set(201);
  make_current(3);
  decoder().set_Flashtyp(3);
  EXPECT_EQ(third.FTasten.Sample(20), 4);
  EXPECT_EQ(third.FTasten.Volume(28), 3);
  EXPECT_EQ(third.FTasten.LoopFlag(25), 1);
  EXPECT_EQ(third.FTasten.Sample(3), 0);
  EXPECT_EQ(cvset.FTasten.Sample(20), 4);
  EXPECT_EQ(c().AktLokset->Setnummer, 3);
}

// Every listed flag is cleared except CV 59's.
TEST_F(DecoderLine, TqToTrClearsTheListedFlags) {
  decoder().set_Flashtyp(1);
  set(1);
  make_current(1);
  auto& cvs = project().CVC;
  for (Long n : {56L, 59L, 111L, 134L, 147L, 153L}) cvs.Active(n, true);
  cvs.set_Wert(59, 7);
  decoder().set_Flashtyp(3);
  EXPECT_FALSE(record(56).Aktiv);
  EXPECT_TRUE(record(59).Aktiv);  // 7 is neither 0 nor 5
  EXPECT_FALSE(record(111).Aktiv);
  EXPECT_FALSE(record(134).Aktiv);
  EXPECT_FALSE(record(147).Aktiv);
  EXPECT_FALSE(record(153).Aktiv);
}

// CV 300's loco-specific value is taken from the first loco set; set 1 has none for it, so it
// reads 0. CV 301 gets 9, and CV 270 stays loco-specific. Set 2 stays current.
TEST_F(DecoderLine, TrToTqTakesLoksetSpecificValuesBackFromTheFirstLokset) {
  decoder().set_Flashtyp(3);
  set(1).set_CVWert(301, 9);
  set(2);
  make_current(2);
  record(300).Lokspez = true;
  record(300).Aktiv = true;
  record(300).Wert = 77;
  record(301).Lokspez = true;
  record(301).Aktiv = true;
  record(270).Lokspez = true;
  record(270).Aktiv = true;
  decoder().set_Flashtyp(1);
  EXPECT_EQ(record(300).Wert, 0);  // the first loco set holds none
  EXPECT_FALSE(record(300).Lokspez);
  EXPECT_EQ(record(301).Wert, 9);
  EXPECT_TRUE(record(270).Lokspez);  // loco-specific on TQ too
  EXPECT_EQ(c().AktLokset->Setnummer, 2);
}

TEST_F(DecoderLine, TrToTqWithoutLoksetsReadsZero) {
  decoder().set_Flashtyp(3);
  record(300).Lokspez = true;
  record(300).Aktiv = true;
  record(300).Wert = 77;
  decoder().set_Flashtyp(1);
  EXPECT_EQ(record(300).Wert, 0);
  EXPECT_FALSE(record(300).Lokspez);
  EXPECT_EQ(c().AktLokset, nullptr);
}

// A table file that can't be read is reported in a message naming its path. The definitions are
// marked incomplete, and the hook still fires once.
TEST_F(DecoderLine, AnUnreadableTableIsReportedAndStaysIncomplete) {
  c().TR_CVs_Path = tmp() + "missing.csv";
  std::string shown;
  dialogs().answer_message(ui::MsgResult::OK);
  decoder().set_Flashtyp(3);
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_NE(dialogs().records().back().text.find("missing.csv"), std::string::npos);
  EXPECT_FALSE(decoder().Definitions_Complete());
  EXPECT_EQ(changed, 1);
}

// With the small tables, only CV 300 differs, and the comparison fills no CVs into CVC.
TEST_F(DecoderLine, CompareDefaultValuesNamesTheDifferingCvs) {
  EXPECT_EQ(Compare_Default_Values(), std::vector<Long>{300});
  EXPECT_EQ(project().CVC.Count(), 0);
}

}  // namespace
