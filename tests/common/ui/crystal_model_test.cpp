/*
 * Checks the colour, shape, layout and property rules of the crystal button model against fixed
 * numbers. It covers channel mixing and brightening with halves rounded to even, and the palette
 * built from back, fore and mask colours with its per-slot overrides. It also covers the hit
 * region and traced outline of each button shape, the gradient rows, picture and caption
 * placement, and the stored properties with their names, order and defaults. Most expected values
 * follow from kBack by hand arithmetic, so a changed rounding rule shows up as a one-step
 * difference in a channel.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/ui/crystal_colors.h"
#include "common/ui/crystal_layout.h"
#include "common/ui/crystal_props.h"
#include "common/ui/crystal_shape.h"

using namespace crystal;

namespace {

constexpr Long kBack = 12230304;  // red 160, green 158, blue 186

TEST(CrystalColors, MixingRoundsEachChannelHalvesToEven) {
  // Each channel moves 0.8 of the way to 255: red 160 + 0.8 × 95 = 236, green 158 + 0.8 × 97 =
  // 235.6 to 236, blue 186 + 0.8 × 69 = 241.2 to 241.
  EXPECT_EQ(BlendColors(kBack, White, 0.8f), RGB(236, 236, 241));
  EXPECT_EQ(BrightenColor(kBack, 0.1f), RGB(186, 184, 212));   // 25.50000038 up
  // The step is −0.15 × 255 = −38.25, rounded to −38 on every channel: 160 → 122, 158 → 120, 186 →
  // 148.
  EXPECT_EQ(BrightenColor(kBack, -0.15f), RGB(122, 120, 148));
  EXPECT_EQ(BrightenColor(RGB(161, 230, 0), 0.1f), RGB(187, 255, 26)) << "rises by 26, held at 255";
  // Red 20 − 38 falls below zero and is held at 0, while blue 255 − 38 = 217.
  EXPECT_EQ(BrightenColor(RGB(20, 0, 255), -0.15f), RGB(0, 0, 217));
  // Every channel sits exactly halfway: 0.5 rounds to 0, 1.5 to 2 and 3.5 to 4, the even neighbour
  // each time.
  EXPECT_EQ(BlendColors(RGB(0, 1, 3), RGB(1, 2, 4), 0.5f), RGB(0, 2, 4));
  EXPECT_EQ(Translate_Color(static_cast<Long>(0x80000012u)), 0) << "button text";
  EXPECT_EQ(Translate_Color(static_cast<Long>(0x8000000Fu)), RGB(240, 240, 240)) << "button face";
  // With the top bit clear, the high byte 0x01 is dropped and the low three bytes come back
  // unchanged.
  EXPECT_EQ(Translate_Color(0x01FF8040), 0xFF8040);
}

TEST(CrystalColors, TableBlenderGivesTheSameChannels) {
  for (Single t : {0.2f, 0.5f, 0.33f, 0.1f, 0.75f, 0.99f}) {
    const Channel_Blender blend(t);
    // differ counts the pairs where the precomputed blender and the direct Blend_Channel disagree,
    // over all 256 × 256 channel pairs for each weight, and must stay 0.
    int differ = 0;
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) differ += blend(a, b) != Blend_Channel(a, b, t);
    EXPECT_EQ(differ, 0) << t;
  }
}

TEST(CrystalColors, PaletteAndOverrides) {
  Palette p;
  p.slot1 = 77;
  // SetColors derives the faces from the back colour by the same brightening as above: pressed is
  // −0.15 (122, 120, 148) and hover +0.1 (186, 184, 212); the third argument becomes the mask,
  // RGB(192, 192, 192) here.
  p.SetColors(kBack, 0, 12632256);
  EXPECT_EQ(p.pressed_face, RGB(122, 120, 148));
  EXPECT_EQ(p.hover_face, RGB(186, 184, 212));
  EXPECT_EQ(p.disabled_face, kBack);
  EXPECT_EQ(p.disabled_text, RGB(153, 153, 153));
  EXPECT_EQ(p.mask, RGB(192, 192, 192));
  // top_normal is −1 after SetColors, which resets it as the end of the test shows, while slot1
  // keeps the 77 set before the call.
  EXPECT_EQ(p.top_normal, -1);
  EXPECT_EQ(p.slot1, 77);

  // Slot 5 writes top_normal and slot 0 writes pressed_face; a system colour value is translated
  // first, so 0x8000000F lands as RGB(240, 240, 240).
  p.OverrideColor(5, RGB(240, 247, 255));
  p.OverrideColor(0, static_cast<Long>(0x8000000Fu));
  EXPECT_EQ(p.top_normal, RGB(240, 247, 255));
  EXPECT_EQ(p.pressed_face, RGB(240, 240, 240));
  const Palette before = p;
  // Slots −1 and 7 throw Invalid_Call_Error, and the byte comparison with the copy shows the throw
  // comes before any field is written.
  for (Long bad : {-1, 7}) EXPECT_THROW(p.OverrideColor(bad, 0), Invalid_Call_Error);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0) << "a refused slot changes nothing";
  p.SetColors(kBack, 0, 12632256);
  EXPECT_EQ(p.top_normal, -1) << "the next palette loses the override";
}

TEST(CrystalShape, CornersSquaresAndHalf) {
  // Halves round to even: 75 / 2 = 37.5 gives 38, 77 / 2 = 38.5 also gives 38, and 100 / 2 = 50.
  EXPECT_EQ(Shape_Half(75), 38);
  EXPECT_EQ(Shape_Half(77), 38);
  EXPECT_EQ(Shape_Half(100), 50);
  // Corner angle 0 gives {6, 6}; angle 4 gives {30, 100}, the control's height and width.
  EXPECT_EQ(Corner_Ellipse(0, 100, 30), (Point{6, 6}));
  EXPECT_EQ(Corner_Ellipse(4, 100, 30), (Point{30, 100}));

  // Region takes width, height, corner angle and shape; shape 0 with angle 4 is the capsule.
  const Region capsule(100, 30, 4, 0);
  EXPECT_FALSE(capsule.inside(0, 0));
  EXPECT_TRUE(capsule.inside(50, 0));
  EXPECT_TRUE(capsule.inside(0, 15)) << "half-round ends reach the edge at mid height";
  EXPECT_TRUE(capsule.inside(100, 15)) << "the shape runs to W + 1";
  EXPECT_FALSE(capsule.inside(101, 15));

  // With angle 0 the 6 × 6 corners cut only near the corner: (0, 0) is outside while (3, 0) is
  // already inside.
  const Region small(100, 30, 0, 0);
  EXPECT_FALSE(small.inside(0, 0));
  EXPECT_TRUE(small.inside(3, 0));

  // Shape 3 is a plain rectangle: all four corner pixels are inside even with angle 4.
  const Region rect(100, 30, 4, 3);
  for (int x : {0, 99}) EXPECT_TRUE(rect.inside(x, 0) && rect.inside(x, 29));

  // Shape 1 keeps a square left end and rounds only the right one; shape 2 mirrors it.
  const Region left(75, 30, 4, 1);
  EXPECT_TRUE(left.inside(0, 0));
  EXPECT_TRUE(left.inside(37, 0));
  EXPECT_FALSE(left.inside(74, 0));
  const Region right(75, 30, 4, 2);
  EXPECT_FALSE(right.inside(0, 0));
  EXPECT_TRUE(right.inside(74, 0));
}

TEST(CrystalShape, OutlineHugsTheShapeAndCloses) {
  const Region rect(20, 15, 0, 3);
  // For the 20 × 15 rectangle the corner points are (0, 0) and (19, 14), so the outline runs on
  // the last pixel row and column inside, not one past them.
  const std::vector<Point> square = TraceOutline(rect);
  EXPECT_EQ(square, (std::vector<Point>{{0, 0}, {0, 14}, {19, 14}, {19, 0}, {0, 0}}))
      << "left edge as one run down, across at the bottom, up, across the top";

  const Region capsule(100, 30, 4, 0);
  const std::vector<Point> pts = TraceOutline(capsule);
  ASSERT_GE(pts.size(), 3u);
  EXPECT_EQ(pts.front(), pts.back());
  for (std::size_t i = 1; i < pts.size(); ++i) {
    EXPECT_TRUE(pts[i].x == pts[i - 1].x || pts[i].y == pts[i - 1].y) << "steps only across or down";
  }
  // Every outline point lies in the region, so the trace follows the shape's own pixels rather
  // than the cells just outside.
  for (const Point& p : pts) EXPECT_TRUE(capsule.inside(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_EQ(pts.front(), (Point{11, 0}));
}

TEST(CrystalLayout, GradientRows) {
  // Rows run from the lightened top colour (0.8 toward white) down to the back colour over 30
  // rows; mid is the halfway mix of the two ends.
  const std::vector<Long> rows = Gradient_Rows(30, BlendColors(kBack, White, 0.8f), kBack);
  const Long mid = BlendColors(RGB(236, 236, 241), kBack, 0.5f);
  EXPECT_EQ(rows[0], RGB(236, 236, 241));
  EXPECT_EQ(rows[29], kBack);
  // The split at 19.6: row 19 is just above the midpoint colour, row 20 just below it.
  EXPECT_GE(Red(rows[19]), Red(mid));
  EXPECT_LE(Red(rows[19]) - Red(mid), 2);
  EXPECT_LE(Red(rows[20]), Red(mid));
  EXPECT_LE(Red(mid) - Red(rows[20]), 4);
  // Red never rises from one row to the next, so the ramp is monotone, also across the split.
  for (std::size_t y = 1; y < rows.size(); ++y) EXPECT_LE(Red(rows[y]), Red(rows[y - 1]));
}

TEST(CrystalLayout, PictureSizesAndPlacement) {
  // Size code 0 keeps the picture's own size, 4 gives 48 × 48 for this picture, and 9 takes the
  // custom size given.
  EXPECT_EQ(CalcPictureSize(0, {20, 10}, {}), (Size{20, 10}));
  EXPECT_EQ(CalcPictureSize(4, {20, 10}, {}), (Size{48, 48}));
  EXPECT_EQ(CalcPictureSize(9, {20, 10}, {16, 16}), (Size{16, 16}));

  // Caption-less, alignment 8: the picture in the middle.
  Layout l = CalcLayout(100, 60, false, {}, true, {16, 16}, 8);
  // Centred: (100 − 16) / 2 = 42 across and (60 − 16) / 2 = 22 down.
  EXPECT_EQ(l.picture, (Rect{42, 22, 58, 38}));
  // With a caption 40 × 12 the caption sits under the picture, the pair centred vertically.
  l = CalcLayout(100, 60, true, {40, 12}, true, {16, 16}, 8);
  EXPECT_EQ(l.picture, (Rect{42, 16, 58, 32}));
  EXPECT_EQ(l.caption, (Rect{30, 32, 70, 44}));
  // Alignment 4 (the default): picture left of the caption, the pair centred across.
  l = CalcLayout(100, 30, true, {40, 12}, true, {16, 16}, 4);
  EXPECT_EQ(l.picture, (Rect{21, 7, 37, 23}));
  EXPECT_EQ(l.caption, (Rect{39, 9, 79, 21}));
  // Alignment 5: picture at the right edge less 4, caption before it with the gap, then halfway back.
  l = CalcLayout(100, 30, true, {40, 12}, true, {16, 16}, 5);
  EXPECT_EQ(l.picture, (Rect{80, 7, 96, 23}));
  EXPECT_EQ(l.caption, (Rect{21, 9, 61, 21}));
  // No picture: the caption centred.
  l = CalcLayout(100, 30, true, {41, 12}, false, {}, 4);
  EXPECT_EQ(l.caption, (Rect{29, 9, 70, 21}));

  // Size 3 (32 × 32) cut at the control: skip and copy 1 : 1 where cut.
  const Picture_Blit cut = Place_Picture({-6, -9, 26, 23}, 1, 1, 100, 20, 3);
  EXPECT_EQ(cut.target, (Rect{0, 0, 27, 20}));
  EXPECT_EQ(cut.skip_x, 5);
  EXPECT_EQ(cut.skip_y, 8);
  EXPECT_TRUE(cut.copy_x && cut.copy_y);
  // Fully inside the control nothing is cut, so neither axis needs the 1 : 1 copy.
  const Picture_Blit inside = Place_Picture({10, 5, 26, 21}, 0, 0, 100, 30, 1);
  EXPECT_FALSE(inside.copy_x || inside.copy_y || inside.empty);
  // A rect of zero width starting at the right edge leaves nothing to draw.
  EXPECT_TRUE(Place_Picture({100, 5, 100, 21}, 0, 0, 100, 30, 1).empty);
}

TEST(CrystalProps, StoredNamesOrderAndDefaults) {
  // Stored_Defaults takes the caption, font and fore colour the defaults start from; Write_Stored
  // writes only the fields that differ from the defaults it is given.
  const Stored defaults = Stored_Defaults("cmd_ok", "Sans,9", Button_Text_Color);
  Property_Bag empty;
  Write_Stored(empty, defaults, defaults);
  EXPECT_TRUE(empty.entries().empty()) << "defaults are not written";

  // Every field is changed from its default here, so all 25 names are written.
  Stored all = defaults;
  all.BackColor = 1;
  all.Blocked = true;
  all.Caption = "&OK";
  all.CheckBox = true;
  all.CornerAngle = 0;
  all.Enabled = false;
  all.Font = "Serif,12";
  all.ForeColor = 255;
  all.HandPointer = true;
  all.MaskColor = 2;
  all.MouseIcon = {1};
  all.MousePointer = 99;
  all.OLEDropMode = 1;
  all.Picture = {2};
  all.PicAlign = 8;
  all.PicSize = 3;
  all.PicOpacity = 0.5f;
  all.Shape = 2;
  all.ShineLeft = all.ShineRight = all.Sound = true;
  all.SubClsActive = false;
  all.UseMask = false;
  all.Value = vb::True;
  all.BorderOffset = 0.2f;
  Property_Bag bag;
  Write_Stored(bag, all, defaults);
  ASSERT_EQ(bag.entries().size(), 25u);
  // Each written name must match Stored_Names at the same index, so the order in the bag is fixed
  // by that list.
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(bag.entries()[i].first, Stored_Names[i]);

  const Stored back = Read_Stored(bag, defaults);
  EXPECT_EQ(back.Caption, "&OK");
  EXPECT_EQ(back.PicOpacity, 0.5f);
  EXPECT_EQ(back.Value, vb::True);
  EXPECT_FALSE(back.SubClsActive);
  EXPECT_EQ(back.Picture, Property_Bytes{2});

  // Each name missing from the bag falls back to the defaults passed in, here the caption and fore
  // colour given to Stored_Defaults.
  const Stored missing = Read_Stored(Property_Bag{}, defaults);
  EXPECT_TRUE(missing.SubClsActive) << "a map without SubClsActive reads it on";
  EXPECT_EQ(missing.Caption, "cmd_ok");
  EXPECT_EQ(missing.ForeColor, Button_Text_Color);

  Property_Bag odd;
  odd.put("Value", Long{1});            // any non-zero number is true
  odd.put("CornerAngle", std::string("x"));  // a text where a number belongs
  odd.put("MousePointer", Long{70000});  // beyond a 16-bit number
  // Values of the wrong kind or range do not throw: a text for CornerAngle reads as 4, and 70000,
  // past 16 bits, reads as 0 for MousePointer.
  const Stored read = Read_Stored(odd, defaults);
  EXPECT_NE(read.Value, 0);
  EXPECT_EQ(read.CornerAngle, 4);
  EXPECT_EQ(read.MousePointer, 0);
}

TEST(CrystalProps, AccessKey) {
  struct Case {
    const char* caption;
    char32_t key;
  } cases[] = {
      {"&&a&b", U'b'}, {"&X", U'x'},  {"a", 0},       {"", 0},       {"ab&", 0},
      {"a&&b", 0},     {"&&&c", U'c'}, {"&Öl", U'ö'}, {"Save &As", U'a'},
  };
  // "&&" is a literal ampersand and the character after a single "&" is the key in lower case,
  // also beyond ASCII as in "&Öl"; a trailing "&" or a caption with no single "&" gives 0.
  for (const Case& c : cases) EXPECT_EQ(Access_Key(c.caption), c.key) << c.caption;
}

}  // namespace
