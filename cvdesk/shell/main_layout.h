#pragma once
// The main window's layout as plain functions of sizes in twips: the limits of its outer size and
// the layout of each page of its tab control. The window reads its sizes and its controls'
// rectangles, runs these and applies the results; nothing here touches a widget.
//
// FW, FH: the window's outer width and height; CW, CH: its client size; W, H: the tab control's
// size (equal to CW and CH once the window is laid out). Rectangles are in their container's
// coordinates; controls that lie on a page are in the tab control's coordinates.

#include <array>
#include <optional>

#include "common/platform/vb.h"

namespace main_layout {

struct Rect {
  Single Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};

// Nearest whole number of twips, halves to the even number.
Long Whole(double twips);

// ---- outer size ----
inline constexpr Single kMinOuterWidth = 14670;
inline constexpr Single kMaxOuterWidth = 35685;
inline constexpr Single kMinOuterHeight = 10335;   // below this the height becomes ...
inline constexpr Single kRaisedOuterHeight = 10700;  // ... this
inline constexpr Single kMaxOuterHeight = 21900;

struct Size {
  Single Width = 0, Height = 0;
  bool operator==(const Size&) const = default;
};
// The outer size kept within its limits.
Size Limit_Outer_Size(Size outer);

// ---- page 0: CV page ----
struct CV_Page {
  Rect lvw_cvs{240, 1080, 5775, 8295};
  Rect Frame_CV_Wert{6240, 1080, 2655, 1215};
  Rect Frame_CV_Ansicht{9000, 1080, 2295, 1215};
  Rect Frame_Adresse{11520, 1080, 1695, 1215};
  Rect Frame_CV_detail{6240, 2400, 7935, 2655};
  Rect Frame_CV_info{6240, 5160, 7935, 615};
  Rect txt_Hilfe{240, 300, 7455, 195};  // in Frame_CV_info
  std::array<Rect, 8> lab_bit_info = [] {  // in Frame_CV_detail
    std::array<Rect, 8> r{};
    for (int i = 0; i < 8; ++i) r[i] = {1080, static_cast<Single>(480 + 240 * i), 6735, 375};
    return r;
  }();
  // Width of the list's third column ("Info"), when this layout set it.
  std::optional<Single> Info_Column_Width;
};
// The tab size at the last CV-page layout (0 before the first).
struct CV_Page_Memory {
  Long Width = 0, Height = 0;
};
// Lays out the dimensions whose size changed since the last CV-page layout: widths when W
// changed, the list height when H changed. list_columns is the list's column count.
void Resize_CV_Tab(CV_Page& page, CV_Page_Memory& memory, Single W, Single H, int list_columns);

// ---- page 1: function-sound page ----
struct Keys_Page {
  Rect Frame5{120, 480, 14295, 11895};
  Rect Picture3{240, 600, 13575, 11055};  // in Frame5
  Rect VScroll3{13800, 600, 255, 11055};  // in Frame5
  bool VScroll3_Visible = true;
  Single Tast_Info_Width = 5535;  // every txt_Tast_Info
};
void Resize_Keys_Tab(Keys_Page& page, Single CW, Single CH);

// ---- page 2: features page ----
struct Mapping_Page {
  Rect pic_func_aussen{200, 520, 10935, 11655};
  Rect VScroll2{11120, 520, 255, 11655};
  Rect Frame_Unused{11540, 480, 2800, 11655};
  bool VScroll2_Visible = true;
  // Set when the layout moved the scroll bar back to its top (value 0).
  bool VScroll2_Reset = false;
};
// Also switches the features page's redraw timer on (the caller starts it).
void Resize_Mapping_Tab(Mapping_Page& page, Single CW, Single CH, Single FH);

// ---- page 3: samples page ----
struct Samples_Page {
  Rect MSFlexGrid1{240, 600, 10845, 4815};
  Rect cmd_add_sample{240, 11760, 2295, 495};
  Rect lab_speicher{2880, 11880, 4335, 255};
  Rect lab_TQ_ok{7800, 11760, 4095, 255};
  Rect lab_TR_ok{7800, 12120, 4335, 255};
  Rect Frame_Events{11280, 480, 3015, 4240};
  Rect Frame_Loop_Zeiger{11280, 4860, 3015, 1815};
  Rect Frame_Sound_FA{11280, 6820, 3015, 3015};
  std::optional<Single> Name_Column_Width;  // the grid's third column
};
// The grid first: its size (which decides whether it shows a vertical scroll bar).
void Resize_Samples_Grid(Samples_Page& page, Single FW, Single FH);
// The rest, knowing whether the grid now shows its vertical scroll bar.
void Resize_Samples_Rest(Samples_Page& page, Single FW, Single FH, bool grid_vscroll_visible);

// ---- page 4: scripts page ----
struct Scripts_Page {
  Rect UC_Scripte1{240, 600, 13455, 6495};
};
void Resize_Scripts_Tab(Scripts_Page& page, Single W);

// ---- page 5: thresholds page ----
struct Thresholds_Page {
  Rect FrameDiesel{480, 1080, 11655, 1935};
  Rect FrameDampf{480, 3240, 13455, 1935};
  Rect VScr_Stufen{13800, 840, 255, 1695};
  bool VScr_Stufen_Visible = true;
};
// base_top: the set frames' base top (1080 or 720, 0 before the page was first filled);
// diesel: the current sound set is a diesel set (the diesel frame is the one shown).
void Resize_Thresholds_Tab(Thresholds_Page& page, Single H, Long base_top, bool diesel);

}  // namespace main_layout
