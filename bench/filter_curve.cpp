// The audio-filter editor's response picture: one full redraw with six active stages (256 points,
// each summed over six stages, then the dotted grid and the smoothed curve) against painting the
// same grid and a polyline through the same 256 points computed beforehand, on a 588 × 200 image,
// interleaved in rounds. Target: at most 3 times the plain drawing.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/project/Mod_Filter.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 20;
constexpr int kPerRound = 25;
constexpr int kW = 588, kH = 200;


// A filter project nobody asks anything.
struct No_Project : filter_ui::Filter_Project {
  Integer Wert(Long) const override { return 0; }
  void SetCVWithUndo(Long, Integer) override {}
  void Redraw_CV_List() override {}
  void Set_Modified(bool) override {}
  std::string Filter_Path() const override { return {}; }
  std::string Desktop_Path() const override { return {}; }
  std::string StdFilterdir() const override { return {}; }
  std::string LastFilterdir() const override { return {}; }
  void set_LastFilterdir(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frm_TR_Filter editor(std::make_shared<No_Project>());
  const int types[6] = {1, 2, 4, 5, 7, 3};
  for (int n = 0; n < 6; ++n)
    editor.Filterstufen[n].calcBiquad(types[n], Grenzfrequenz_CV_2_fc(40 + 35 * n), QFaktor_CV_2_float(60 + 20 * n),
                                      Gain_CV_2_float(90 + 15 * n));
  QImage target(kW, kH, QImage::Format_RGB32);
  const auto fixed = editor.Curve_Points(kW, kH);
  QPolygonF line(fixed.begin(), fixed.end());

  auto ours = [&] {
    target.fill(Qt::white);
    QPainter p(&target);
    Paint_Filter_Curve(p, kW, kH, editor.Curve_Points(kW, kH));
  };
  auto plain = [&] {
    target.fill(Qt::white);
    QPainter p(&target);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 1; i <= 8; ++i)
      for (int y = 0; y <= kH; y += 5) p.drawPoint(kW * i / 9, y);
    for (int k = 1; k <= 3; ++k)
      for (int x = 0; x <= kW; x += 5) p.drawPoint(x, kH * k / 4);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(line);
  };

  std::vector<double> a, b;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kPerRound; ++i) ours();
    a.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kPerRound);
    t0 = Clock::now();
    for (int i = 0; i < kPerRound; ++i) plain();
    b.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kPerRound);
  }
  const double x = median(a), y = median(b);
  std::printf("filter curve, six stages, 256 points, grid and smoothed curve: %8.2f us\n", x);
  std::printf("same grid and a polyline of the precomputed points:           %8.2f us\n", y);
  std::printf("ratio curve / plain: %.2f (target <= 3)\n", x / y);
  return x / y <= 3.0 ? 0 : 1;
}
