#include "common/ui/windows/wave_view_widget.h"

#include <QMouseEvent>
#include <QPainter>

Qt_Wave_Painter::Qt_Wave_Painter(QPainter& p, QSizeF size, QColor background, QColor foreground)
    : p_(p), size_(size), background_(background), foreground_(foreground) {}

QColor Qt_Wave_Painter::color_of(wave::Rgb c) const {
  return c == wave::kForeground ? foreground_ : QColor(c.r, c.g, c.b);
}

void Qt_Wave_Painter::clear() { p_.fillRect(QRectF(QPointF(0, 0), size_), background_); }

void Qt_Wave_Painter::line(double x1, double y1, double x2, double y2, wave::Rgb color) {
  p_.setPen(color_of(color));
  p_.drawLine(QLineF(x1, y1, x2, y2));
}

void Qt_Wave_Painter::pixel(double x, double y, wave::Rgb color) {
  p_.setPen(color_of(color));
  p_.drawPoint(QPointF(x, y));
}

Wave_View::Wave_View(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Wave_View::Set_View(const wave::View& v) {
  view_ = v;
  DrawWave();
}

wave::View Wave_View::view() const {
  wave::View v = view_;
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
  DrawWave();
  cursor_line_ = wave::Cursor_Line_X(v, cursor_);
  if (Cursor_Set) Cursor_Set(cursor_);
}

void Wave_View::Show_Play_Position(Long read_position) {
  if (read_position == view_.loop_start || read_position == view_.loop_end) return;
  const wave::View v = view();
  tick_ = wave::Play_Tick_X(v, read_position);
  update();
}

void Wave_View::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const wave::View v = view();
  Qt_Wave_Painter painter(p, size(), palette().color(QPalette::Base), palette().color(QPalette::WindowText));
  wave::DrawWave(painter, v);
  const double h = height();
  if (cursor_line_) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(QLineF(*cursor_line_, h - 10, *cursor_line_, 0));
  }
  if (tick_ && v.mode == wave::Zoom::Whole) {
    p.setPen(Qt::black);
    p.drawLine(QLineF(static_cast<double>(*tick_), h, static_cast<double>(*tick_), h - 10));
  }
}

void Wave_View::mousePressEvent(QMouseEvent* e) { Mouse_Down(e->position().x()); }
