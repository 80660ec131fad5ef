// sounddesk's main-window layout as a function of the window size in twips.
#include <gtest/gtest.h>

#include "sounddesk/shell/main_layout.h"

namespace {

using namespace sounddesk::main_layout;

TEST(SounddeskMainLayout, SizeSnapsIntoItsLimits) {
  struct Case {
    Size in, out;
  };
  for (const Case& k : {Case{{1000, 1000}, {13485, 10425}}, Case{{40000, 30000}, {35685, 20000}},
                        Case{{20000, 15000}, {20000, 15000}}, Case{{13485, 20000}, {13485, 20000}}}) {
    const Size s = Limit_Size(k.in);
    EXPECT_EQ(s.W, k.out.W);
    EXPECT_EQ(s.H, k.out.H);
  }
}

TEST(SounddeskMainLayout, CvPageFollowsTheSizeAndPassesOverMissingControls) {
  Controls c{{"SSTab1", {}}, {"lvw_cvs", {120, 960, 5895, 100}}, {"Frame_CV_detail", {6240, 1800, 10, 2400}},
             {"txt_Hilfe", {}}, {"txt_Bit_Info(3)", {960, 1020, 10, 240}}};
  Layout(c, 4, 20000, 15000);
  EXPECT_EQ(c["SSTab1"].Width, 19895);
  EXPECT_EQ(c["SSTab1"].Height, 14250);
  EXPECT_EQ(c["lvw_cvs"].Height, 12900);
  EXPECT_EQ(c["lvw_cvs"].Left, 120);
  EXPECT_EQ(c["Frame_CV_detail"].Width, 13395);
  EXPECT_EQ(c["txt_Hilfe"].Width, 13095);
  EXPECT_EQ(c["txt_Bit_Info(3)"].Width, 12295);
  EXPECT_EQ(c.count("Frame_CV_info"), 0u);
}

TEST(SounddeskMainLayout, SamplesPageAndFunctionPage) {
  Controls c{{"File1", {}}, {"List3", {}}, {"txt_dampfslots(15)", {}}, {"lab_ds", {}}, {"Combo_Decoder_Typ", {}},
             {"Picture1", {}}, {"HScroll1", {}}, {"txt_Tast_Info(0)", {0, 0, 77, 0}}};
  Layout(c, 0, 15000, 12000);
  EXPECT_EQ(c["File1"].Width, 4720);
  EXPECT_EQ(c["File1"].Height, 5280);  // down to the set editor's row
  EXPECT_EQ(c["List3"].Left, 5185);
  EXPECT_EQ(c["List3"].Width, 5200);
  EXPECT_EQ(c["txt_dampfslots(15)"].Left, 10610);
  EXPECT_EQ(c["txt_dampfslots(15)"].Width, 3920);
  EXPECT_EQ(c["lab_ds"].Left, 12290);
  EXPECT_EQ(c["Combo_Decoder_Typ"].Left, 11310);
  EXPECT_EQ(c["Combo_Decoder_Typ"].Top, 9735);
  EXPECT_EQ(c["HScroll1"].Width, c["Picture1"].Width);
  // Page 1's fields stay as they are while page 0 is shown.
  EXPECT_EQ(c["txt_Tast_Info(0)"].Width, 77);
  Layout(c, 1, 15000, 12000);
  EXPECT_EQ(c["txt_Tast_Info(0)"].Width, 4650);
}

// The file and sample lists end above the set editor's row; the set's picture ends before the
// slot column (at a wide window, where the column moves right).
TEST(SounddeskMainLayout, SamplesPageGrowsUpToTheSetRowAndTheSlotColumn) {
  Controls c{{"File1", {120, 2460, 0, 0}}, {"List3", {4680, 660, 0, 0}}, {"Picture1", {}}, {"HScroll1", {}}};
  Layout(c, 0, 18000, 12000);
  EXPECT_EQ(c["File1"].Top + c["File1"].Height, Set_Row_Top - 60);
  EXPECT_EQ(c["List3"].Top + c["List3"].Height, Set_Row_Top - 60);
  EXPECT_EQ(c["Picture1"].Width, 12370);  // the slot column starts at 12610
  EXPECT_EQ(c["HScroll1"].Width, 12370);
}

}  // namespace
