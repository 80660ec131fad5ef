/*
 * Computes control rectangles from the window's outer size in twips and changes only the entries
 * the caller's map already holds. Layout always sizes SSTab1, then applies the rules of page 0, 1
 * or 4; any other page changes nothing further. Control_Names lists the controls a caller collects
 * into the map before calling Layout.
 */
#include "sounddesk/shell/main_layout.h"

#include <algorithm>

namespace sounddesk::main_layout {
namespace {

// Builds array keys such as "txt_Tast_Info(3)", the same form Control_Names produces, so the
// lookups match.
std::string indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// Sets what the rule gives on the control when the window has it.
template <class F>
void on(Controls& c, const std::string& name, F rule) {
  const auto it = c.find(name);
  // A control absent from the map is skipped, and the rest are still laid out.
  if (it != c.end()) rule(it->second);
}

}  // namespace

// Each side is clamped on its own; for example, {12000, 25000} becomes {13485, 20000}.
Size Limit_Size(Size s) { return {std::clamp(s.W, Min_W, Max_W), std::clamp(s.H, Min_H, Max_H)}; }

const std::vector<std::string>& Control_Names() {
  // Built once on the first call: 20 fixed names plus 29, 8 and 16 array members, 73 entries in
  // all.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"Frame5",          "Picture3",      "VScroll1",       "lvw_cvs",
                                  "Frame_CV_detail", "Frame_CV_info", "txt_Hilfe",      "File1",
                                  "List3",           "Lab_DaDiSamples", "lab_user_samples", "lab_ds",
                                  "bar_mem",         "Label30",       "Label10",        "Combo_Decoder_Typ",
                                  "lab_mem_size",    "Picture1",      "HScroll1",       "lab_akt_verz"};
    for (int i = 0; i <= 28; ++i) n.push_back(indexed("txt_Tast_Info", i));
    for (int i = 0; i < 8; ++i) n.push_back(indexed("txt_Bit_Info", i));
    for (int i = 0; i < 16; ++i) n.push_back(indexed("txt_dampfslots", i));
    return n;
  }();
  return names;
}

void Layout(Controls& c, int page, Long W, Long H) {
  // At W = 13485 the tab is 13380 wide and each txt_Tast_Info is 3135 wide.
  const Long tab_width = W - 105;
  on(c, "SSTab1", [&](Rect& r) {
    r.Width = tab_width;
    r.Height = H - 750;
  });
  if (page == 1) {
    on(c, "Frame5", [&](Rect& r) {
      r.Width = W - 825;
      r.Height = H - 1890;
    });
    on(c, "Picture3", [&](Rect& r) {
      r.Width = W - 1560;
      r.Height = H - 2850;
    });
    on(c, "VScroll1", [&](Rect& r) {
      r.Left = W - 1325;
      r.Height = H - 2850;
    });
    for (int i = 0; i <= 28; ++i) on(c, indexed("txt_Tast_Info", i), [&](Rect& r) { r.Width = W - 10350; });
  } else if (page == 4) {
    on(c, "lvw_cvs", [&](Rect& r) { r.Height = H - 2100; });
    // At W = 13485 both CV frames are 13380 − 6500 = 6880 wide, the help text 6580 and each bit
    // text 5780.
    const Long frames = tab_width - 6500;
    on(c, "Frame_CV_detail", [&](Rect& r) { r.Width = frames; });
    on(c, "Frame_CV_info", [&](Rect& r) { r.Width = frames; });
    on(c, "txt_Hilfe", [&](Rect& r) { r.Width = frames - 300; });
    for (int i = 0; i < 8; ++i) on(c, indexed("txt_Bit_Info", i), [&](Rect& r) { r.Width = frames - 1100; });
  } else if (page == 0) {
    // At W = 13485, W / 3 truncates to 4495, so the file list is 4215 wide and the sample list
    // starts at 4680 and is 4695 wide.
    const Long file_width = W / 3 - 280;
    const Long list_left = file_width + 465;
    const Long list_width = W / 3 + 200;
    // The lists grow with the window down to the set editor's row, which keeps its place.
    on(c, "File1", [&](Rect& r) {
      // The height takes the smaller of the size rule and the room above Set_Row_Top less a 60
      // gap. With a top of 600, the cap is 4680, which is below H − 5655 for any H above 10335.
      r.Height = std::min(H - 5655, Set_Row_Top - 60 - r.Top);
      r.Width = file_width;
    });
    on(c, "List3", [&](Rect& r) {
      r.Height = std::min(H - 5685, Set_Row_Top - 60 - r.Top);
      r.Width = list_width;
      r.Left = list_left;
    });
    // At W = 13485 the slot column starts at 4680 + 4695 + 225 = 9600 and is 13485 − 9600 − 470 =
    // 3415 wide.
    const Long slots_left = list_left + list_width + 225;
    const Long slots_width = W - slots_left - 470;
    for (int i = 0; i < 16; ++i)
      on(c, indexed("txt_dampfslots", i), [&](Rect& r) {
        r.Left = slots_left;
        r.Width = slots_width;
      });
    on(c, "Lab_DaDiSamples", [&](Rect& r) { r.Left = slots_left; });
    on(c, "lab_user_samples", [&](Rect& r) { r.Left = list_left; });
    on(c, "lab_ds", [&](Rect& r) {
      r.Left = slots_left + 1680;
      r.Width = slots_width - 1680;
    });
    // Each pair gives a control and its distance from the bottom edge; sharing left W − 3690 keeps
    // the group at the lower right.
    const std::pair<const char*, Long> memory[] = {
        {"bar_mem", 1230}, {"Label30", 1530}, {"Label10", 1785}, {"Combo_Decoder_Typ", 2265}, {"lab_mem_size", 2525}};
    for (const auto& [name, above] : memory)
      on(c, name, [&](Rect& r) {
        r.Left = W - 3690;
        r.Top = H - above;
      });
    // The set's picture grows with the window up to the slot column.
    const Long picture_width = std::min(W - 5145, slots_left - 240);
    on(c, "Picture1", [&](Rect& r) { r.Width = picture_width; });
    on(c, "HScroll1", [&](Rect& r) { r.Width = picture_width; });
    on(c, "lab_akt_verz", [&](Rect& r) { r.Width = W - 1950; });
  }
}

}  // namespace sounddesk::main_layout
