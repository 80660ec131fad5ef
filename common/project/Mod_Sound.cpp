#include "common/project/Mod_Sound.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/platform/safe_file.h"

namespace wav {

std::uint16_t u16_at(std::span<const std::uint8_t> file, std::size_t offset) {
  auto b = [&](std::size_t k) -> std::uint16_t { return offset + k < file.size() ? file[offset + k] : 0; };
  return static_cast<std::uint16_t>(b(0) | (b(1) << 8));
}

std::uint32_t u32_at(std::span<const std::uint8_t> file, std::size_t offset) {
  return u16_at(file, offset) | (static_cast<std::uint32_t>(u16_at(file, offset + 2)) << 16);
}

namespace {

bool tag_at(std::span<const std::uint8_t> file, std::size_t offset, const char* tag) {
  return file.size() >= offset + 4 && std::memcmp(file.data() + offset, tag, 4) == 0;
}

}  // namespace

Error read_header(std::span<const std::uint8_t> file, Header& header) {
  if (!tag_at(file, 0, "RIFF")) return Error::NotRiff;
  if (!tag_at(file, 8, "WAVE")) return Error::NotWave;
  if (!tag_at(file, 12, "fmt ")) return Error::NoFmt;
  header.first_chunk = 20 + static_cast<std::uint64_t>(u32_at(file, 16));
  header.format_tag = u16_at(file, 20);
  header.channels = u16_at(file, 22);
  header.sample_rate = u32_at(file, 24);
  header.bits = u16_at(file, 34);
  return Error::None;
}

bool Chunk::is(std::string_view id4) const {
  if (id4.size() != 4) return false;
  for (std::size_t k = 0; k < 4; ++k)
    if (std::toupper(static_cast<unsigned char>(id[k])) != std::toupper(static_cast<unsigned char>(id4[k])))
      return false;
  return true;
}

void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from,
                 const std::function<bool(const Chunk&)>& visit) {
  const std::uint64_t len = file.size();
  std::uint64_t p = from;
  while (p < len) {
    if (file[p] == 0) {
      ++p;
      continue;
    }
    if (len - p < 8) return;
    Chunk c;
    c.offset = static_cast<std::size_t>(p);
    std::memcpy(c.id, file.data() + p, 4);
    c.size = u32_at(file, c.offset + 4);
    // Sizes are unsigned and the sum is taken in 64 bits: a size near 2^32 cannot wrap the walk
    // back onto the same chunk.
    const std::uint64_t end = p + 8 + c.size;
    c.present = static_cast<std::size_t>(std::min(end, len) - (p + 8));
    if (!visit(c)) return;
    p = end;
  }
}

}  // namespace wav

std::int16_t PcmWav::sample(std::size_t n) const {
  if (bits == 8) return static_cast<std::int16_t>((data[n] - 128) * 256);
  return static_cast<std::int16_t>(data[2 * n] | (data[2 * n + 1] << 8));
}

PcmWavResult ReadPcmWav(std::span<const std::uint8_t> file) {
  PcmWavResult r;
  wav::Header h;
  r.error = wav::read_header(file, h);
  if (r.error != wav::Error::None) return r;
  if (h.format_tag != 1) r.error = wav::Error::NotPcm;
  else if (h.channels != 1) r.error = wav::Error::NotMono;
  else if (h.bits != 8 && h.bits != 16) r.error = wav::Error::BadBits;
  if (r.error != wav::Error::None) return r;

  PcmWav& w = r.wav;
  w.sample_rate = h.sample_rate;
  w.bits = h.bits;
  bool found = false;
  wav::walk_chunks(file, h.first_chunk, [&](const wav::Chunk& c) {
    if (!c.is("data")) return true;
    found = true;
    w.data_offset = c.body();
    w.data_size = c.size;
    w.data_present = c.present;
    const std::size_t frame = static_cast<std::size_t>(w.bits / 8);
    const std::size_t n = c.present / frame * frame;
    w.data.assign(file.begin() + static_cast<std::ptrdiff_t>(c.body()),
                  file.begin() + static_cast<std::ptrdiff_t>(c.body() + n));
    return false;
  });
  if (!found) r.error = wav::Error::NoData;
  return r;
}

PcmWavResult ReadPcmWavFile(const std::string& path) {
  const auto bytes = safe_file::read_all(path);
  if (!bytes) {
    PcmWavResult r;
    r.error = wav::Error::Missing;
    return r;
  }
  return ReadPcmWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

TestSound PlayTestSound(const std::string& path, long sound_card_number, audio_out::Backend& backend) {
  TestSound t;
  auto fail = [&](TestSoundStatus s, std::string why) {
    t.status = s;
    t.error = std::move(why);
    t.output.reset();
    return std::move(t);
  };
  const int position = audio_out::sound_card_position(sound_card_number, backend.devices().size());
  if (position < 0) return fail(TestSoundStatus::NoDevice, "no sound output device");

  PcmWavResult r = ReadPcmWavFile(path);
  if (r.error == wav::Error::Missing) return fail(TestSoundStatus::FileMissing, path + " cannot be read");
  const audio_out::Format format{static_cast<int>(r.wav.sample_rate), r.wav.bits, 1};
  if (!r.ok() || r.wav.cut() || r.wav.frames() == 0 || !format.supported())
    return fail(TestSoundStatus::FileUnreadable, path + " is not a complete PCM WAV file the sound output plays");

  t.output = audio_out::Output::open(position, backend);
  if (!t.output || t.output->is_null()) return fail(TestSoundStatus::DeviceFailed, "the sound device is gone");
  if (!t.output->play_once(format, std::move(r.wav.data))) {
    const std::string why = t.output->error();
    return fail(TestSoundStatus::DeviceFailed, why);
  }
  t.status = TestSoundStatus::Ok;
  return t;
}
