// Loading a WAV file into a simulator stream: Load_Wav of a 10-s 16-bit 22.05 kHz file (read,
// volume, conversion to 44.1 kHz at the best sinc converter) against a raw read of the same file
// plus one src_simple at the same converter on its samples, interleaved in the same run.
// Target: Load_Wav's median at most 1.2 x the baseline's.
//
// Usage: bench_wav_stream [rounds]   (7 unless given)

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "common/script/cls_WavPlayer.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
// 22050 Hz for 10 s gives 220,500 frames of 16-bit mono, which is 441,000 data bytes.
constexpr int kRate = 22050;
constexpr int kFrames = 10 * kRate;

// The field order mirrors libsamplerate's SRC_DATA. src_simple is looked up at run time through
// dlsym, so this layout must match the library's.
struct SRC_DATA {
  const float* data_in;
  float* data_out;
  long input_frames, output_frames;
  long input_frames_used, output_frames_gen;
  int end_of_input;
  double src_ratio;
};
using src_simple_fn = int (*)(SRC_DATA*, int, int);


// Appends the low n bytes of v, least significant first, as the WAV header and its samples need.
void put(std::vector<char>& b, std::uint32_t v, int n) {
  for (int k = 0; k < n; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

std::string write_wav(const std::string& path) {
  std::vector<char> data;
  // The sample values run from -10000 to 9999 and are stored as 16-bit two's complement. For
  // example, k = 1 gives 37 - 10000 = -9963.
  for (int k = 0; k < kFrames; ++k) put(data, static_cast<std::uint16_t>((k * 37) % 20000 - 10000), 2);
  std::vector<char> b{'R', 'I', 'F', 'F'};
  put(b, static_cast<std::uint32_t>(36 + data.size()), 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(c);
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, 1, 2);
  put(b, kRate, 4);
  // Byte rate and block align for 16-bit mono: 2 bytes a frame.
  put(b, kRate * 2, 4);
  put(b, 2, 2);
  put(b, 16, 2);
  for (char c : std::string("data")) b.push_back(c);
  put(b, static_cast<std::uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  // If the library or its symbol is missing, the run stops with exit code 1 before any file is
  // written.
  void* lib = dlopen("libsamplerate.so.0", RTLD_NOW);
  auto src_simple = lib ? reinterpret_cast<src_simple_fn>(dlsym(lib, "src_simple")) : nullptr;
  if (!src_simple) {
    std::printf("libsamplerate.so.0 not found\n");
    return 1;
  }
  const std::string path = write_wav(QDir::tempPath().toStdString() + "/bench_wav_stream.wav");

  std::vector<double> load_ms, base_ms;
  long long check = 0;
  for (int r = 0; r < rounds; ++r) {
    // The Load_Wav side includes constructing the stream. Both sides are timed within the same
    // round.
    auto t0 = Clock::now();
    cls_Stream s;
    s.FileName = path;
    if (!s.Load_Wav(3, 16)) {
      std::printf("Load_Wav failed\n");
      return 1;
    }
    auto t1 = Clock::now();
    // `check` collects both sides' output lengths and is printed, so the results of both are used.
    check += s.Stream_Len();

    auto t2 = Clock::now();
    std::ifstream in(path, std::ios::binary);
    // The whole file is read. The samples start at byte 44, right after the header that write_wav
    // builds.
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> fin(kFrames), fout(2 * kFrames + 16);
    for (int k = 0; k < kFrames; ++k) {
      const auto lo = static_cast<unsigned char>(raw[44 + 2 * k]);
      const auto hi = static_cast<unsigned char>(raw[45 + 2 * k]);
      // Dividing by 32768 maps the int16 range to floats from -1 to just under 1.
      fin[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(lo | (hi << 8)) / 32768.0f;
    }
    // src_ratio 2.0 converts 22050 Hz to 44100 Hz. end_of_input is 1 because all input is passed
    // at once. The output buffer has 16 frames beyond twice the input.
    SRC_DATA d{fin.data(), fout.data(), kFrames, static_cast<long>(fout.size()), 0, 0, 1, 2.0};
    // Converter 0 is libsamplerate's best-quality sinc converter, and the 1 is the channel count.
    if (src_simple(&d, 0, 1) != 0) {
      std::printf("src_simple failed\n");
      return 1;
    }
    auto t3 = Clock::now();
    check += d.output_frames_gen;
    load_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    base_ms.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  QFile::remove(QString::fromStdString(path));
  const double load = median(load_ms), base = median(base_ms);
  const double ratio = load / base;
  std::printf("Load_Wav %.1f ms, raw read + src_simple %.1f ms, ratio %.2f (target <= 1.20) [%lld]\n", load, base, ratio,
              check);
  // A missed target exits with 2, while a failed load, conversion or missing library exits with 1.
  return ratio <= 1.2 ? 0 : 2;
}
