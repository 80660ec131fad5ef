/*
 * Exercises main_layout's pure layout functions, which compute control rectangles in twips from
 * page sizes without creating any widget. Each Resize_* call fills a plain page struct of Rect
 * fields, flags and optional widths that the tests then compare. The CV page also keeps a memory
 * struct of the last size, so a later call can re-lay only the dimension that changed. Most cases
 * sit exactly on the boundary where a scroll bar appears or a size is clamped.
 */
#include "cvdesk/shell/main_layout.h"

#include <gtest/gtest.h>

// A named namespace keeps the using-directive out of the files compiled after this one in a batch.
namespace main_layout_cases {

using namespace main_layout;

// Width is clamped to the range 14670 to 35685 and height is capped at 21900. In these cases,
// heights 10300 and 10334 become 10700 while 10335 stays.
TEST(MainLayout, OuterSizeLimits) {
  struct Case { Single w, h, w_out, h_out; };
  for (const Case& c : {Case{14000, 10400, 14670, 10400}, Case{36000, 10300, 35685, 10700},
                        Case{20000, 22000, 20000, 21900}, Case{14670, 10335, 14670, 10335},
                        Case{35685, 10334, 35685, 10700}, Case{20000, 21900, 20000, 21900}}) {
    const Size s = Limit_Outer_Size({c.w, c.h});
    EXPECT_EQ(s, (Size{c.w_out, c.h_out})) << c.w << " x " << c.h;
  }
}

TEST(MainLayout, CvPageLaysOutOnlyTheDimensionThatChanged) {
  CV_Page p;
  CV_Page_Memory m;
  Resize_CV_Tab(p, m, 20000, 12000, 3);
  // X = 43 % of 20000 = 8600.
  EXPECT_EQ(p.Frame_CV_Wert.Left, 8600);
  EXPECT_EQ(p.Frame_CV_detail.Left, 8600);
  EXPECT_EQ(p.Frame_CV_info.Left, 8600);
  EXPECT_EQ(p.Frame_CV_Ansicht.Left, 11400);
  EXPECT_EQ(p.Frame_Adresse.Left, 13920);
  EXPECT_EQ(p.lvw_cvs.Width, 8140);
  EXPECT_EQ(p.Info_Column_Width, 6465);
  EXPECT_EQ(p.Frame_CV_detail.Width, 11100);
  EXPECT_EQ(p.Frame_CV_info.Width, 11100);
  EXPECT_EQ(p.txt_Hilfe.Width, 10800);
  for (const Rect& r : p.lab_bit_info) EXPECT_EQ(r.Width, 9900);
  EXPECT_EQ(p.lvw_cvs.Height, 10650);
  EXPECT_EQ(m.Width, 20000);
  EXPECT_EQ(m.Height, 12000);

  // Height only: the list height and nothing else.
  CV_Page before = p;
  // The optional column width is cleared on both structs so that the comparison ignores it and the
  // next call is seen to leave it empty.
  before.Info_Column_Width.reset();
  p.Info_Column_Width.reset();
  Resize_CV_Tab(p, m, 20000, 13000, 3);
  // A height change of 1000 only adds 1000 to the list height, which goes from 10650 to 11650.
  before.lvw_cvs.Height = 11650;
  EXPECT_TRUE(p.lvw_cvs == before.lvw_cvs && p.Frame_CV_detail == before.Frame_CV_detail &&
              p.lab_bit_info == before.lab_bit_info && p.txt_Hilfe == before.txt_Hilfe);
  EXPECT_FALSE(p.Info_Column_Width);

  // Width only, on a list of two columns: no column width, the height stays.
  Resize_CV_Tab(p, m, 19999.6f, 13000, 2);
  EXPECT_EQ(p.lvw_cvs.Height, 11650);
  EXPECT_FALSE(p.Info_Column_Width);
  EXPECT_EQ(p.Frame_CV_Wert.Left, 8600);  // 43 % of 19999.6 is 8599.83, whole 8600
}

TEST(MainLayout, KeysPageShowsItsScrollBarUpToExactly10700) {
  struct Case { Single ch; bool bar; Single pic_w; };
  // Picture3.Height = CH - 600 - 800.
  for (const Case& c : {Case{12100, true, 14000 - 260 - 600}, Case{12101, false, 14000 - 260 - 460}}) {
    main_layout::Keys_Page p;
    Resize_Keys_Tab(p, 14000, c.ch);
    EXPECT_EQ(p.VScroll3_Visible, c.bar) << c.ch;
    EXPECT_EQ(p.Frame5.Height, c.ch - 600);
    EXPECT_EQ(p.Frame5.Width, 13740);
    EXPECT_EQ(p.VScroll3.Height, p.Picture3.Height);
    EXPECT_EQ(p.Picture3.Width, c.pic_w);
    EXPECT_EQ(p.Tast_Info_Width, c.pic_w - 8055);
    // When the bar is hidden it is parked at 13800, and when it is shown it overlaps the picture's
    // right edge by 50.
    EXPECT_EQ(p.VScroll3.Left, c.bar ? 240 + c.pic_w - 50 : 13800);
  }
}

TEST(MainLayout, FeaturesPageScrollBarBy12735) {
  Mapping_Page p;
  // Outer width 16000 gives 23/32, that is 11500, for the outer picture, minus 255 while the bar
  // shows.
  Resize_Mapping_Tab(p, 16000, 11000, 12735);
  EXPECT_TRUE(p.VScroll2_Visible);
  EXPECT_FALSE(p.VScroll2_Reset);
  EXPECT_EQ(p.pic_func_aussen.Height, 10240);
  EXPECT_EQ(p.pic_func_aussen.Width, 11500 - 255);  // 23/32 of 16000 = 11500
  EXPECT_EQ(p.VScroll2.Height, 10240);
  EXPECT_EQ(p.VScroll2.Left, 200 + 11245 - 50);
  EXPECT_EQ(p.Frame_Unused.Left, 200 + 11500 + 80);
  EXPECT_EQ(p.Frame_Unused.Width, 16000 - 11500 - 480);
  EXPECT_EQ(p.Frame_Unused.Height, 10280);

  // One twip more in both arguments hides the bar and sets the reset flag, so the picture takes
  // its full 11500.
  Resize_Mapping_Tab(p, 16000, 11001, 12736);
  EXPECT_FALSE(p.VScroll2_Visible);
  EXPECT_TRUE(p.VScroll2_Reset);
  EXPECT_EQ(p.pic_func_aussen.Width, 11500);
}

TEST(MainLayout, SamplesPageMeasuresFromTheOuterSize) {
  for (bool bar : {false, true}) {
    main_layout::Samples_Page p;
    Resize_Samples_Grid(p, 20000, 12000);
    Resize_Samples_Rest(p, 20000, 12000, bar);
    EXPECT_EQ(p.MSFlexGrid1.Height, 9510);
    EXPECT_EQ(p.MSFlexGrid1.Width, 16060);
    // With the scroll bar, the name column loses 270 twips more than without it.
    EXPECT_EQ(p.Name_Column_Width, bar ? 16060 - 6160 : 16060 - 5890);
    EXPECT_EQ(p.cmd_add_sample.Top, 10335);
    EXPECT_EQ(p.lab_speicher.Top, 10455);
    EXPECT_EQ(p.lab_TQ_ok.Top, 10335);
    EXPECT_EQ(p.lab_TR_ok.Top, 10695);
    EXPECT_EQ(p.Frame_Events.Left, 16490);
    EXPECT_EQ(p.Frame_Loop_Zeiger.Left, 16490);
    EXPECT_EQ(p.Frame_Sound_FA.Left, 16490);
  }
  Scripts_Page s;
  // The scripts control gets a fixed height of 6495 and a width 400 less than the page.
  Resize_Scripts_Tab(s, 15000);
  EXPECT_EQ(s.UC_Scripte1, (Rect{240, 600, 14600, 6495}));
}

TEST(MainLayout, ThresholdsPageScrollsTheShownFrameOnly) {
  // Steam frame 1935 high at base top 1080: it fits from H = 1935 + 1080 + 180 = 3195 on.
  main_layout::Thresholds_Page p;
  p.FrameDampf.Top = 500;
  p.FrameDiesel.Top = 999;
  Resize_Thresholds_Tab(p, 3195, 1080, false);
  EXPECT_FALSE(p.VScr_Stufen_Visible);
  EXPECT_EQ(p.FrameDampf.Top, 1080);
  EXPECT_EQ(p.FrameDiesel.Top, 999);  // not shown: untouched

  p.FrameDiesel.Height = 9000;  // only the shown frame decides
  p.FrameDampf.Top = 700;
  // One twip short of the fit shows the bar and leaves the frame's top where it was. The bar
  // starts 80 below the base top and is 1360 shorter than the page.
  Resize_Thresholds_Tab(p, 3194, 1080, false);
  EXPECT_TRUE(p.VScr_Stufen_Visible);
  EXPECT_EQ(p.FrameDampf.Top, 700);
  EXPECT_EQ(p.VScr_Stufen, (Rect{480 + 13455, 1160, 255, 3194 - 1360}));

  // With the last argument true, the bar's left edge moves to 480 + 11655.
  Resize_Thresholds_Tab(p, 5000, 720, true);
  EXPECT_TRUE(p.VScr_Stufen_Visible);
  EXPECT_EQ(p.VScr_Stufen.Left, 480 + 11655);
  EXPECT_EQ(p.VScr_Stufen.Top, 800);
}

}  // namespace main_layout_cases
