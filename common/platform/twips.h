#pragma once
// Window measures of the programs are twips. On this platform a logical pixel is always 15 twips
// (96 dots per inch); every conversion between the two goes through these functions.

#include "common/platform/vb.h"

namespace twips {

constexpr int kPerPixel = 15;

constexpr long long from_px(long long px) { return px * kPerPixel; }

// Pixels of a twips measure, the nearest whole pixel (halves to the even one).
inline int to_px(double tw) { return vb::CLng(tw / kPerPixel); }

}  // namespace twips
