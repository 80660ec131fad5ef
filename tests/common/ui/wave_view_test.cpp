// The loop editors' waveform: display values, what DrawWave draws in each mode, the cursor under
// a click with its snap to a rising crossing, and the step buttons' crossing searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ui/wave_view.h"

namespace {

using wave::Rgb;
using wave::View;
using wave::Zoom;

// One Painter call: a pixel is stored as a stroke of zero length with dot set.
struct Stroke {
  double x1, y1, x2, y2;
  Rgb color;
  bool dot;
};

// Keeps what DrawWave draws.
class Counting_Painter : public wave::Painter {
 public:
  // Each DrawWave starts with clear, so strokes holds only the latest drawing; tests that reuse
  // one painter for a second view depend on this.
  void clear() override {
    ++clears;
    strokes.clear();
  }
  void line(double x1, double y1, double x2, double y2, Rgb c) override { strokes.push_back({x1, y1, x2, y2, c, false}); }
  void pixel(double x, double y, Rgb c) override { strokes.push_back({x, y, x, y, c, true}); }
  // Returns the strokes drawn in one colour, in the order they were drawn.
  std::vector<Stroke> of(Rgb c) const {
    std::vector<Stroke> out;
    for (const Stroke& s : strokes)
      if (s.color == c) out.push_back(s);
    return out;
  }
  int clears = 0;
  std::vector<Stroke> strokes;
};

// The view only points into d, so d must outlive it; loop_end is set to the last frame, or to 0
// when d is empty.
View view_of(const std::vector<std::uint8_t>& d, double width, double height = 200) {
  View v;
  v.data = d.data();
  v.length = static_cast<Long>(d.size());
  v.loop_end = v.length > 0 ? v.length - 1 : 0;
  v.width = width;
  v.height = height;
  return v;
}

// Frame k holds k×37 mod 256, e.g. 0, 37, 74, and frame 7 wraps to 259−256 = 3, so neighbouring
// frames are never equal.
std::vector<std::uint8_t> saw(std::size_t n) {
  std::vector<std::uint8_t> d(n);
  for (std::size_t k = 0; k < n; ++k) d[k] = static_cast<std::uint8_t>((k * 37) % 256);
  return d;
}

TEST(WaveView, DisplayValuesOfSixteenBitDataAreTheHighByteAbove128) {
  // 0x8000, 0x7FFF, 0 as little-endian pairs; a frame the data lacks is silence.
  const std::vector<std::uint8_t> wide{0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00};
  // Trace: 0x8000 has high byte 128, and 128+128 wraps to 0; 0x7FFF gives 127+128 = 255; 0 gives
  // 128; the fourth frame is missing and reads as 128.
  EXPECT_EQ(wave::Display_Data(wide, true, 4), (std::vector<std::uint8_t>{0, 255, 128, 128}));
  // Eight-bit data is passed through unchanged.
  EXPECT_EQ(wave::Display_Data({7, 200}, false, 2), (std::vector<std::uint8_t>{7, 200}));
}

TEST(WaveView, FewFramesAreDrawnAsConnectedSegments) {
  const auto d = saw(500);
  View v = view_of(d, 973);
  Counting_Painter p;
  wave::DrawWave(p, v);
  EXPECT_EQ(p.clears, 1);
  const auto wave = p.of(wave::kWaveColor);
  // 500 frames on 973 pixels join each frame to the next: 499 segments from x 0 to x 972, the
  // width minus one.
  ASSERT_EQ(wave.size(), 499u);
  for (std::size_t k = 1; k < wave.size(); ++k) ASSERT_EQ(wave[k].x1, wave[k - 1].x2) << k;
  EXPECT_EQ(wave.front().x1, 0);
  EXPECT_EQ(wave.back().x2, 972);
  // Centre line, baseline, and the four markers in their colours.
  EXPECT_EQ(p.of(wave::kBaseColor).size(), 2u + 1u);  // event 1 shares the line colour
  EXPECT_EQ(p.of(wave::kLoopStartColor).size(), 1u);
  EXPECT_EQ(p.of(wave::kLoopEndColor).size(), 1u);
  EXPECT_EQ(p.of(wave::kEvent2Color).size(), 1u);
  // The loop end sits on the last frame, so its marker is drawn at the right edge.
  EXPECT_EQ(p.of(wave::kLoopEndColor)[0].x1, 972);
}

TEST(WaveView, ManyFramesAreOneStrokePerPixelColumn) {
  const auto d = saw(100000);
  View v = view_of(d, 973);
  Counting_Painter p;
  wave::DrawWave(p, v);
  const auto wave = p.of(wave::kWaveColor);
  // 100000 frames make one vertical stroke for each column from 1 to 971; the edge columns 0 and
  // 972 get none.
  ASSERT_EQ(wave.size(), 971u);
  for (std::size_t k = 0; k < wave.size(); ++k) {
    ASSERT_EQ(wave[k].x1, static_cast<double>(k + 1));
    ASSERT_EQ(wave[k].x2, wave[k].x1);
  }
  // A flat stretch is a dot.
  const std::vector<std::uint8_t> flat(100000, 128);
  View f = view_of(flat, 973);
  // The same painter is reused: DrawWave's clear drops the saw's strokes first.
  wave::DrawWave(p, f);
  const auto dots = p.of(wave::kWaveColor);
  ASSERT_EQ(dots.size(), 971u);
  // A column whose frames are all equal has no height and is drawn as a pixel.
  EXPECT_TRUE(dots[0].dot);
}

TEST(WaveView, SamplesShorterThanTwoFramesShowOnlyTheLines) {
  for (std::size_t n : {0u, 1u}) {
    const std::vector<std::uint8_t> d(n, 200);
    for (Zoom m : {Zoom::Whole, Zoom::Start, Zoom::End}) {
      View v = view_of(d, 973);
      v.mode = m;
      Counting_Painter p;
      wave::DrawWave(p, v);
      EXPECT_TRUE(p.of(wave::kWaveColor).empty()) << n;
      EXPECT_TRUE(p.of(wave::kForeground).empty()) << n;
    }
    View v = view_of(d, 973);
    // With fewer than two frames the cursor position and the play tick x are both 0.
    EXPECT_EQ(wave::Cursor_At(v, 972), 0);
    EXPECT_EQ(wave::Play_Tick_X(v, 0), 0);
  }
}

TEST(WaveView, MagnifiedViewsDrawOneFramePerPixelAroundTheirPoint) {
  const auto d = saw(1000);
  // A width of 201 puts the centre column at x 100.
  View v = view_of(d, 201);
  v.mode = Zoom::Start;
  v.loop_start = 0;
  Counting_Painter p;
  wave::DrawWave(p, v);
  const auto segs = p.of(wave::kForeground);
  ASSERT_FALSE(segs.empty());
  // Nothing left of the centre line when the loop starts at 0.
  EXPECT_EQ(segs.front().x1, 100);
  EXPECT_EQ(p.of(wave::kLoopStartColor).size(), 1u);
  v.mode = Zoom::End;
  v.loop_end = 500;
  wave::DrawWave(p, v);
  // End mode around frame 500 fills the view with 200 segments, one per frame.
  EXPECT_EQ(p.of(wave::kForeground).size(), 200u);
  EXPECT_EQ(p.of(wave::kLoopEndColor).size(), 1u);
  // A click at the centre gives the loop point before the snap.
  EXPECT_EQ(wave::Cursor_At(v, 100), 500);
  EXPECT_EQ(wave::Cursor_Line_X(v, 500), 100);
}

TEST(WaveView, ACursorSnapsToTheNearestRisingCrossing) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
    Long cursor;
    Long snapped;
  };
  // Frames 2 -> 3 and 8 -> 9 rise; 5 lies 3 above the lower frame 2 and 3 below 8.
  const std::vector<std::uint8_t> two{200, 100, 100, 200, 200, 200, 200, 200, 100, 200, 200, 200};
  // Each case gives the cursor's nearest rising crossing as the crossing's upper frame; a tie goes
  // to the lower crossing, and flat data keeps the cursor.
  const Case cases[] = {
      {"equal distance: the lower one", two, 5, 3},
      {"nearer the upper one", two, 7, 9},
      {"on a crossing's upper frame", two, 3, 3},
      {"flat: the clicked frame", std::vector<std::uint8_t>(12, 128), 6, 6},
      {"the search stops at an end first", {100, 100, 100, 100, 100, 100, 200}, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wave::Snap_To_Crossing(c.data.data(), static_cast<Long>(c.data.size()), c.cursor), c.snapped) << c.what;
}

TEST(WaveView, AClickAtTheRightEdgeIsTheLastFrame) {
  const auto d = saw(500);
  View v = view_of(d, 973);
  // x 973, the full width, maps to the last frame 499, and negative x is held at frame 0.
  EXPECT_EQ(wave::Cursor_At(v, 973), 499);
  EXPECT_EQ(wave::Cursor_At(v, 0), 0);
  EXPECT_EQ(wave::Cursor_At(v, -5), 0);
  v.mode = Zoom::Start;
  v.loop_start = 490;
  // In Start mode from 490, x 972 would land past the data, so it is held at the last frame 499.
  EXPECT_EQ(wave::Cursor_At(v, 972), 499);
}

TEST(WaveView, StepButtonsFindTheNextCrossingOrTheEnds) {
  //                                    0    1    2    3    4    5    6    7    8    9
  const std::vector<std::uint8_t> d{100, 200, 200, 100, 200, 200, 200, 200, 200, 200};
  const Long n = static_cast<Long>(d.size());
  // Rising crossings end at frames 1 (0→1) and 4 (3→4).
  EXPECT_EQ(wave::Crossing_Below(d.data(), n, 6), 4);   // at or below 5
  EXPECT_EQ(wave::Crossing_Below(d.data(), n, 4), 1);
  EXPECT_EQ(wave::Crossing_Below(d.data(), n, 1), 0);   // none below
  EXPECT_EQ(wave::Crossing_Above(d.data(), n, 0), 4);   // at or above 3
  EXPECT_EQ(wave::Crossing_Above(d.data(), n, 4), 9);   // none above: the last frame
  EXPECT_EQ(wave::Crossing_Above(d.data(), n, 9), 9);
  const std::vector<std::uint8_t> flat(10, 128);
  // n from d is reused, which fits because both vectors hold 10 frames; with no crossing the
  // searches run to frames 0 and 9.
  EXPECT_EQ(wave::Crossing_Below(flat.data(), n, 9), 0);
  EXPECT_EQ(wave::Crossing_Above(flat.data(), n, 0), 9);
}

}  // namespace
