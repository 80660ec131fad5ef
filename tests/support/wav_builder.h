#pragma once
// WAV files for tests, byte by byte: the fixed header with its format fields, then the chunks as
// added, each with the size it states (its body's length unless given) and an optional pad byte.
// Hostile files are made by stating sizes the body does not have.

#include <cstdint>
#include <string>
#include <vector>

namespace testenv {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void put_id(Bytes& b, const char* id) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(id[k]));
}

struct WavBuilder {
  unsigned tag = 1, channels = 1, bits = 16;
  std::uint32_t rate = 22050;
  Bytes chunks;

  // size: what the chunk states (the body's length unless given); pad: a zero byte behind it.
  WavBuilder& chunk(const char* id, const Bytes& body, long long size = -1, bool pad = false) {
    put_id(chunks, id);
    put32(chunks, size < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(size));
    chunks.insert(chunks.end(), body.begin(), body.end());
    if (pad) chunks.push_back(0);
    return *this;
  }
  // A "cue " chunk of one cue point: its identifier and its position in frames.
  WavBuilder& cue(std::uint32_t id, std::uint32_t position) {
    Bytes b;
    put32(b, 1);
    put32(b, id);
    put32(b, position);
    put_id(b, "data");
    put32(b, 0);
    put32(b, 0);
    put32(b, position);
    return chunk("cue ", b);
  }
  // A "LIST" chunk of type "adtl" holding one "ltxt" of the cue point: its length in frames.
  WavBuilder& ltxt(std::uint32_t id, std::uint32_t length) {
    Bytes sub;
    put32(sub, id);
    put32(sub, length);
    put_id(sub, "rgn ");
    put16(sub, 0);
    put16(sub, 0);
    put16(sub, 0);
    put16(sub, 0);
    Bytes list;
    put_id(list, "adtl");
    put_id(list, "ltxt");
    put32(list, static_cast<std::uint32_t>(sub.size()));
    list.insert(list.end(), sub.begin(), sub.end());
    return chunk("LIST", list);
  }
  Bytes bytes() const {
    Bytes b;
    put_id(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(4 + 24 + chunks.size()));
    put_id(b, "WAVE");
    put_id(b, "fmt ");
    put32(b, 16);
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
  }
  std::string text() const {
    const Bytes b = bytes();
    return std::string(b.begin(), b.end());
  }
};

// 16-bit little-endian values.
inline Bytes pcm16(const std::vector<int>& values) {
  Bytes b;
  for (int v : values) put16(b, static_cast<unsigned>(v) & 0xFFFF);
  return b;
}

// A 16-bit mono WAV of frames equal values, at the builder's rate.
inline std::string constant_wav16(int frames, int value) {
  WavBuilder w;
  w.chunk("data", pcm16(std::vector<int>(static_cast<std::size_t>(frames), value)));
  return w.text();
}

// 16-bit mono files that the sample reader accepts although they hold no whole sample point.
struct Pointless_Wav {
  const char* what;
  Bytes file;
  std::string text() const { return std::string(file.begin(), file.end()); }
};
inline std::vector<Pointless_Wav> wavs_without_points() {
  const Bytes info = {'I', 'N', 'F', 'O'};
  Bytes huge_fmt = WavBuilder().chunk("data", pcm16({1, 2, 3})).bytes();
  huge_fmt[16] = huge_fmt[17] = huge_fmt[18] = huge_fmt[19] = 0xFF;
  Bytes cut_header = WavBuilder().chunk("LIST", info).bytes();
  put_id(cut_header, "data");
  return {
      {"empty data chunk", WavBuilder().chunk("data", {}).bytes()},
      {"one data byte", WavBuilder().chunk("data", {7}).bytes()},
      {"size field 0", WavBuilder().chunk("data", pcm16({1, 2, 3}), 0).bytes()},
      {"size field 1", WavBuilder().chunk("data", pcm16({1, 2, 3}), 1).bytes()},
      {"no data chunk", WavBuilder().chunk("LIST", info).bytes()},
      {"format size past the end", huge_fmt},
      {"header cut before the data size", cut_header},
      {"chunk before the data reaching past the end", WavBuilder().chunk("LIST", info, 1000).chunk("data", pcm16({1})).bytes()},
      {"size wrapping back before the data", WavBuilder().chunk("JUNK", {}, 0xFFFFFFF8).chunk("data", pcm16({1})).bytes()},
  };
}

}  // namespace testenv
