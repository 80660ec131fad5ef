/*
 * Computes the main window's layout in twips as plain arithmetic on the page structs.
 * Limit_Outer_Size clamps the outer size, and each Resize_ function sets one tab page's
 * rectangles, widths and visibility flags from the window, client or tab size. The samples page
 * takes two calls, grid first, because the rest needs to know whether the resized grid shows a
 * scroll bar.
 */
#include "cvdesk/shell/main_layout.h"

#include <cmath>

namespace main_layout {

// std::nearbyint rounds in the current rounding mode, which by default takes halves to the even
// number: 2.5 gives 2.
Long Whole(double twips) { return static_cast<Long>(std::nearbyint(twips)); }

Size Limit_Outer_Size(Size outer) {
  if (outer.Width < kMinOuterWidth) outer.Width = kMinOuterWidth;
  if (outer.Width > kMaxOuterWidth) outer.Width = kMaxOuterWidth;
  // A height below the minimum goes to the raised height, not to the minimum itself.
  if (outer.Height < kMinOuterHeight) outer.Height = kRaisedOuterHeight;
  if (outer.Height > kMaxOuterHeight) outer.Height = kMaxOuterHeight;
  return outer;
}

void Resize_CV_Tab(CV_Page& p, CV_Page_Memory& memory, Single W, Single H, int list_columns) {
  // Each direction is redone only when its rounded size differs from the remembered one; the first
  // call, with memory at 0, lays out both unless a size rounds to 0.
  if (Whole(W) != memory.Width) {
    memory.Width = Whole(W);
    // The list takes the left 43 % of the tab, the frames the rest.
    const Long x = Whole(static_cast<double>(W) * 0.43);
    // For W = 14670: x = 6308, where the value, detail and info frames start; the view frame is at
    // 9108, the address frame at 11628, the list is 5848 wide and the detail frame 8062.
    p.Frame_CV_Wert.Left = p.Frame_CV_detail.Left = p.Frame_CV_info.Left = static_cast<Single>(x);
    p.Frame_CV_Ansicht.Left = static_cast<Single>(x + 2800);
    p.Frame_Adresse.Left = p.Frame_CV_Ansicht.Left + 2520;
    p.lvw_cvs.Width = static_cast<Single>(x - 460);
    // With two columns or fewer the info column width keeps whatever value it had before.
    if (list_columns > 2) p.Info_Column_Width = p.lvw_cvs.Width - 1675;
    p.Frame_CV_detail.Width = W - static_cast<Single>(x) - 300;
    p.Frame_CV_info.Width = p.Frame_CV_detail.Width;
    p.txt_Hilfe.Width = p.Frame_CV_info.Width - 300;
    p.lab_bit_info[0].Width = p.Frame_CV_detail.Width - 1200;
    for (std::size_t i = 1; i < p.lab_bit_info.size(); ++i) p.lab_bit_info[i].Width = p.lab_bit_info[0].Width;
  }
  if (Whole(H) != memory.Height) {
    memory.Height = Whole(H);
    p.lvw_cvs.Height = H - 1350;
  }
}

void Resize_Keys_Tab(Keys_Page& p, Single CW, Single CH) {
  p.Frame5.Height = CH - 600;
  p.Frame5.Width = CW - 260;
  p.Picture3.Height = p.Frame5.Height - 800;
  p.VScroll3.Height = p.Picture3.Height;
  // Picture3 is CH - 1400 high, so the bar hides once CH exceeds 12100.
  if (p.Picture3.Height > 10700) {
    // All 29 rows fit: no scroll bar (its value, and so the rows' position, stay).
    p.VScroll3_Visible = false;
    p.Picture3.Width = p.Frame5.Width - 460;
  } else {
    p.VScroll3_Visible = true;
    p.Picture3.Width = p.Frame5.Width - 600;
    // The bar overlaps the picture's right edge by 50 twips.
    p.VScroll3.Left = p.Picture3.Left + p.Picture3.Width - 50;
  }
  p.Tast_Info_Width = static_cast<Single>(Whole(static_cast<double>(p.Picture3.Width) - 8055));
}

void Resize_Mapping_Tab(Mapping_Page& p, Single CW, Single CH, Single FH) {
  p.VScroll2_Reset = false;
  p.pic_func_aussen.Height = CH - 760;
  // The feature area takes 23/32 of the client width.
  const Long a = Whole(static_cast<double>(CW) * 23 / 32);
  // For CW = 14400, a = 10350. The unused-functions frame starts a + 80 right of the feature
  // area's left edge whether or not the bar shows, because the bar's 255 twips come out of a.
  if (FH > 12735) {
    p.VScroll2_Reset = true;
    p.VScroll2_Visible = false;
    p.pic_func_aussen.Width = static_cast<Single>(a);
  } else {
    p.VScroll2_Visible = true;
    p.VScroll2.Height = p.pic_func_aussen.Height;
    p.pic_func_aussen.Width = static_cast<Single>(a - 255);
    p.VScroll2.Left = p.pic_func_aussen.Left + p.pic_func_aussen.Width - 50;
  }
  p.Frame_Unused.Left = p.pic_func_aussen.Left + static_cast<Single>(a) + 80;
  p.Frame_Unused.Width = CW - static_cast<Single>(a) - 480;
  p.Frame_Unused.Height = CH - 720;
}

void Resize_Samples_Grid(Samples_Page& p, Single FW, Single FH) {
  p.MSFlexGrid1.Height = FH - 2490;
  p.MSFlexGrid1.Width = FW - 3940;
}

void Resize_Samples_Rest(Samples_Page& p, Single FW, Single FH, bool grid_vscroll_visible) {
  p.Name_Column_Width = static_cast<Single>(
      Whole(static_cast<double>(p.MSFlexGrid1.Width) - (grid_vscroll_visible ? 6160 : 5890)));
  p.cmd_add_sample.Top = FH - 1665;
  p.lab_speicher.Top = FH - 1545;
  p.lab_TQ_ok.Top = FH - 1665;
  p.lab_TR_ok.Top = FH - 1305;
  p.Frame_Events.Left = p.Frame_Loop_Zeiger.Left = p.Frame_Sound_FA.Left = FW - 3510;
}

void Resize_Scripts_Tab(Scripts_Page& p, Single W) { p.UC_Scripte1.Width = W - 400; }

void Resize_Thresholds_Tab(Thresholds_Page& p, Single H, Long base_top, bool diesel) {
  Rect& f = diesel ? p.FrameDiesel : p.FrameDampf;
  const auto t = static_cast<Single>(base_top);
  // Example: the diesel frame, 1935 high, at base top 1080 fits only when H is at least 3195.
  if (f.Height + t + 180 > H) {
    // The frame does not fit: the scroll bar moves it (its value and the frame's top stay).
    p.VScr_Stufen_Visible = true;
    p.VScr_Stufen.Left = f.Left + f.Width;
    p.VScr_Stufen.Top = t + 80;
    p.VScr_Stufen.Height = H - (t + 280);
  } else {
    p.VScr_Stufen_Visible = false;
    f.Top = t;
  }
}

}  // namespace main_layout
