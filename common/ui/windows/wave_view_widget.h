#pragma once
// The waveform picture of the loop editors (Pic1): draws the sample through DrawWave, sets the
// cursor on a mouse press (snapped to a rising crossing) and shows the cursor line until the next
// redraw, and the play-position tick in the strip under the baseline while the whole sample shows.

#include <QImage>
#include <QWidget>
#include <memory>
#include <functional>
#include <optional>

#include "common/ui/wave_view.h"

class QPainter;

// DrawWave onto a QPainter (a widget's or an image's); the foreground is the picture's.
class Qt_Wave_Painter : public wave::Painter {
 public:
  Qt_Wave_Painter(QPainter& p, QSizeF size, QColor background, QColor foreground);
  void clear() override;
  void line(double x1, double y1, double x2, double y2, wave::Rgb color) override;
  void pixel(double x, double y, wave::Rgb color) override;

 private:
  QColor color_of(wave::Rgb c) const;
  void use(wave::Rgb color);
  QPainter& p_;
  wave::Rgb pen_;
  bool pen_set_ = false;
  QSizeF size_;
  QColor background_, foreground_;
};

// DrawWave into an image (32-bit RGB): vertical and horizontal strokes go straight into its
// pixels, which is several times faster than rasterizing them, other lines through a QPainter.
class Image_Wave_Painter : public wave::Painter {
 public:
  Image_Wave_Painter(QImage& image, QColor background, QColor foreground);
  ~Image_Wave_Painter() override;
  void clear() override;
  void line(double x1, double y1, double x2, double y2, wave::Rgb color) override;
  void pixel(double x, double y, wave::Rgb color) override;
  void columns(const std::vector<wave::Column>& cols, wave::Rgb color) override;

 private:
  QRgb rgb_of(wave::Rgb c) const;
  void put(int x, int y, QRgb c);
  QImage& image_;
  QColor background_, foreground_;
  uchar* bits_;
  qsizetype stride_;
  std::unique_ptr<QPainter> painter_;  // begun for the first sloping line
  std::unique_ptr<Qt_Wave_Painter> sloping_;
};

class Wave_View : public QWidget {
  Q_OBJECT
 public:
  explicit Wave_View(QWidget* parent = nullptr);

  // What to show; the data must live while it is shown. Redraws (removing the cursor line).
  void Set_View(const wave::View& v);
  wave::View view() const;  // with the picture's size
  // Redraws from the state: the cursor line and the tick go until the next click or refill.
  void DrawWave();
  Long cursor() const { return cursor_; }
  void set_cursor(Long c) { cursor_ = c; }
  // A mouse press at x: the cursor under it, snapped, and its line.
  void Mouse_Down(double x);
  // The play-position tick for a read position (not at the loop points; only in the whole view).
  void Show_Play_Position(Long read_position);
  std::optional<double> cursor_line_x() const { return cursor_line_; }
  std::optional<Long> tick_x() const { return tick_; }

  // After a press set the cursor.
  std::function<void(Long cursor)> Cursor_Set;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  wave::View view_;
  QImage image_;
  Long cursor_ = 0;
  std::optional<double> cursor_line_;
  std::optional<Long> tick_;
};
