#pragma once
// Mod_Sound: reading WAV files, the formats of a project sample, and the test sound of the
// settings dialogs.
//
// A WAV file is read in two steps that every reader shares: the fixed header (wav::read_header:
// "RIFF", "WAVE" and the format chunk at their fixed offsets) and the walk over the chunks behind
// the format chunk (wav::walk_chunks), which hands each chunk to the reader. ReadPcmWav is the
// plain reader on top of them: PCM, mono, 8 or 16 bits, the first data chunk. ReadWavFile is the
// sample import's reader: it checks rate and width for a sample and takes loop points from the
// file's cue marker.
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
#include "common/platform/vb.h"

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
// For a walk over a buffer that does not hold the whole file yet (the rest of it zero): loads
// bytes [offset, offset + n) and at least the 64 behind them into the buffer before they are read.
// The walk asks for every chunk header and the body of every chunk but "data".
using Fetch = std::function<void(std::uint64_t offset, std::uint64_t n)>;
void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from,
                 const std::function<bool(const Chunk&)>& visit, const Fetch& fetch = {});
// The same, but no chunk starts at or behind offset `until` (the end of an enclosing chunk such
// as "LIST"); the chunks' fields are still read from the whole file.
void walk_chunks(std::span<const std::uint8_t> file, std::uint64_t from, std::uint64_t until,
                 const std::function<bool(const Chunk&)>& visit, const Fetch& fetch = {});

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

// ---- formats of a project sample ----
// A sample's flags byte: bit 7 16-bit data; bit 5 44100 Hz, else bit 2 22050 Hz, else 11025 Hz.
// The rate code numbers the three rates 1 (11025 Hz), 2 (22050 Hz) and 3 (44100 Hz).
Integer SampleRateCode(Byte flags);
Long SampleRateFromFlags(Byte flags);
// "11", "22", "44" for the rate codes 1, 2, 3; "" for any other value.
std::string RateCodeText(Long rate_code);
// The width of a 16-bit flag: BitsText "16" for -1 and "8" otherwise; BitsFromFlag 8 for 0 and
// 16 otherwise (the two agree on the stored -1 and 0).
std::string BitsText(Integer flag);
Integer BitsFromFlag(Integer flag);

// A 16-bit sample value as an 8-bit one: floor((s + 128) / 257) + 128, so -32768, 0 and 32767
// give 0, 128 and 255.
Byte Sample_To_8Bit(Integer s);
// Where a position of a sample of old_count frames lands when the sample is halved to new_count
// frames: counted from the start (a loop start, the first event) it halves; counted from the end
// (a loop end, the second event) its distance to the last frame halves.
Long Halved_From_Start(Long position);
Long Halved_From_End(Long position, Long old_count, Long new_count);
// A position (an event point) moved onto a frame of a sample of count frames; 0 when it has none.
Long Keep_In_Sample(Long position, Long count);
// A loop moved into a sample of count frames: the start onto a frame of it, the end from the start
// to the last frame. A file's cue point or the halving of an odd length can put them outside.
void Keep_Loop_In_Sample(Long& start, Long& end, Long count);

// ---- the sample import's reader ----
// One WAV file as the sample import sees it.
struct WavInfo {
  Long RateCode = 0;   // 1, 2 or 3
  Long Bits = 0;       // 8 or 16
  Integer Is16Bit = 0; // -1 for 16-bit data, 0 for 8-bit data
  Long SampleCount = 0;
  Long DataStart = 0;  // of the first data byte, counted from 1
  Long ErrNum = 0;     // 0 accepted; else 1..7, 9, 10
  std::string ErrText; // the German refusal, the same in every language
  Long LoopStart = 0;
  Long LoopEnd = 0;    // inclusive
  Integer CueFound = 0;
  std::string WavName;  // the file name
  std::string WavPath;  // the folder, ending in its separator; "" when the path has none
  std::vector<std::uint8_t> WavData;  // the data as stored: 8-bit unsigned or 16-bit LE pairs
};

// Checks a WAV file for a sample: "RIFF"/"WAVE"/"fmt " (codes 1, 2, 3), PCM (4), mono (5), a rate
// within 11000..11050, 22000..22100 or 44051..44149 Hz (6, taken as 11025, 22050 or 44100 Hz),
// 8 or 16 bits (7) but not 44.1 kHz with 8 bits (6), a data chunk of at most 16 MiB (9); a file
// that cannot be read is code 10. The chunks are taken in file order: a data chunk sets the count
// and, while no loop end was found, the loop to the whole sample; the first point of a "cue "
// chunk sets the loop start, an "ltxt" of that point in a "LIST" chunk the loop's length. A data
// chunk that the file cuts gives the whole frames present. A file without data chunk is accepted
// with no samples.
WavInfo ReadWavFile(const std::string& path);
// The same check and fields without the sample data (WavData stays empty): only the header and the
// chunks other than "data" are read from the disk, so a long sound costs no more than a short one.
WavInfo ReadWavFileInfo(const std::string& path);
// with_data false leaves WavData empty and touches no data byte.
WavInfo ReadWavBytes(std::span<const std::uint8_t> file, const std::string& path, bool with_data = true);
// The reader accepted the file and it holds at least one whole sample point. A file it accepts
// with none (no data chunk, an empty or one-byte one, a walk that ends before it) would put a
// sample of length 0 into a package, its loop and events behind its end: no import takes it.
inline bool Holds_Sample(const WavInfo& w) { return w.ErrNum == 0 && w.SampleCount >= 1; }

// Converts 16-bit mono samples from 44100 Hz to 22050 Hz; false when it cannot.
using HalfRateConversion = std::function<bool(std::span<const Integer> in, std::vector<Integer>& out)>;
// The library's best converter, loaded at run time (a missing library is a failure here).
bool Halve_Rate_With_Library(std::span<const Integer> in, std::vector<Integer>& out);

// Turns an accepted 16-bit record into 22.05 kHz 8-bit data: a 44.1 kHz record is halved first
// (its loop points moved with it), then every value becomes a byte. False, with the record
// unchanged, when the conversion fails. An 8-bit record is already in that form and stays.
bool ResampleWav(WavInfo& w, const HalfRateConversion& convert = Halve_Rate_With_Library);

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
// 0 or a number past the list selects the system default), gain_db decibels louder (negative:
// quieter).
TestSound PlayTestSound(const std::string& path, long sound_card_number,
                        audio_out::Backend& backend = audio_out::audio_backend(), double gain_db = 0.0);
// Scales the samples of a PCM WAV by gain_db decibels, clipped to their range.
void Apply_Gain(PcmWav& wav, double gain_db);
