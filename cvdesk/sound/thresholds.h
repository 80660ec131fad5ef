#pragma once
// The speed-threshold page's arithmetic: how many rows the shown sound set needs, the text of a
// row, the captions of the scales and the length of the set selector. Plain C++ over the current
// project; the page's widgets are cvdesk/sound/windows/thresholds_page.

#include <string>

#include "common/platform/vb.h"

namespace thresholds {

constexpr int kMaxRows = 20;

// The rows the shown set needs: none, a single fixed row, or rows 0..count - 1 (at most 20).
struct Plan {
  bool diesel = false;  // the shown set is a diesel set (AktSoundablauf above 31)
  enum class Kind { None, Single, Rows } kind = Kind::None;
  int count = 0;
};
// From the current project; a set accessor that refuses the shown set index reads as 0.
Plan Plan_For_Current_Set();

// A steam row shows its time in ms ((255 - t) x 3.5, half to even), a diesel row the threshold.
std::string Row_Text(bool diesel, Integer threshold);
// Scale label k (0..16): the steam time scale, the diesel value and speed-step scales.
std::string Steam_Scale(int k);
std::string Diesel_Value_Scale(int k);
std::string Diesel_Speed_Scale(int k);
// Following sets the selector offers: 0 without set switching (CV 345 = 0), else CV 835 when it is
// above 1, else 1.
int Selector_Count(int cv345, int cv835);
// The Top of the threshold frames (twips) with and without the selector.
constexpr Long Frames_Top(bool selector_shown) { return selector_shown ? 1080 : 720; }

}  // namespace thresholds
