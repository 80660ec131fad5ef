/*
 * Draws the stock slider first, then paints a two-pixel strip in the highlight colour near its
 * bottom edge, from SelStart to SelStart + SelLength. It places the strip's ends with the same
 * value-to-pixel mapping the style uses for the handle. Each setter stores its value and repaints.
 */
#include "cvdesk/sound/windows/band_slider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

Band_Slider::Band_Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void Band_Slider::set_SelStart(int v) {
  sel_start_ = v;
  update();
}

void Band_Slider::set_SelLength(int v) {
  sel_length_ = std::max(v, 0);
  update();
}

void Band_Slider::paintEvent(QPaintEvent* e) {
  QSlider::paintEvent(e);
  // Nothing is drawn for an empty band or a slider whose range has no width.
  if (sel_length_ <= 0 || maximum() <= minimum()) return;
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  const int span = groove.width() - handle.width();
  // Maps a value to the handle's centre, clamping values outside the range. For example, start 10
  // with length 100 on a 0..50 slider ends half a handle short of the groove's right end.
  const auto x_of = [&](int v) {
    return groove.left() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), std::clamp(v, minimum(), maximum()), span);
  };
  QPainter p(this);
  const int y = height() - 4;
  p.fillRect(QRect(QPoint(x_of(sel_start_), y), QPoint(x_of(sel_start_ + sel_length_), y + 2)), palette().highlight());
}
