/*
 * Parses RIFF/WAVE bytes in two shared steps, the fixed header and a chunk walk that hands each
 * chunk to a visitor, and builds two readers on them: a plain PCM reader for the test sound and
 * the sample import's checker that fills a WavInfo with rate code, width, count and loop points.
 * ReadWavFileInfo runs the same checker over a zeroed buffer that a fetch callback fills piece by
 * piece from disk. ResampleWav turns an accepted 16-bit record into 22.05 kHz 8-bit bytes;
 * PlayTestSound reads, scales and hands a file to an audio output.
 */
#include "common/project/Mod_Sound.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "common/platform/path_split.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_Resampler.h"

namespace wav {

// Each byte past the end of the span counts as 0, so a cut header gives zero fields: a 2-byte span
// read at offset 1 gives file[1] with a high byte of 0.
std::uint16_t u16_at(std::span<const std::uint8_t> file, std::size_t offset) {
  auto b = [&](std::size_t k) -> std::uint16_t { return offset + k < file.size() ? file[offset + k] : 0; };
  return static_cast<std::uint16_t>(b(0) | (b(1) << 8));
}

// Low half first: bytes 01 02 03 04 give 0x04030201.
std::uint32_t u32_at(std::span<const std::uint8_t> file, std::size_t offset) {
  return u16_at(file, offset) | (static_cast<std::uint32_t>(u16_at(file, offset + 2)) << 16);
}

namespace {

// False when fewer than 4 bytes remain at offset; unlike Chunk::is the comparison is
// case-sensitive.
bool tag_at(std::span<const std::uint8_t> file, std::size_t offset, const char* tag) {
  return file.size() >= offset + 4 && std::memcmp(file.data() + offset, tag, 4) == 0;
}

}  // namespace

Error read_header(std::span<const std::uint8_t> file, Header& header) {
  if (!tag_at(file, 0, "RIFF")) return Error::NotRiff;
  if (!tag_at(file, 8, "WAVE")) return Error::NotWave;
  if (!tag_at(file, 12, "fmt ")) return Error::NoFmt;
  // The format chunk's size field sits at 16 and its body at 20, so a size of 16 puts the first
  // chunk at 36; the 64-bit sum cannot wrap.
  header.first_chunk = 20 + static_cast<std::uint64_t>(u32_at(file, 16));
  // Fields are read at fixed offsets 20 to 35 whatever size the format chunk states.
  header.format_tag = u16_at(file, 20);
  header.channels = u16_at(file, 22);
  header.sample_rate = u32_at(file, 24);
  header.bits = u16_at(file, 34);
  return Error::None;
}

bool Chunk::is(std::string_view id4) const {
  // Only a four-character id4 can match; case is folded byte by byte through toupper on unsigned
  // char.
  if (id4.size() != 4) return false;
  for (std::size_t k = 0; k < 4; ++k)
    if (std::toupper(static_cast<unsigned char>(id[k])) != std::toupper(static_cast<unsigned char>(id4[k])))
      return false;
  return true;
}

void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from,
                 const std::function<bool(const Chunk&)>& visit, const Fetch& fetch) {
  walk_chunks(file, from, file.size(), visit, fetch);
}

void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from, std::uint64_t until,
                 const std::function<bool(const Chunk&)>& visit, const Fetch& fetch) {
  const std::uint64_t len = file.size();
  std::uint64_t p = from;
  // Stops at the smaller of file end and until, so a LIST's sub-walk never starts a chunk past the
  // parent's stated end.
  while (p < std::min(len, until)) {
    // The header bytes must be loaded before file[p] is tested; in a partly loaded buffer they
    // would still be zero and be skipped as padding.
    if (fetch) fetch(p, 8);
    if (file[p] == 0) {
      ++p;
      continue;
    }
    // Fewer than 8 bytes left means the header itself is cut; the walk ends without visiting it.
    if (len - p < 8) return;
    Chunk c;
    c.offset = static_cast<std::size_t>(p);
    std::memcpy(c.id, file.data() + p, 4);
    c.size = u32_at(file, c.offset + 4);
    // Sizes are unsigned and the sum is taken in 64 bits: a size near 2^32 cannot wrap the walk
    // back onto the same chunk.
    const std::uint64_t end = p + 8 + c.size;
    // The body length clipped to the file end: a stated size of 100 with 40 bytes behind the
    // header gives 40.
    c.present = static_cast<std::size_t>(std::min(end, len) - (p + 8));
    // The data body is never fetched, so an info read loads no sample bytes from disk.
    if (fetch && !c.is("data")) fetch(c.body(), c.present);
    if (!visit(c)) return;
    // The next chunk starts right after the stated body; for a cut chunk that is past len and ends
    // the loop.
    p = end;
  }
}

}  // namespace wav

std::int16_t PcmWav::sample(std::size_t n) const {
  // 8-bit data is unsigned with 128 as silence: 0, 128 and 255 give -32768, 0 and 32512.
  if (bits == 8) return static_cast<std::int16_t>((data[n] - 128) * 256);
  // The cast reinterprets values above 32767 as negative: bytes FF FF give -1.
  return static_cast<std::int16_t>(data[2 * n] | (data[2 * n + 1] << 8));
}

PcmWavResult ReadPcmWav(std::span<const std::uint8_t> file) {
  PcmWavResult r;
  wav::Header h;
  r.error = wav::read_header(file, h);
  if (r.error != wav::Error::None) return r;
  // Checked in the order tag, channels, width; only the first failure is reported.
  if (h.format_tag != 1) r.error = wav::Error::NotPcm;
  else if (h.channels != 1) r.error = wav::Error::NotMono;
  else if (h.bits != 8 && h.bits != 16) r.error = wav::Error::BadBits;
  if (r.error != wav::Error::None) return r;

  PcmWav& w = r.wav;
  w.sample_rate = h.sample_rate;
  w.bits = h.bits;
  bool found = false;
  // Only the first data chunk is taken: the visitor returns false there, which ends the walk.
  wav::walk_chunks(file, h.first_chunk, [&](const wav::Chunk& c) {
    if (!c.is("data")) return true;
    found = true;
    w.data_offset = c.body();
    w.data_size = c.size;
    w.data_present = c.present;
    const std::size_t frame = static_cast<std::size_t>(w.bits / 8);
    // Trims to whole frames: 7 present bytes of 16-bit data keep 6.
    const std::size_t n = c.present / frame * frame;
    w.data.assign(file.begin() + static_cast<std::ptrdiff_t>(c.body()),
                  file.begin() + static_cast<std::ptrdiff_t>(c.body() + n));
    return false;
  });
  if (!found) r.error = wav::Error::NoData;
  return r;
}

PcmWavResult ReadPcmWavFile(const std::string& path) {
  const auto bytes = safe_file::read_bytes(path);
  if (!bytes) {
    PcmWavResult r;
    r.error = wav::Error::Missing;
    return r;
  }
  return ReadPcmWav(*bytes);
}

// ---- formats of a project sample ----

Integer SampleRateCode(Byte flags) {
  // Bit 5 wins over bit 2: flags 0x24 give code 3.
  if (flags & 0x20) return 3;
  if (flags & 0x04) return 2;
  return 1;
}

Long SampleRateFromFlags(Byte flags) {
  switch (SampleRateCode(flags)) {
    case 3: return 44100;
    case 2: return 22050;
    default: return 11025;
  }
}

std::string RateCodeText(Long rate_code) {
  switch (rate_code) {
    case 1: return "11";
    case 2: return "22";
    case 3: return "44";
    default: return "";
  }
}

std::string BitsText(Integer flag) { return flag == vb::True ? "16" : "8"; }

Integer BitsFromFlag(Integer flag) { return flag == 0 ? 8 : 16; }

// Floor division keeps negative values even with positive ones: -129 gives 127, -128 and 128 give
// 128, 129 gives 129.
Byte Sample_To_8Bit(Integer s) { return static_cast<Byte>(vb::FloorDiv(s + 128, 257) + 128); }

// Floors, so the new start is never behind the old one: 5 gives 2, -3 gives -2.
Long Halved_From_Start(Long position) { return static_cast<Long>(vb::FloorDiv(position, 2)); }

// Halves the distance to the old last frame and counts it back from the new last frame: of 10
// frames halved to 5, position 9 gives 4 and position 6 gives 4 - floor(3 / 2) = 3.
Long Halved_From_End(Long position, Long old_count, Long new_count) {
  return vb::ToLong(static_cast<long long>(new_count) - 1 -
                    vb::FloorDiv(static_cast<long long>(old_count) - 1 - position, 2));
}

Long Keep_In_Sample(Long position, Long count) {
  // With no frames every position becomes 0; std::clamp is not reached there, since it needs count
  // - 1 >= 0.
  return count < 1 ? 0 : std::clamp<Long>(position, 0, count - 1);
}

void Keep_Loop_In_Sample(Long& start, Long& end, Long count) {
  start = Keep_In_Sample(start, count);
  // The end is clamped from the already moved start, so it never lies before it: start 8, end 3,
  // count 10 give 8 and 8.
  end = count < 1 ? 0 : std::clamp<Long>(end, start, count - 1);
}

// ---- the sample import's reader ----

namespace {

// 16 MiB; a data chunk stating more refuses the file with code 9.
constexpr std::uint32_t kMaxDataBytes = 16777216;

// The window of a rate: its code, or 0 outside all three.
Long rate_code_of(std::uint32_t rate) {
  // Bounds are inclusive: 11025 and 22050 lie inside their windows, 44100 inside one of
  // 44051..44149.
  if (rate >= 11000 && rate <= 11050) return 1;
  if (rate >= 22000 && rate <= 22100) return 2;
  if (rate >= 44051 && rate <= 44149) return 3;
  return 0;
}

WavInfo refused(WavInfo w, Long number, const char* text) {
  w.ErrNum = number;
  w.ErrText = text;
  // A refused record carries no sample bytes, whatever was read before.
  w.WavData.clear();
  return w;
}

// The sample import's check over file; with a fetch, file holds only what was fetched and the
// data is left out.
WavInfo read_wav(std::span<const std::uint8_t> file, const std::string& path, bool with_data, const wav::Fetch& fetch) {
  WavInfo w;
  w.WavName = Datei_ohne_Pfad(path);
  w.WavPath = Pfad_ohne_Datei(path);

  // 40 bytes cover the fixed header and format fields up to offset 35; the fetch loads at least 64
  // more behind them.
  if (fetch) fetch(0, 40);
  wav::Header h;
  switch (wav::read_header(file, h)) {
    case wav::Error::NotRiff: return refused(std::move(w), 1, "Ungültiger Wav-Header");
    case wav::Error::NotWave: return refused(std::move(w), 2, "Ungültiger Wav-Header");
    case wav::Error::NoFmt: return refused(std::move(w), 3, "Ungültiger Wav-Header");
    default: break;
  }
  if (h.format_tag != 1) return refused(std::move(w), 4, "Ungültige Komprimierung");
  if (h.channels != 1) return refused(std::move(w), 5, "Nur Mono-Dateien erlaubt");
  w.RateCode = rate_code_of(h.sample_rate);
  if (w.RateCode == 0) return refused(std::move(w), 6, "Nur 11kHz, 22kHz und 44kHz erlaubt");
  if (h.bits != 8 && h.bits != 16) return refused(std::move(w), 7, "Nur 8Bit Auflösung erlaubt");
  w.Bits = h.bits;
  w.Is16Bit = vb::Bool(h.bits == 16);
  // Checked after width and rate, so a 44.1 kHz 8-bit file is refused with code 6.
  if (w.RateCode == 3 && w.Bits == 8) return refused(std::move(w), 6, "44kHz/8Bit wird nicht unterstützt!");

  std::uint32_t cue_id = 0;
  bool too_big = false;
  std::size_t data_offset = 0;
  // The visitor keeps walking after each chunk, so later cue, LIST and data chunks still update
  // the record; only an oversized data chunk stops it.
  wav::walk_chunks(file, h.first_chunk, [&](const wav::Chunk& c) {
    if (c.is("data")) {
      if (c.size > kMaxDataBytes) {
        too_big = true;
        return false;
      }
      // For 16-bit data frame is 2: a stated size of 1001 gives 500 points, 601 bytes present of
      // it give 300.
      const std::size_t frame = static_cast<std::size_t>(w.Bits / 8);
      // Whole points only: the odd last byte of a 16-bit chunk is half a point, no sound.
      long long count = c.size / frame;
      // A chunk that the file cuts (an interrupted download) keeps the whole frames present.
      if (c.present < c.size) count = static_cast<long long>(c.present / frame);
      w.SampleCount = static_cast<Long>(count);
      // Counts from 1: a data chunk whose identifier lies at offset 36 has its first byte at 44,
      // stored as 45.
      w.DataStart = static_cast<Long>(c.offset + 9);
      data_offset = c.body();
      // While no loop end has been found the loop covers the whole sample, which also resets a
      // start taken from an earlier cue chunk; a count of 0 gives an end of -1.
      if (w.LoopEnd == 0) {
        w.LoopStart = 0;
        w.LoopEnd = w.SampleCount - 1;
      }
    } else if (c.is("cue ")) {
      // The cue chunk's first point: its identifier at body offset 4, its position at body offset
      // 8.
      cue_id = wav::u32_at(file, c.offset + 12);
      w.LoopStart = static_cast<Long>(wav::u32_at(file, c.offset + 16));
      w.CueFound = 1;
    } else if (c.is("LIST") && c.size > 4) {
      const std::uint64_t list_end = static_cast<std::uint64_t>(c.offset) + 8 + c.size;
      wav::walk_chunks(file, c.offset + 12, list_end, [&](const wav::Chunk& sub) {
        // An ltxt holds the cue identifier at body offset 0 and the length at body offset 4.
        if (sub.is("ltxt") && wav::u32_at(file, sub.offset + 8) == cue_id) {
          // The length counts frames from the loop start: start 100 and length 50 give end 149; a
          // length of 0 or an end past INT32_MAX falls back to the last frame.
          const long long length = static_cast<Long>(wav::u32_at(file, sub.offset + 12));
          const long long end = length + w.LoopStart - 1;
          w.LoopEnd = end < w.LoopStart || end > INT32_MAX ? w.SampleCount - 1 : static_cast<Long>(end);
        }
        return true;
      });
    }
    return true;
  }, fetch);
  // The walk stopped at the oversized chunk, so the refusal follows it with code 9.
  if (too_big) return refused(std::move(w), 9, "Sound zu groß");

  if (w.SampleCount >= 1 && with_data) {
    const std::size_t n = static_cast<std::size_t>(w.SampleCount) * static_cast<std::size_t>(w.Bits / 8);
    // The copy is limited to what the file holds; a data offset at or past the end copies nothing.
    const std::size_t have = data_offset < file.size() ? std::min(n, file.size() - data_offset) : 0;
    w.WavData.resize(n);  // a byte beyond the end of the file reads as 0
    std::memcpy(w.WavData.data(), file.data() + data_offset, have);
  }
  return w;
}

// Code 10 still carries the file's name and folder.
WavInfo not_readable(const std::string& path) {
  WavInfo w;
  w.WavName = Datei_ohne_Pfad(path);
  w.WavPath = Pfad_ohne_Datei(path);
  return refused(std::move(w), 10, "Datei nicht vorhanden");
}

}  // namespace

WavInfo ReadWavBytes(std::span<const std::uint8_t> file, const std::string& path, bool with_data) {
  return read_wav(file, path, with_data, {});
}

WavInfo ReadWavFile(const std::string& path) {
  auto bytes = safe_file::read_bytes(path);
  if (!bytes) return not_readable(path);
  return ReadWavBytes(*bytes, path);
}

WavInfo ReadWavFileInfo(const std::string& path) {
  // Opens the file for reads of pieces instead of loading it whole; only what the walk asks for is
  // read.
  auto file = safe_file::Piece_Reader::open(path);
  if (!file) return not_readable(path);
  const std::uint64_t size = file->size();
  // Zeroed and left so where nothing is fetched: calloc maps fresh pages without touching them.
  std::unique_ptr<std::uint8_t, void (*)(void*)> buffer(static_cast<std::uint8_t*>(std::calloc(std::max<std::uint64_t>(size, 1), 1)), std::free);
  // Without a buffer the checker runs over an empty span, which is refused as not RIFF (code 1).
  if (!buffer) return ReadWavBytes({}, path, false);
  bool failed = false;
  std::uint64_t loaded_from = 0, loaded_to = 0;
  const wav::Fetch fetch = [&](std::uint64_t offset, std::uint64_t n) {
    if (offset >= size) return;
    // Skips the read when the request plus 64 bytes lies in the last loaded range; only that one
    // range is remembered.
    if (offset >= loaded_from && std::min(size, offset + n + 64) <= loaded_to) return;
    // A little more than asked, so that pad bytes and the next chunk header come with one read.
    const std::uint64_t to = std::min(size, offset + n + 512);
    // Each piece lands at its own offset in the buffer, so the walk reads file positions directly;
    // one failed read makes the whole result code 10.
    failed = failed || !file->read(offset, std::span<std::uint8_t>(buffer.get() + offset, static_cast<std::size_t>(to - offset)));
    loaded_from = offset;
    loaded_to = to;
  };
  // with_data false keeps the checker from touching data bytes that were never fetched.
  WavInfo w = read_wav(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(size)), path, false, fetch);
  if (failed) return not_readable(path);
  return w;
}

bool Halve_Rate_With_Library(std::span<const Integer> in, std::vector<Integer>& out) {
  // A nonzero result of InitConversion and a dll_error both give false, so the caller keeps its
  // record.
  try {
    cls_Resampler r;
    if (r.InitConversion(44100, 22050, 1, 1, 0) != 0) return false;
    Long n = 0;
    return r.Resample(in, out, n, 1);
  } catch (const dll_error&) {
    return false;
  }
}

bool ResampleWav(WavInfo& w, const HalfRateConversion& convert) {
  // Only 16-bit records change; an 8-bit one returns true untouched at any rate.
  if (w.Bits != 16) return true;
  // Takes the smaller of the stated count and the pairs held, and 0 for a negative count, so the
  // loop stays within WavData.
  const std::size_t count = std::min(static_cast<std::size_t>(std::max<Long>(w.SampleCount, 0)), w.WavData.size() / 2);
  std::vector<Integer> values(count);
  for (std::size_t k = 0; k < count; ++k)
    values[k] = static_cast<Integer>(w.WavData[2 * k] | (w.WavData[2 * k + 1] << 8));

  // Works on a copy, so a failed conversion returns false with w unchanged.
  WavInfo r = w;
  if (w.RateCode == 3) {
    std::vector<Integer> halved;
    if (!convert(values, halved)) return false;
    // The new count is the converter's output length, not half the old one; ToLong throws
    // OverflowError beyond 32 bits.
    const Long n = vb::ToLong(static_cast<long long>(halved.size()));
    // Neither loop point is clamped here; Keep_Loop_In_Sample moves them into the sample.
    r.LoopStart = Halved_From_Start(w.LoopStart);
    r.LoopEnd = Halved_From_End(w.LoopEnd, w.SampleCount, n);
    r.SampleCount = n;
    r.RateCode = 2;
    values = std::move(halved);
  }
  r.WavData.resize(values.size());
  // One byte per frame; a 22.05 kHz 16-bit record keeps its rate, count and loop.
  for (std::size_t k = 0; k < values.size(); ++k) r.WavData[k] = Sample_To_8Bit(values[k]);
  r.Bits = 8;
  r.Is16Bit = 0;
  w = std::move(r);
  return true;
}

void Apply_Gain(PcmWav& wav, double gain_db) {
  // 0 dB is the factor 1; returning leaves the bytes as they are.
  if (gain_db == 0.0) return;
  // +6 dB gives about 1.995, -6 dB about 0.501.
  const double factor = std::pow(10.0, gain_db / 20.0);
  auto& d = wav.data;
  if (wav.bits == 8) {
    for (auto& b : d) {
      // Centered on 128 before scaling and clipped to 0..255: 200 at factor 2 gives 272, stored as
      // 255.
      const long v = std::lround((static_cast<int>(b) - 128) * factor) + 128;
      b = static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
    }
    return;
  }
  // An odd last byte is left unscaled.
  for (std::size_t i = 0; i + 1 < d.size(); i += 2) {
    const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(d[i] | (d[i + 1] << 8)));
    // -20000 at factor 2 gives -40000, clipped to -32768.
    const long v = std::clamp(std::lround(s * factor), -32768L, 32767L);
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    d[i] = static_cast<std::uint8_t>(u & 0xFF);
    d[i + 1] = static_cast<std::uint8_t>(u >> 8);
  }
}

TestSound PlayTestSound(const std::string& path, long sound_card_number, audio_out::Backend& backend,
                        double gain_db) {
  TestSound t;
  // Every failure resets output before t is moved out, so a failed result holds no open device.
  auto fail = [&](TestSoundStatus s, std::string why) {
    t.status = s;
    t.error = std::move(why);
    t.output.reset();
    return std::move(t);
  };
  // The device count lets a number past the list fall back; a negative position is reported as no
  // output device.
  const int position = audio_out::sound_card_position(sound_card_number, backend.devices().size());
  if (position < 0) return fail(TestSoundStatus::NoDevice, "no sound output device");

  PcmWavResult r = ReadPcmWavFile(path);
  // Only an unreadable file is FileMissing; format errors, a cut data chunk, zero frames or a
  // format the output rejects are FileUnreadable.
  if (r.error == wav::Error::Missing) return fail(TestSoundStatus::FileMissing, path + " cannot be read");
  // ReadPcmWav leaves the rate unchecked; supported() is the only rate check on this path.
  const audio_out::Format format{static_cast<int>(r.wav.sample_rate), r.wav.bits, 1};
  if (!r.ok() || r.wav.cut() || r.wav.frames() == 0 || !format.supported())
    return fail(TestSoundStatus::FileUnreadable, path + " is not a complete PCM WAV file the sound output plays");

  // Gain is applied after every check, to the bytes in memory; the file stays as it is.
  Apply_Gain(r.wav, gain_db);
  t.output = audio_out::Output::open(position, backend);
  if (!t.output || t.output->is_null()) return fail(TestSoundStatus::DeviceFailed, "the sound device is gone");
  // The sample bytes are moved into the output; on refusal its own error text is logged.
  if (!t.output->play_once(format, std::move(r.wav.data))) {
    const std::string why = t.output->error();
    return fail(TestSoundStatus::DeviceFailed, why);
  }
  t.status = TestSoundStatus::Ok;
  return t;
}
