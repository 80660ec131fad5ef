/*
 * Draws the loop editors' waveform. Wave_View's paintEvent redraws the whole wave into a cached
 * RGB32 image through Image_Wave_Painter, then adds the cursor line and play tick with a widget
 * painter. Image_Wave_Painter writes vertical and horizontal strokes and column runs straight into
 * the pixels. Sloping lines go through a QPainter on the same image, wrapped in a Qt_Wave_Painter
 * that is created at the first such line. DrawWave clears the overlays and only schedules a
 * repaint.
 */
#include "common/ui/windows/wave_view_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

Qt_Wave_Painter::Qt_Wave_Painter(QPainter& p, QSizeF size, QColor background, QColor foreground)
    : p_(p), size_(size), background_(background), foreground_(foreground) {}

QColor Qt_Wave_Painter::color_of(wave::Rgb c) const {
  // kForeground stands for the picture's foreground colour; every other value is taken as a
  // literal RGB colour.
  return c == wave::kForeground ? foreground_ : QColor(c.r, c.g, c.b);
}

void Qt_Wave_Painter::clear() { p_.fillRect(QRectF(QPointF(0, 0), size_), background_); }

void Qt_Wave_Painter::use(wave::Rgb color) {
  // A long sample draws a thousand strokes of one colour: the pen changes only with it.
  if (pen_set_ && color == pen_) return;
  p_.setPen(color_of(color));
  pen_ = color;
  pen_set_ = true;
}

void Qt_Wave_Painter::line(double x1, double y1, double x2, double y2, wave::Rgb color) {
  use(color);
  // Whole pixels: the raster engine's fast path for one-pixel lines.
  p_.drawLine(QLine(qRound(x1), qRound(y1), qRound(x2), qRound(y2)));
}

void Qt_Wave_Painter::pixel(double x, double y, wave::Rgb color) {
  use(color);
  p_.drawPoint(QPoint(qRound(x), qRound(y)));
}

// bits_ and stride_ are read once, so the image must keep its size and format while this painter
// lives.
Image_Wave_Painter::Image_Wave_Painter(QImage& image, QColor background, QColor foreground)
    : image_(image), background_(background), foreground_(foreground), bits_(image.bits()),
      stride_(image.bytesPerLine()) {}

// sloping_ refers to *painter_, so it goes first. Ending the painter then finishes its drawing
// before the image is shown.
Image_Wave_Painter::~Image_Wave_Painter() {
  sloping_.reset();
  if (painter_) painter_->end();
}

QRgb Image_Wave_Painter::rgb_of(wave::Rgb c) const {
  return c == wave::kForeground ? foreground_.rgb() : qRgb(c.r, c.g, c.b);
}

// Points off the image are dropped, so callers may pass any coordinates.
void Image_Wave_Painter::put(int x, int y, QRgb c) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_)[x] = c;
}

void Image_Wave_Painter::clear() { image_.fill(background_); }

void Image_Wave_Painter::line(double x1, double y1, double x2, double y2, wave::Rgb color) {
  const int ix1 = qRound(x1), iy1 = qRound(y1), ix2 = qRound(x2), iy2 = qRound(y2);
  const QRgb c = rgb_of(color);
  // A vertical stroke is clipped to the image's rows: a line from y 5 to -3 becomes rows 0..5 in
  // column ix1.
  if (ix1 == ix2) {
    if (ix1 < 0 || ix1 >= image_.width()) return;
    const int top = std::max(std::min(iy1, iy2), 0), bottom = std::min(std::max(iy1, iy2), image_.height() - 1);
    uchar* at = bits_ + static_cast<qsizetype>(top) * stride_;
    for (int y = top; y <= bottom; ++y, at += stride_) reinterpret_cast<QRgb*>(at)[ix1] = c;
    return;
  }
  if (iy1 == iy2) {
    for (int x = std::min(ix1, ix2); x <= std::max(ix1, ix2); ++x) put(x, iy1, c);
    return;
  }
  // Sloping lines are rare enough to share one QPainter, begun on first use.
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    sloping_ = std::make_unique<Qt_Wave_Painter>(*painter_, image_.size(), background_, foreground_);
  }
  sloping_->line(x1, y1, x2, y2, color);
}

void Image_Wave_Painter::pixel(double x, double y, wave::Rgb color) { put(qRound(x), qRound(y), rgb_of(color)); }

void Image_Wave_Painter::columns(const std::vector<wave::Column>& cols, wave::Rgb color) {
  // Neighbouring columns are filled row by row, four pixels at a time: a column's pixels lie a
  // whole image line apart, a row's next to each other.
  const int n = static_cast<int>(cols.size());
  const int x0 = n > 0 ? qRound(cols[0].x) : 0;
  // The fast path checks the first and last x and draws column k at x0 + k. Otherwise the base
  // class draws the columns.
  if (n == 0 || x0 < 0 || x0 + n > image_.width() || qRound(cols[static_cast<std::size_t>(n - 1)].x) != x0 + n - 1) {
    wave::Painter::columns(cols, color);
    return;
  }
  // n = 5 gives padded = 8. The extra entries hold the empty range top 1 > bottom 0.
  const int padded = (n + 3) / 4 * 4;
  std::vector<std::int32_t> top(static_cast<std::size_t>(padded), 1), bottom(static_cast<std::size_t>(padded), 0);
  int lowest = image_.height(), highest = -1;
  for (int k = 0; k < n; ++k) {
    const wave::Column& c = cols[static_cast<std::size_t>(k)];
    // A dot column covers the single pixel at y_top.
    const int a = qRound(c.y_top), b = c.dot ? a : qRound(c.y_bottom);
    top[static_cast<std::size_t>(k)] = std::min(a, b);
    bottom[static_cast<std::size_t>(k)] = std::max(a, b);
    lowest = std::min(lowest, std::min(a, b));
    highest = std::max(highest, std::max(a, b));
  }
  const QRgb c = rgb_of(color);
  // Only rows that some column touches, clipped to the image, are visited.
  lowest = std::max(lowest, 0);
  highest = std::min(highest, image_.height() - 1);
  for (int y = lowest; y <= highest; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_) + x0;
    int k = 0;
#if defined(__SSE2__)
    const __m128i vy = _mm_set1_epi32(y), vc = _mm_set1_epi32(static_cast<int>(c));
    for (; k + 4 <= n; k += 4) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top.data() + k));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom.data() + k));
      // Inside when top <= y <= bottom, that is neither top > y nor y > bottom.
      const __m128i out = _mm_or_si128(_mm_cmpgt_epi32(t, vy), _mm_cmpgt_epi32(vy, b));
      auto* at = reinterpret_cast<__m128i*>(row + k);
      const __m128i old = _mm_loadu_si128(at);
      // Where out is set the old pixel stays; everywhere else it becomes c.
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(out, old), _mm_andnot_si128(out, vc)));
    }
#endif
    // Finishes the last n % 4 columns, or every column when SSE2 is not available.
    for (; k < n; ++k)
      if (top[static_cast<std::size_t>(k)] <= y && y <= bottom[static_cast<std::size_t>(k)]) row[k] = c;
  }
}

Wave_View::Wave_View(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  // paintEvent covers the whole widget with the image, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Wave_View::Set_View(const wave::View& v) {
  view_ = v;
  DrawWave();
}

wave::View Wave_View::view() const {
  wave::View v = view_;
  // The stored view's size is replaced by the widget's current size.
  v.width = width();
  v.height = height();
  return v;
}

void Wave_View::DrawWave() {
  cursor_line_.reset();
  tick_.reset();
  update();
}

void Wave_View::Mouse_Down(double x) {
  const wave::View v = view();
  cursor_ = wave::Snap_To_Crossing(v.data, v.length, wave::Cursor_At(v, x));
  // DrawWave clears cursor_line_, so the cursor line is set only after that call.
  DrawWave();
  cursor_line_ = wave::Cursor_Line_X(v, cursor_);
  if (Cursor_Set) Cursor_Set(cursor_);
}

void Wave_View::Show_Play_Position(Long read_position) {
  // No tick is shown at a loop point.
  if (read_position == view_.loop_start || read_position == view_.loop_end) return;
  const wave::View v = view();
  tick_ = wave::Play_Tick_X(v, read_position);
  update();
}

void Wave_View::paintEvent(QPaintEvent*) {
  const wave::View v = view();
  // The image is reallocated only when the widget's size changes.
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  {
    Image_Wave_Painter painter(image_, palette().color(QPalette::Base), palette().color(QPalette::WindowText));
    wave::DrawWave(painter, v);
  }
  QPainter p(this);
  p.drawImage(0, 0, image_);
  const double h = height();
  if (cursor_line_) {
    p.setPen(palette().color(QPalette::WindowText));
    // The cursor line stops 10 px above the bottom, leaving that strip for the play tick.
    p.drawLine(QLineF(*cursor_line_, h - 10, *cursor_line_, 0));
  }
  if (tick_ && v.mode == wave::Zoom::Whole) {
    p.setPen(Qt::black);
    p.drawLine(QLineF(static_cast<double>(*tick_), h, static_cast<double>(*tick_), h - 10));
  }
}

void Wave_View::mousePressEvent(QMouseEvent* e) { Mouse_Down(e->position().x()); }
