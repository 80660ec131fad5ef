// Drawing the owner-drawn button: 1000 forced redraws of a 160 × 40 button with a 48 × 48 picture
// at 50 % opacity and a mask colour, against drawing the same size with QPainter's own linear
// gradient, outline path and opacity-blended image (the picture's mask made transparent once,
// beforehand), measured in the same run, interleaved in rounds. Target: at most 3 times the
// QPainter drawing.

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/ui/windows/CrystalButton.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 20;
constexpr int kPerRound = 50;  // 1000 drawings of each kind


QImage make_picture() {
  QImage pic(48, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const bool frame = x < 6 || y < 6 || x >= 42 || y >= 42;
      pic.setPixel(x, y, frame ? qRgb(192, 192, 192) : qRgb(40 + 4 * x, 200 - 3 * y, 90));
    }
  }
  return pic;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget host;
  host.resize(300, 100);
  auto* button = new CrystalButton(&host, "cmd_bench");
  button->setGeometry(10, 10, 160, 40);
  button->set_Caption("");
  const QImage picture = make_picture();
  button->set_Picture(picture);
  button->set_PictureSize(4);
  button->set_PictureOpacity(50);
  host.show();
  button->Refresh();

  // The reference: the same size, gradient, picture and outline with QPainter's own means.
  QImage target(160, 40, QImage::Format_RGB32);
  QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == (qRgb(192, 192, 192) & 0xFFFFFF)) line[x] = 0;
    }
  }
  QLinearGradient gradient(0, 0, 0, 39);
  gradient.setColorAt(0, QColor(236, 236, 241));
  gradient.setColorAt(0.7, QColor(198, 197, 214));
  gradient.setColorAt(1, QColor(160, 158, 186));
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0.5, 0.5, 159, 39), 19.5, 19.5);
  auto reference = [&] {
    QPainter p(&target);
    p.fillRect(target.rect(), gradient);
    p.setOpacity(0.5);
    p.drawImage(56, -4, masked);
    p.setOpacity(1);
    p.setPen(QColor(160, 158, 186));
    p.drawPath(outline);
  };

  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kPerRound; ++i) button->DrawButton(CrystalButton::LastDrawn, true);
    ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kPerRound);
    t0 = Clock::now();
    for (int i = 0; i < kPerRound; ++i) reference();
    theirs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kPerRound);
  }
  const double a = median(ours);
  const double b = median(theirs);
  std::printf("CrystalButton forced redraw, 160 x 40, picture 48 x 48 at 50 %% with mask colour: %8.2f us\n", a);
  std::printf("QPainter gradient + opacity image + outline path, same size:             %8.2f us\n", b);
  std::printf("ratio button / QPainter: %.2f (target <= 3)\n", a / b);
  return a / b <= 3.0 ? 0 : 1;
}
