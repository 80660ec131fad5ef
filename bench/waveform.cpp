// The loop editors' waveform: DrawWave of an 8,000,000-frame sample into a 1000-pixel image,
// against one min/max pass over the same display data, measured interleaved in the same run.
// Target: the drawing's median at most twice the pass's.
//
// Usage: bench_waveform [rounds]   (15 unless given)

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/ui/wave_view.h"
#include "common/ui/windows/wave_view_widget.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;


// The smallest and largest value: the least any drawing of every frame has to read.
int min_max(const std::vector<std::uint8_t>& d) {
  std::uint8_t lo = 255, hi = 0;
  for (std::uint8_t v : d) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return lo + hi;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  std::vector<std::uint8_t> d(8000000);
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = static_cast<std::uint8_t>(128 + 100 * ((k * 2654435761u >> 13) % 200) / 200 - 50);
  QImage image(1000, 400, QImage::Format_RGB32);
  wave::View v;
  v.data = d.data();
  v.length = static_cast<Long>(d.size());
  v.loop_start = 1000000;
  v.loop_end = 7000000;
  v.width = image.width();
  v.height = image.height();

  std::vector<double> pass_ms, draw_ms, geometry_ms;
  // The same drawing without pixels: what the columns' min/max cost on their own.
  struct Nothing : wave::Painter {
    void clear() override {}
    void line(double, double, double, double, wave::Rgb) override {}
    void pixel(double, double, wave::Rgb) override {}
  } nothing;
  long long check = 0;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    check += min_max(d);
    auto t1 = Clock::now();
    {
      Image_Wave_Painter painter(image, Qt::white, Qt::black);
      wave::DrawWave(painter, v);
    }
    auto t2 = Clock::now();
    wave::DrawWave(nothing, v);
    auto t3 = Clock::now();
    geometry_ms.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    pass_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    draw_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double ratio = median(draw_ms) / median(pass_ms);
  std::printf("8,000,000 frames into 1000 pixels, %d rounds (check %lld)\n", rounds, check);
  std::printf("min/max pass: median %.2f ms\n", median(pass_ms));
  std::printf("DrawWave:     median %.2f ms (%.2f ms of it without pixels)\n", median(draw_ms), median(geometry_ms));
  std::printf("ratio %.2f (target at most 2.00): %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
  return ratio <= 2.0 ? 0 : 1;
}
