#pragma once
// Placement inside the owner-drawn button (CrystalButton): the drawn picture size, where caption
// and picture go for each PictureAlignment, the rows of the face gradient and the part of the
// picture that lands on the control. Sizes and positions are pixels; halving truncates.

#include <vector>

#include "common/platform/vb.h"

namespace crystal {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  void move(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

// The drawn picture size by PictureSize: 0 the picture's own size, 1..5 → 16, 24, 32, 48, 64
// square; any other value keeps `current`.
Size CalcPictureSize(Long PictureSize, Size own, Size current);

struct Layout {
  Rect caption;
  Rect picture;
};

// Caption rectangle and picture rectangle on a W × H button. `text` is the measured size of the
// caption (centred, word-wrapped within W × H); an empty caption has none. Without a picture only
// the caption is placed.
Layout CalcLayout(int W, int H, bool has_caption, Size text, bool has_picture, Size picture, Long PictureAlignment);

// Row colours of the face: from the top colour c1 down to the face colour c2, through their
// midpoint at 70 % of H - 2.
std::vector<Long> Gradient_Rows(int H, Long c1, Long c2);

// The part of a picture drawn at the picture rectangle moved by (dx, dy).
struct Picture_Blit {
  Rect target;          // on the control
  int skip_x = 0;       // source pixels skipped where the target was cut at its start
  int skip_y = 0;
  bool copy_x = false;  // copy the source 1 : 1 across instead of scaling it to the target
  bool copy_y = false;
  bool empty = true;    // less than one pixel to draw
};
Picture_Blit Place_Picture(Rect picture, int dx, int dy, int W, int H, Long PictureSize);

}  // namespace crystal
