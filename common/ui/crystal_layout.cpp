/*
 * Works out the owner-drawn button's geometry: it draws nothing and returns only rectangles, sizes
 * and colour lists taken from its arguments. CalcLayout centres the caption first and then shifts
 * the caption, the picture or both according to the alignment. Place_Picture moves the picture
 * rectangle by the given offset and clips it to the control only for PictureSize 3. Gradient_Rows
 * returns one colour for each pixel row.
 */
#include "common/ui/crystal_layout.h"

#include <algorithm>

#include "common/ui/crystal_colors.h"

namespace crystal {

Size CalcPictureSize(Long PictureSize, Size own, Size current) {
  switch (PictureSize) {
    case 0: return own;
    case 1: return {16, 16};
    case 2: return {24, 24};
    case 3: return {32, 32};
    case 4: return {48, 48};
    case 5: return {64, 64};
    default: return current;
  }
}

Layout CalcLayout(int W, int H, bool has_caption, Size text, bool has_picture, Size pic, Long PictureAlignment) {
  Rect T;
  if (has_caption) T = {0, 0, text.w, text.h};
  // Centring truncates. Example W = 100, text.w = 41 gives left 29. With no caption, T is a
  // zero-size rectangle at the centre.
  T.move((W - T.right) / 2, (H - T.bottom) / 2);
  if (!has_picture) return {T, Rect{}};

  Rect P{0, 0, pic.w, pic.h};
  // The 2-pixel gap between picture and caption is used only when there is a caption.
  const int gap = has_caption ? 2 : 0;
  const int across = (W - pic.w) / 2;
  const int down = (H - pic.h) / 2;
  auto both = [&](int dx, int dy) {
    T.move(dx, dy);
    P.move(dx, dy);
  };
  switch (PictureAlignment) {
    case 0:
      // Picture and caption are both centred on the button, one on top of the other.
      P.move(across, down);
      break;
    case 1:
      // The picture sits 4 px above the bottom, with the caption directly above it. The caption
      // then moves up by half of its room above the 4 px top margin. Example: H = 60, pic.h = 16
      // gives P.top = 40; a 20 px caption has T.top = 20, so it moves up (20 - 4) / 2 = 8.
      P.move(across, H - pic.h - 4);
      if (has_caption) {
        T.move(0, P.top - T.bottom);
        if (T.top - 4 >= 2) T.move(0, -(T.top - 4) / 2);
      }
      break;
    case 2:
      P.move(across, 0);
      // The caption goes to the top with the picture directly below it, and then the pair is
      // centred vertically.
      T.move(0, -T.top);
      if (has_caption) {
        P.move(0, T.bottom);
        both(0, (H - P.bottom) / 2);
      } else {
        P.move(0, down);
      }
      break;
    case 3:
      // The picture sits 4 px from the left with the caption after the gap. The caption then moves
      // right by half of its room before the 4 px right margin.
      P.move(4, down);
      T.move(-T.left, 0);
      if (has_caption) {
        T.move(P.right + gap, 0);
        if (W - 4 - T.right >= 2) T.move((W - 4 - T.right) / 2, 0);
      }
      break;
    case 4:
      // The picture is to the left of the caption and the pair is centred across. With no caption
      // the picture is simply centred.
      P.move(0, down);
      T.move(-T.left, 0);
      if (has_caption) {
        T.move(pic.w + gap, 0);
        both((W - T.right) / 2, 0);
      } else {
        P.move(across, 0);
      }
      break;
    case 5:
      // This mirrors case 3: the picture sits 4 px from the right, with the caption to its left,
      // moved left by half of its spare room.
      P.move(W - pic.w - 4, down);
      T.move(-T.left, 0);
      if (has_caption) {
        T.move(P.left - gap - T.right, 0);
        if (T.left - 4 >= 2) T.move(-(T.left - 4) / 2, 0);
      }
      break;
    case 6:
      // The caption is on the left and the picture on its right, and the pair is centred across.
      P.move(0, down);
      T.move(-T.left, 0);
      if (has_caption) {
        P.move(T.right + gap, 0);
        both((W - P.right) / 2, 0);
      } else {
        P.move(across, 0);
      }
      break;
    case 7:
      // The picture sits 4 px from the top with the caption below it, moved down by half of the
      // room left above the bottom margin.
      P.move(across, 4);
      T.move(0, -T.top);
      if (has_caption) {
        T.move(0, P.bottom);
        if (H - T.bottom - 4 >= 2) T.move(0, (H - T.bottom - 4) / 2);
      }
      break;
    case 8:
      // The picture is at the top with the caption below it, and the pair is centred vertically.
      P.move(across, 0);
      T.move(0, -T.top);
      if (has_caption) {
        T.move(0, P.bottom);
        both(0, (H - T.bottom) / 2);
      } else {
        P.move(0, down);
      }
      break;
    default:
      // Any other alignment leaves the caption centred and the picture at the origin.
      break;
  }
  return {T, P};
}

std::vector<Long> Gradient_Rows(int H, Long c1, Long c2) {
  const Long mid = BlendColors(c1, c2, 0.5f);
  // Example H = 12: split = 7.0, so rows 0..7 go from c1 to mid and rows 8..11 go from mid to c2
  // with t = (y - 7) / 4. When H = 2 the split would be 0 and is set to 1.
  Single split = 70.0f * static_cast<Single>(H - 2) / 100.0f;
  if (split == 0.0f) split = 1.0f;
  std::vector<Long> rows(static_cast<std::size_t>(std::max(H, 0)));
  for (int y = 0; y < H; ++y) {
    if (static_cast<Single>(y) <= split) {
      rows[static_cast<std::size_t>(y)] = BlendColors(c1, mid, static_cast<Single>(y) / split);
    } else {
      const Single t = (static_cast<Single>(y) - split) / (static_cast<Single>(H - 1) - split);
      rows[static_cast<std::size_t>(y)] = BlendColors(mid, c2, t);
    }
  }
  return rows;
}

Picture_Blit Place_Picture(Rect picture, int dx, int dy, int W, int H, Long PictureSize) {
  Picture_Blit b;
  b.target = picture;
  b.target.move(dx, dy);
  bool cut_left = false;
  bool cut_top = false;
  // The target is clipped to the control only for PictureSize 3; for other sizes it can reach past
  // the edges.
  if (PictureSize == 3) {
    if (b.target.left < 0) {
      b.skip_x = -b.target.left;
      b.target.left = 0;
      cut_left = true;
    }
    if (b.target.top < 0) {
      b.skip_y = -b.target.top;
      b.target.top = 0;
      cut_top = true;
    }
    b.target.right = std::min(b.target.right, W);
    b.target.bottom = std::min(b.target.bottom, H);
  }
  b.empty = b.target.width() < 1 || b.target.height() < 1;
  // A direction is copied 1 : 1 when the target was cut at its start or when its far edge lands
  // exactly on the control's edge.
  b.copy_x = cut_left || b.target.right == W;
  b.copy_y = cut_top || b.target.bottom == H;
  return b;
}

}  // namespace crystal
