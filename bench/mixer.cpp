// The PC sound mixer's refill: one block of 2205 values mixed from 16 looping streams, against a
// plain saturating add of the same 16 x 2205 values into one block, measured interleaved in the
// same run. Target: the mix's median at most twice the plain add's; the refills a second it
// manages are printed against the 20 a second that playback needs.
//
// Usage: bench_mixer [rounds]   (2001 unless given)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/script/cls_WavPlayer.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
constexpr int kStreams = 16;
constexpr int kBlock = 2205;


// A 44.1 kHz 16-bit user sample of 50000 values looping over most of it.
void make_sample(cls_project& p, Integer n) {
  cls_sample& s = p.Sample(n);
  s.Num = n;
  s.Usersample = true;
  s.UseSampledat = true;
  s.Res16Bit = true;
  s.Init = 128 | 32;
  s.Sample_Len = 50000;
  std::vector<std::uint8_t> b(100000);
  for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<std::uint8_t>((k * (7 + n)) ^ (k >> 5));
  s.set_Sampledat(b);
  s.Set_Loop(0, 1000 + n);
  s.Set_Loop(1, 48000 - 3 * n);
}

// The baseline: every stream's next values added with the same limit, no loop bookkeeping.
void plain_add(std::vector<std::int16_t>& block, const std::vector<const std::int16_t*>& src) {
  for (const std::int16_t* s : src)
    for (int i = 0; i < kBlock; ++i)
      block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp(block[static_cast<std::size_t>(i)] + s[i], -32768, 32767));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(11, std::atoi(argv[1])) : 2001;
  cls_project project;
  cls_WavStreams streams;
  for (Integer n = 1; n <= kStreams; ++n) {
    make_sample(project, n);
    auto st = std::make_shared<cls_Stream>();
    st->KSQSample = &project.Sample(n);
    st->Project = &project;
    st->LoopActive = true;
    streams.Add(st, 3, 16);
  }
  if (streams.Count() != kStreams) {
    std::printf("only %d of %d streams could be prepared\n", static_cast<int>(streams.Count()), kStreams);
    return 1;
  }
  std::vector<const std::int16_t*> src;
  for (const auto& st : streams) src.push_back(st->Wave_Data().data() + 2000);

  std::vector<std::int16_t> block(kBlock), plain(kBlock);
  std::vector<double> mix_ms, add_ms;
  long long check = 0;
  for (int r = 0; r < rounds; ++r) {
    std::fill(plain.begin(), plain.end(), 0);
    auto t0 = Clock::now();
    plain_add(plain, src);
    auto t1 = Clock::now();
    std::fill(block.begin(), block.end(), 0);
    streams.Get_Block(block, kBlock);
    auto t2 = Clock::now();
    check += plain[static_cast<std::size_t>(r % kBlock)] + block[static_cast<std::size_t>(r % kBlock)];
    add_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    mix_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double ratio = median(mix_ms) / median(add_ms);
  std::printf("%d looping streams, blocks of %d values, %d rounds (check %lld)\n", kStreams, kBlock, rounds, check);
  std::printf("plain saturating add: median %.4f ms\n", median(add_ms));
  std::printf("Get_Block:            median %.4f ms, %.0f refills a second (playback needs 20)\n", median(mix_ms),
              1000.0 / median(mix_ms));
  std::printf("ratio %.2f (target at most 2.00): %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
  return ratio <= 2.0 ? 0 : 1;
}
