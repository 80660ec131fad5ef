#pragma once
// The waveform of a sample as the loop editors draw it, and the cursor chosen in it: plain
// geometry over the display data (one unsigned byte per frame, 128 the centre line), drawn
// through a small painter so that a window paints it with QPainter and a test counts it.
//
// Positions are frames from 0; coordinates are pixels of the picture (x to the right, y down).
// The bottom 10 pixels under the baseline hold the play-position tick. A sample of fewer than
// two frames has no waveform: only the centre and base lines are drawn.

#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

namespace wave {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBaseColor{0, 0, 255};
inline constexpr Rgb kLoopStartColor{0, 200, 0};
inline constexpr Rgb kLoopEndColor{255, 0, 0};
inline constexpr Rgb kEvent1Color{0, 0, 255};
inline constexpr Rgb kEvent2Color{200, 0, 255};
inline constexpr Rgb kWaveColor{0, 0, 0};
// The picture's foreground colour (whatever it is set to).
inline constexpr Rgb kForeground{-1, -1, -1};

// One pixel column's stroke of a long sample: from y_top down to y_bottom, or a dot.
struct Column {
  double x = 0, y_top = 0, y_bottom = 0;
  bool dot = false;
};

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void clear() = 0;
  virtual void line(double x1, double y1, double x2, double y2, Rgb color) = 0;
  virtual void pixel(double x, double y, Rgb color) = 0;
  // The strokes of neighbouring columns, in order: a dot or a vertical line each.
  virtual void columns(const std::vector<Column>& cols, Rgb color) {
    for (const Column& c : cols) {
      if (c.dot) pixel(c.x, c.y_top, color);
      else line(c.x, c.y_top, c.x, c.y_bottom, color);
    }
  }
};

// The view modes of Opt_Zoom: the whole sample, or one frame per pixel around a loop point.
enum class Zoom { Whole = 0, Start = 1, End = 2 };

// What the picture shows.
struct View {
  const std::uint8_t* data = nullptr;  // length frames
  Long length = 0;
  Long loop_start = 0;
  Long loop_end = 0;
  Long event_pos[2] = {0, 0};
  Zoom mode = Zoom::Whole;
  double width = 0;   // inner width of the picture
  double height = 0;  // inner height of the picture
};

// Nearest whole number, a half going to the even one.
Long nearest(double v);

// The display value of every frame: 8-bit data as stored, 16-bit data (little-endian pairs) as its
// high byte plus 128 (modulo 256). Frames the data does not hold are silence.
std::vector<std::uint8_t> Display_Data(const std::vector<std::uint8_t>& sampledat, bool res16, Long length);

// y of a display value in the whole view and in the magnified views.
double Y_Whole(const View& v, int value);
double Y_Zoom(const View& v, int value);

// Clears the picture and draws the centre and base lines, then the waveform of the mode.
void DrawWave(Painter& p, const View& v);

// The frame under x, limited to 0 .. length - 1 in every mode (0 without frames).
Long Cursor_At(const View& v, double x);
// The cursor moved to the rising crossing nearest to it (data[j] < 128 <= data[j + 1]; it becomes
// j + 1, the lower side winning at equal distance); the search ends when either side reaches the
// end of the sample, keeping the cursor.
Long Snap_To_Crossing(const std::uint8_t* data, Long length, Long cursor);
// x of the cursor line.
double Cursor_Line_X(const View& v, Long cursor);
// x of the play-position tick for a read position.
Long Play_Tick_X(const View& v, Long read_position);

// The step buttons "<<-" and "->>": the nearest rising crossing at or below pos - 1 (0 when there
// is none), and at or above pos + 3 (length - 1 when there is none).
Long Crossing_Below(const std::uint8_t* data, Long length, Long pos);
Long Crossing_Above(const std::uint8_t* data, Long length, Long pos);

}  // namespace wave
