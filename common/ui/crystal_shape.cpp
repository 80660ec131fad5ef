/*
 * Builds the button's shape as a bitmap of (W + 1) × (H + 1) bytes and walks it into an outline.
 * The Region constructor sets each bit once from the corner ellipse and the Shape flags, and
 * inside reads them back. TraceOutline looks at the region only through inside, with Shape_Half
 * splitting the columns the same way the squared corners do.
 */
#include "common/ui/crystal_shape.h"

#include <algorithm>

namespace crystal {

Point Corner_Ellipse(Long CornerAngle, int W, int H) {
  switch (CornerAngle) {
    case 0: return {6, 6};
    case 1: return {16, 16};
    case 2: return {40, 40};
    case 3: return {52, 52};
    default: return {H, W};
  }
}

// vb::CLng rounds halves to even: W = 5 gives 2.5 → 2, W = 7 gives 3.5 → 4.
int Shape_Half(int W) { return vb::CLng(W / 2.0); }

// A negative size counts as 0, so the bitmap has at least one pixel.
Region::Region(int W, int H, Long CornerAngle, Long Shape) : w_(std::max(W, 0)), h_(std::max(H, 0)) {
  const int right = w_ + 1;
  const int bottom = h_ + 1;
  const Point e = Corner_Ellipse(CornerAngle, w_, h_);
  // Worked numbers: CornerAngle 2 on a 20 × 10 button gives right 21 and bottom 11, so rx =
  // min(40, 21) / 2 = 10.5 and ry = min(40, 11) / 2 = 5.5.
  const double rx = std::clamp(e.x, 0, right) / 2.0;
  const double ry = std::clamp(e.y, 0, bottom) / 2.0;
  const int half = Shape_Half(w_);
  const bool square_left = Shape == 1 || Shape == 3;
  const bool square_right = Shape == 2 || Shape == 3;
  bits_.assign(static_cast<std::size_t>(right) * bottom, 0);
  for (int y = 0; y < bottom; ++y) {
    const double cy = y + 0.5;
    // ey differs from cy only within ry of the top or bottom edge; ex does the same within rx of
    // the sides.
    const double ey = cy < ry ? ry : (cy > bottom - ry ? bottom - ry : cy);
    for (int x = 0; x < right; ++x) {
      bool in = true;
      const double cx = x + 0.5;
      const double ex = cx < rx ? rx : (cx > right - rx ? right - rx : cx);
      // A pixel is in a corner only when both of its coordinates were clamped. A zero radius keeps
      // every pixel in.
      if (ex != cx && ey != cy && rx > 0 && ry > 0) {
        const double dx = (cx - ex) / rx;
        const double dy = (cy - ey) / ry;
        in = dx * dx + dy * dy <= 1.0;
      }
      // Squared sides win over the ellipse by column alone: with W = 20 and Shape 1, columns 0 to
      // 9 are always in.
      if ((square_left && x < half) || (square_right && x >= half)) in = true;
      bits_[static_cast<std::size_t>(y) * right + x] = in;
    }
  }
}

bool Region::inside(int x, int y) const {
  // Coordinates beyond the bitmap give false instead of indexing out of range.
  if (x < 0 || y < 0 || x > w_ || y > h_) return false;
  return bits_[static_cast<std::size_t>(y) * (w_ + 1) + x] != 0;
}

std::vector<Point> TraceOutline(const Region& r) {
  std::vector<Point> pts;
  const int W = r.W();
  const int H = r.H();
  const int half = Shape_Half(W);
  int lastX = -1;
  int lastY = 0;
  for (int y = 0; y < H; ++y) {
    int x = 0;
    while (x <= half && !r.inside(x, y)) ++x;
    if (x > half || x == lastX) continue;
    if (y > 0) {
      // Moving left steps across at row y. Moving right first closes the vertical run down to y −
      // 1 and then steps across. Example: lastX 3 at row 5, then x 4 at row 8 gives (3, 7), (4,
      // 7), (4, 8).
      if (x < lastX) {
        pts.push_back({lastX, y});
      } else {
        if (lastY < y - 1) pts.push_back({lastX, y - 1});
        pts.push_back({x, y - 1});
      }
    }
    pts.push_back({x, y});
    lastX = x;
    lastY = y;
  }
  // The right half runs bottom to top from column W − 1, so row H and column W are never traced.
  // lastX still holds the left pass's last x, so the first point here joins across the bottom.
  for (int y = H - 1; y >= 0; --y) {
    int x = W - 1;
    while (x >= half && !r.inside(x, y)) --x;
    if (x < half || x == lastX) continue;
    if (x > lastX) {
      pts.push_back({lastX, y});
    } else {
      if (lastY > y + 1) pts.push_back({lastX, y + 1});
      pts.push_back({x, y + 1});
    }
    pts.push_back({x, y});
    lastX = x;
    lastY = y;
  }
  // The outline returns to row 0 and then closes on its first point.
  if (lastY > 0) pts.push_back({lastX, 0});
  if (!pts.empty()) pts.push_back(pts.front());
  return pts;
}

}  // namespace crystal
