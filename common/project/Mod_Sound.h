#pragma once
// Mod_Sound: reading WAV files, and the test sound of the settings dialogs.
//
// A WAV file is read in two steps that every reader shares: the fixed header (wav::read_header:
// "RIFF", "WAVE" and the format chunk at their fixed offsets) and the walk over the chunks behind
// the format chunk (wav::walk_chunks), which hands each chunk to the reader. ReadPcmWav is the
// plain reader on top of them: PCM, mono, 8 or 16 bits, the first data chunk.
// Offsets count bytes from 0; numbers in the file are little-endian and unsigned; a byte beyond
// the end of the file reads as 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/audio_out.h"

namespace wav {

std::uint16_t u16_at(std::span<const std::uint8_t> file, std::size_t offset);
std::uint32_t u32_at(std::span<const std::uint8_t> file, std::size_t offset);

enum class Error {
  None,
  Missing,   // the file cannot be found or read
  NotRiff,   // no "RIFF" at offset 0
  NotWave,   // no "WAVE" at offset 8
  NoFmt,     // no "fmt " at offset 12
  NotPcm,    // format tag other than 1
  NotMono,   // channel count other than 1
  BadBits,   // bits per sample other than 8 or 16
  NoData,    // no data chunk
};

// The fixed header and the fields of the format chunk.
struct Header {
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
  std::uint64_t first_chunk = 0;  // behind the format chunk: 20 + its size
};

// Checks "RIFF", "WAVE" and "fmt " (exact case) in this order and reads the format fields.
Error read_header(std::span<const std::uint8_t> file, Header& header);

// One chunk met by the walk.
struct Chunk {
  std::size_t offset = 0;  // of its identifier
  char id[4] = {};
  std::uint32_t size = 0;  // as the chunk states it
  std::size_t present = 0; // bytes of its body that the file holds (less than size when cut)

  std::size_t body() const { return offset + 8; }
  // The identifier equals id4 regardless of case ("data", "DATA").
  bool is(std::string_view id4) const;
};

// Walks the chunks from offset `from` and hands each to visit, in file order. A zero byte where a
// chunk would start is passed over (pad bytes behind odd-sized chunks, zero filling). The next
// chunk follows the body without alignment. The walk ends at the end of the file, at a chunk
// header the file cuts, behind a chunk whose body reaches past the end of the file (it is still
// visited), or when visit returns false.
void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from,
                 const std::function<bool(const Chunk&)>& visit);

}  // namespace wav

// A PCM WAV file: 8-bit unsigned or 16-bit signed little-endian mono samples.
struct PcmWav {
  std::uint32_t sample_rate = 0;
  int bits = 0;
  std::vector<std::uint8_t> data;  // the whole frames of the data chunk that the file holds
  std::size_t data_offset = 0;     // offset of the first sample byte
  std::uint32_t data_size = 0;     // the data chunk's size as stated
  std::size_t data_present = 0;    // bytes of the data chunk that the file holds

  std::size_t frames() const { return data.size() / static_cast<std::size_t>(bits / 8); }
  // The file ends before the data chunk does.
  bool cut() const { return data_present < data_size; }
  // Sample n as a signed 16-bit value (8-bit samples scaled up).
  std::int16_t sample(std::size_t n) const;
};

struct PcmWavResult {
  wav::Error error = wav::Error::None;
  PcmWav wav;
  bool ok() const { return error == wav::Error::None; }
};

// Reads a PCM WAV file from its bytes: the header, then format tag 1, one channel, 8 or 16 bits,
// then the first data chunk. The sample rate is not checked here.
PcmWavResult ReadPcmWav(std::span<const std::uint8_t> file);
PcmWavResult ReadPcmWavFile(const std::string& path);

// ---- test sound of the settings dialogs ----
enum class TestSoundStatus {
  Ok,
  NoDevice,        // the system has no sound output device
  FileMissing,     // the sound file cannot be read
  FileUnreadable,  // not a PCM WAV file the output plays, or cut short
  DeviceFailed,    // the device cannot be opened or refused to play
};

struct TestSound {
  TestSoundStatus status = TestSoundStatus::NoDevice;
  // The output playing the sound; the dialog keeps it while it is open and drops it (stopping the
  // sound) when it closes. Null unless the status is Ok.
  std::unique_ptr<audio_out::Output> output;
  std::string error;  // what went wrong, for the log
  bool ok() const { return status == TestSoundStatus::Ok; }
};

// Plays the WAV file at path once on the sound card the settings' number selects (counted from 1;
// 0 or a number past the list selects the system default).
TestSound PlayTestSound(const std::string& path, long sound_card_number,
                        audio_out::Backend& backend = audio_out::audio_backend());
