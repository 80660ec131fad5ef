// Sample files for the sounddesk benchmarks: mono 16-bit WAV files at 44.1 kHz written into the
// project folder, entered as the project's samples 1 to count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/safe_file.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace bench {

// A WAV file of points 16-bit points (44 header bytes, then the data); sample n's own pattern.
inline std::vector<std::uint8_t> wav_file(int n, std::size_t points) {
  std::vector<std::uint8_t> b;
  auto put = [&b](std::uint32_t v, int width) {
    for (int k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
  id("RIFF");
  put(static_cast<std::uint32_t>(36 + 2 * points), 4);
  id("WAVE");
  id("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(44100, 4);
  put(88200, 4);
  put(2, 2);
  put(16, 2);
  id("data");
  put(static_cast<std::uint32_t>(2 * points), 4);
  for (std::size_t k = 0; k < points; ++k) put(static_cast<std::uint32_t>(((k * 31 + n) * 97) & 0xFFFF), 2);
  return b;
}

// Samples 1 to count of type 1, each a file "s<n>.wav" of points points in folder.
inline void add_wav_samples(sounddesk::SounddeskContext& c, const std::string& folder, int count, std::size_t points) {
  for (int n = 1; n <= count; ++n) {
    const auto bytes = wav_file(n, points);
    const std::string name = "s" + std::to_string(n) + ".wav";
    safe_file::write_all(folder + name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    sounddesk::Sample_Rec& s = c.Samples[static_cast<std::size_t>(n)];
    s.ART = 1;
    s.NAME = name;
    s.SIZE = static_cast<Long>(points);
    s.DATAPOS = 45;
    s.RES = 16;
    s.SR = 3;
    s.L2 = s.SIZE - 1;
    s.ID = static_cast<Integer>(n);
  }
  c.Max_Sample_Nr = static_cast<Integer>(count);
}

}  // namespace bench
