// The sample import's WAV reader on a 16 MiB 16-bit mono file (the largest data chunk it takes)
// against reading the same file raw into memory, measured interleaved in the same run from a warm
// page cache. Target: the reader's median at most twice the raw read's.
//
// Usage: bench_wav_read [rounds]   (15 unless given)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/project/Mod_Sound.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;


void put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
}

// A 22050 Hz 16-bit mono file whose data chunk holds 16 MiB.
void write_file(const std::string& path) {
  constexpr std::uint32_t data = 16777216;
  std::vector<char> b(44 + data);
  for (const auto& [at, id] : {std::pair<std::size_t, const char*>{0, "RIFF"}, {8, "WAVE"}, {12, "fmt "}, {36, "data"}})
    std::copy(id, id + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
  put32(b, 4, 36 + data);
  put32(b, 16, 16);
  put32(b, 20, 1 | (1 << 16));   // PCM, one channel
  put32(b, 24, 22050);
  put32(b, 28, 44100);
  put32(b, 32, 2 | (16 << 16));  // two bytes a frame, 16 bits
  put32(b, 40, data);
  for (std::size_t k = 0; k < data; ++k) b[44 + k] = static_cast<char>((k * 31) >> 3);
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

std::size_t read_raw(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  std::vector<char> b(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const std::size_t n = std::fread(b.data(), 1, b.size(), f);
  std::fclose(f);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_wav_read_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "big.wav").string();
  write_file(path);

  std::vector<double> raw, reader;
  std::size_t sink = read_raw(path) + ReadWavFile(path).WavData.size();  // warm the page cache
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    sink += read_raw(path);
    auto t1 = Clock::now();
    const WavInfo w = ReadWavFile(path);
    auto t2 = Clock::now();
    if (w.ErrNum != 0 || w.SampleCount != 8388608) {
      std::printf("reader failed: code %d, %d samples\n", static_cast<int>(w.ErrNum), static_cast<int>(w.SampleCount));
      std::filesystem::remove_all(dir);
      return 1;
    }
    sink += w.WavData.size();
    raw.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    reader.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::filesystem::remove_all(dir);

  const double ratio = median(reader) / median(raw);
  std::printf("16 MiB 16-bit mono WAV, %d rounds (%zu bytes moved)\n", rounds, sink);
  std::printf("raw read:     median %.2f ms\n", median(raw));
  std::printf("ReadWavFile:  median %.2f ms\n", median(reader));
  std::printf("ratio %.2f (target at most 2.00): %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
  return ratio <= 2.0 ? 0 : 1;
}
