/*
 * Turns sample bytes into display values, draws them through a Painter in one of three modes, and
 * maps between pixels and frames for the cursor and the play tick. DrawWave draws the centre and
 * base lines, then the whole-sample or zoomed picture. The whole view joins frame to frame when
 * the frames fit; otherwise it strokes each pixel column from the lowest to the highest value it
 * covers. Cursor_At and Cursor_Line_X invert the same mappings. The crossing searches look for a
 * frame below 128 followed by one at or above 128.
 */
#include "common/ui/wave_view.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wave {

Long nearest(double v) { return static_cast<Long>(std::nearbyint(v)); }

std::vector<std::uint8_t> Display_Data(const std::vector<std::uint8_t>& sampledat, bool res16, Long length) {
  const std::size_t n = static_cast<std::size_t>(std::max<Long>(length, 0));
  // Frames beyond the data keep 128, the centre line, and a negative length gives an empty result.
  std::vector<std::uint8_t> d(n, 128);
  for (std::size_t k = 0; k < n; ++k) {
    if (res16) {
      // Flipping the top bit of the signed high byte makes it unsigned: 0x00 becomes 128 and 0xFF
      // (-1) becomes 127.
      if (2 * k + 1 < sampledat.size()) d[k] = static_cast<std::uint8_t>(sampledat[2 * k + 1] ^ 0x80);
    } else if (k < sampledat.size()) {
      d[k] = sampledat[k];
    }
  }
  return d;
}

double Y_Whole(const View& v, int value) {
  const double hh = v.height - 10;
  // With height 266, hh is 256, so value 128 gives y 126 and value 0 gives 254.
  return hh - value * hh / 256 - 2;
}

double Y_Zoom(const View& v, int value) {
  const double hs = static_cast<double>(nearest(v.height - 11));
  // The scale spans 0..255, so value 255 sits at y 0 and value 0 at y hs.
  return hs - value * hs / 255;
}

namespace {

bool has_wave(const View& v) { return v.data && v.length >= 2; }

// The smallest and largest of n values, 16 at a time where the processor has vector min/max:
// a long sample is then drawn at about the pace of one pass over its data.
void range_min_max(const std::uint8_t* p, std::size_t n, std::uint8_t& lo, std::uint8_t& hi) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    // Low accumulators start at 0xFF and high ones at 0, so the first loads replace them. Two
    // pairs are used so that neighbouring 16-byte loads feed separate min/max chains.
    __m128i l0 = _mm_set1_epi8(static_cast<char>(0xFF)), l1 = l0, h0 = _mm_setzero_si128(), h1 = h0;
    for (; i + 32 <= n; i += 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
      l0 = _mm_min_epu8(l0, a);
      h0 = _mm_max_epu8(h0, a);
      l1 = _mm_min_epu8(l1, b);
      h1 = _mm_max_epu8(h1, b);
    }
    for (; i + 16 <= n; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      l0 = _mm_min_epu8(l0, a);
      h0 = _mm_max_epu8(h0, a);
    }
    alignas(16) std::uint8_t ls[16], hs[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(ls), _mm_min_epu8(l0, l1));
    _mm_store_si128(reinterpret_cast<__m128i*>(hs), _mm_max_epu8(h0, h1));
    // The lanes are folded into the caller's lo and hi, so the caller must seed them, as
    // draw_whole does with 255 and 0.
    for (int j = 0; j < 16; ++j) lo = std::min(lo, ls[j]), hi = std::max(hi, hs[j]);
  }
#endif
  for (; i < n; ++i) lo = std::min(lo, p[i]), hi = std::max(hi, p[i]);
}

void draw_whole(Painter& p, const View& v) {
  const double w1 = v.width - 1;
  const double last = static_cast<double>(v.length - 1);
  const std::uint8_t* d = v.data;
  const Long marks[4] = {v.loop_start, v.loop_end, v.event_pos[0], v.event_pos[1]};
  const Rgb colors[4] = {kLoopStartColor, kLoopEndColor, kEvent1Color, kEvent2Color};
  for (int k = 0; k < 4; ++k) {
    // A mark at the last frame lands at x = w1.
    const double x = w1 * marks[k] / last;
    p.line(x, v.height - 11, x, 0, colors[k]);
  }
  // Frames are joined one by one only when the width minus 8 pixels still holds every frame.
  if (v.width - 8 >= v.length) {
    for (Long i = 0; i + 1 < v.length; ++i)
      p.line(nearest(w1 * i / last), nearest(Y_Whole(v, d[i])), nearest(w1 * (i + 1) / last),
             nearest(Y_Whole(v, d[i + 1])), kWaveColor);
    return;
  }
  // More frames than pixels: one stroke per column over the frames it covers.
  std::vector<Column> cols;
  cols.reserve(static_cast<std::size_t>(std::max(w1, 0.0)));
  Long from = 0;
  for (Long px = 1; px <= static_cast<Long>(w1) - 1; ++px) {
    // With width 101 and length 1001, column 1 ends at frame 10 and column 2 at frame 20.
    const Long e = std::clamp<Long>(nearest(px / w1 * last), from, v.length - 1);
    std::uint8_t lo = 255, hi = 0;
    range_min_max(d + from, static_cast<std::size_t>(e - from + 1), lo, hi);
    const double y_lo = Y_Whole(v, lo), y_hi = Y_Whole(v, hi);
    // A column whose range spans under one pixel is drawn as a dot.
    cols.push_back({static_cast<double>(px), y_lo, y_hi, std::abs(y_lo - y_hi) < 1});
    // The next column starts at this column's end frame, so neighbouring strokes share a frame and
    // join.
    from = e;
  }
  p.columns(cols, kWaveColor);
}

void draw_zoomed(Painter& p, const View& v) {
  const bool start = v.mode == Zoom::Start;
  const Long point = start ? v.loop_start : v.loop_end;
  const Long w1 = nearest(v.width - 1);
  const Long half = nearest(w1 / 2.0);
  p.line(w1 / 2.0, v.height, w1 / 2.0, 0, start ? kLoopStartColor : kLoopEndColor);
  if (!has_wave(v)) return;
  for (Long x = 0; x < w1; ++x) {
    // The loop point sits in the middle column. With width 201, half is 100, so column 100 shows
    // the loop point.
    const Long s = point + x - half;
    // s + 1 must exist, so the last two frames are never drawn here.
    if (s >= 0 && s < v.length - 2)
      p.line(x, Y_Zoom(v, v.data[s]), x + 1, Y_Zoom(v, v.data[s + 1]), kForeground);
  }
}

bool rising_at(const std::uint8_t* d, Long j) { return d[j] < 128 && d[j + 1] >= 128; }

Long half_width(const View& v) { return nearest(nearest(v.width) / 2.0); }

}  // namespace

void DrawWave(Painter& p, const View& v) {
  p.clear();
  const double hh = v.height - 10;
  // This is the y that Y_Whole gives for value 128: the centre line.
  p.line(0, hh * 128 / 256 - 2, v.width, hh * 128 / 256 - 2, kBaseColor);
  p.line(0, hh, v.width, hh, kBaseColor);
  if (v.mode == Zoom::Whole) {
    if (has_wave(v)) draw_whole(p, v);
  } else {
    draw_zoomed(p, v);
  }
}

Long Cursor_At(const View& v, double x) {
  if (v.length <= 0 || v.width <= 0) return 0;
  Long c = 0;
  if (v.mode == Zoom::Whole) c = nearest(x * v.length / v.width);
  else c = nearest(x + (v.mode == Zoom::Start ? v.loop_start : v.loop_end) - half_width(v));
  return std::clamp<Long>(c, 0, v.length - 1);
}

Long Snap_To_Crossing(const std::uint8_t* d, Long length, Long cursor) {
  if (!d) return cursor;
  for (Long k = 0;; ++k) {
    // The search stops, keeping the cursor, as soon as either side leaves the frames a crossing
    // can start at.
    if (cursor - k < 0 || cursor + k > length - 2) return cursor;
    // k = 0 tests the cursor's own frame, and the lower side is tested first at each distance.
    if (rising_at(d, cursor - k)) return cursor - k + 1;
    if (rising_at(d, cursor + k)) return cursor + k + 1;
  }
}

double Cursor_Line_X(const View& v, Long cursor) {
  if (v.mode == Zoom::Whole) return v.length > 0 ? static_cast<double>(cursor) * v.width / v.length : 0;
  return static_cast<double>(cursor + half_width(v) - (v.mode == Zoom::Start ? v.loop_start : v.loop_end));
}

Long Play_Tick_X(const View& v, Long read_position) {
  if (v.length < 2) return 0;
  const Long w = nearest(v.width - 1);
  // With length 1001 and width 101, read position 500 gives 500 * 128 / 1000 = 64, then 64 * 100 /
  // 128 = 50.
  return nearest(static_cast<double>(read_position) * 128 / (v.length - 1) * w / 128);
}

Long Crossing_Below(const std::uint8_t* d, Long length, Long pos) {
  if (!d || length < 2) return 0;
  // Starting at pos - 2 makes the result at most pos - 1: for pos 10 the scan starts at 8.
  Long p = std::min(pos - 2, length - 2);
  while (p >= 0 && !rising_at(d, p)) --p;
  return p < 0 ? 0 : p + 1;
}

Long Crossing_Above(const std::uint8_t* d, Long length, Long pos) {
  if (!d || length < 2) return std::max<Long>(length - 1, 0);
  // Starting at pos + 2 makes the result at least pos + 3.
  Long p = std::max<Long>(pos + 2, 0);
  while (p <= length - 2 && !rising_at(d, p)) ++p;
  return p > length - 2 ? length - 1 : p + 1;
}

}  // namespace wave
