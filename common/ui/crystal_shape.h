#pragma once
// The window shape of the owner-drawn button (CrystalButton) and the outline that runs along it.
// The shape is the rectangle (0, 0)-(W + 1, H + 1), right and bottom edges excluded, with its
// corners cut by a corner ellipse; Shape 1 squares the left corners, 2 the right ones, 3 all.
// A pixel belongs to the shape when its centre lies inside; in a corner the ellipse decides.

#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

namespace crystal {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Corner ellipse by CornerAngle, before the rectangle limits it: 0 → 6 × 6, 1 → 16 × 16,
// 2 → 40 × 40, 3 → 52 × 52, anything else H wide and W high.
Point Corner_Ellipse(Long CornerAngle, int W, int H);
// The nearest whole number of W / 2 (halves to the even one): where squared corners end.
int Shape_Half(int W);

class Region {
 public:
  Region() = default;
  Region(int W, int H, Long CornerAngle, Long Shape);
  // The region test; false outside (0, 0)-(W + 1, H + 1).
  bool inside(int x, int y) const;
  int W() const { return w_; }
  int H() const { return h_; }

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<std::uint8_t> bits_;  // (W + 1) × (H + 1), row by row
};

// The outline: a staircase of points hugging the region's pixels within W × H, down the left
// half and back up the right half, ending on its first point.
std::vector<Point> TraceOutline(const Region& r);

}  // namespace crystal
