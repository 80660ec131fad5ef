#pragma once
// Window measures are twips (1/1440 inch). On this platform one logical pixel is 15 twips in
// both directions; every conversion between the two goes through these helpers.

#include <cmath>

#include "common/platform/vb.h"

namespace twips {

constexpr int Twips_Per_Pixel = 15;

// Pixels to twips.
constexpr Long from_px(int px) { return static_cast<Long>(px) * Twips_Per_Pixel; }
// Twips to the nearest whole pixel (halves to the even pixel).
inline int to_px(double t) { return static_cast<int>(std::nearbyint(t / Twips_Per_Pixel)); }

}  // namespace twips
