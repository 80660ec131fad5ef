/*
 * Tests the PCM WAV reader and the settings dialog's test sound. ReadPcmWav parses RIFF bytes with
 * wav::walk_chunks and returns either a PcmWav or an error code. The PcmWav holds the rate, the
 * width, the data and how much of the declared data the file holds. WavBuilder makes files with
 * chosen format fields and chunk sizes. PlayTestSound reads ok.wav, applies any gain with
 * Apply_Gain and plays it on a numbered device of an audio_out backend; here the backend is in
 * memory and its sinks record what was played. The returned TestSound owns the output, and
 * dropping it stops the sound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "common/platform/known_folders.h"
#include "common/project/Mod_Sound.h"
#include "tests/support/test_env.h"
#include "tests/support/wav_builder.h"

namespace {

using testenv::Bytes;
using testenv::WavBuilder;
using testenv::put_id;

// Payload bytes k*5+1 (1, 6, 11, …) make each chunk's data recognisable; the values wrap modulo
// 256 from k = 51 on.
Bytes ramp(std::size_t n) {
  Bytes v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::uint8_t>(k * 5 + 1);
  return v;
}

PcmWavResult read_wav(const Bytes& b) { return ReadPcmWav(b); }

// The tone of tools/make_ok_wav.py.
std::vector<int> ok_tone() {
  const double rate = 22050, frequency = 880, amplitude = 12000, fade = 220;
  const int frames = 3308;
  std::vector<int> v;
  for (int n = 0; n < frames; ++n) {
    // The envelope rises linearly over the first 220 frames and falls over the last 220, so frames
    // 0 and 3307 are silent and frame 110 has half the amplitude.
    const double env = std::min({1.0, n / fade, (frames - 1 - n) / fade});
    v.push_back(static_cast<int>(std::nearbyint(amplitude * env * std::sin(2.0 * std::numbers::pi * frequency * n / rate))));
  }
  return v;
}

std::string shipped_ok_wav() { return known_folders::Shipped_Data_Folder() + "ok.wav"; }

TEST(ModSound, OkWavHoldsTheGeneratedTone) {
  // The shipped file must match the regenerated tone frame by frame, apart from the tolerance
  // stated below.
  const PcmWavResult r = ReadPcmWavFile(shipped_ok_wav());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.wav.sample_rate, 22050u);
  EXPECT_EQ(r.wav.bits, 16);
  EXPECT_FALSE(r.wav.cut());
  const std::vector<int> tone = ok_tone();
  ASSERT_EQ(r.wav.frames(), tone.size());
  int worst = 0;
  for (std::size_t n = 0; n < tone.size(); ++n) worst = std::max(worst, std::abs(r.wav.sample(n) - tone[n]));
  EXPECT_LE(worst, 1);  // one step for a rounding of libm's last bit
  EXPECT_EQ(r.wav.sample(0), 0);
  // The tone must reach over 11000, so a near-silent tone cannot pass the comparison with the
  // file.
  EXPECT_GT(*std::max_element(tone.begin(), tone.end()), 11000);
}

TEST(ModSound, ReadsEightAndSixteenBitMono) {
  WavBuilder w8;
  w8.bits = 8;
  w8.rate = 11025;
  w8.chunk("data", {0, 128, 255, 64});
  const PcmWavResult a = read_wav(w8.bytes());
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.wav.bits, 8);
  EXPECT_EQ(a.wav.sample_rate, 11025u);
  EXPECT_EQ(a.wav.frames(), 4u);
  EXPECT_EQ(a.wav.data_offset, 44u);
  // 8-bit samples are unsigned and become (b − 128) × 256: 0 → −32768, 255 → 32512, 64 → −16384.
  // The data starts at 44 = 12 bytes of RIFF header + 8 + 16 for the format chunk + 8 for the data
  // header.
  EXPECT_EQ((std::vector<int>{a.wav.sample(0), a.wav.sample(1), a.wav.sample(2), a.wav.sample(3)}),
            (std::vector<int>{-32768, 0, 32512, -16384}));

  WavBuilder w16;
  w16.rate = 44100;
  w16.chunk("data", {0x00, 0x80, 0xFF, 0x7F, 0xFE, 0xFF});
  const PcmWavResult b = read_wav(w16.bytes());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.wav.frames(), 3u);
  EXPECT_EQ((std::vector<int>{b.wav.sample(0), b.wav.sample(1), b.wav.sample(2)}),
            (std::vector<int>{-32768, 32767, -2}));
}

TEST(ModSound, RefusesWhatIsNotPcmMonoOfEightOrSixteenBits) {
  struct Case {
    const char* what;
    Bytes file;
    wav::Error error;
  };
  auto with = [](auto change) {
    WavBuilder w;
    change(w);
    w.chunk("data", ramp(8));
    return w.bytes();
  };
  Bytes lower = with([](WavBuilder&) {});
  // The RIFF identifier is compared case-sensitively, so "riff" is refused.
  std::copy_n("riff", 4, lower.begin());
  Bytes no_wave = with([](WavBuilder&) {});
  std::copy_n("AVI ", 4, no_wave.begin() + 8);
  Bytes no_fmt = with([](WavBuilder&) {});
  // The format chunk must be the first chunk, at offset 12.
  std::copy_n("LIST", 4, no_fmt.begin() + 12);
  const Case cases[] = {
      {"empty", {}, wav::Error::NotRiff},
      {"riff in lower case", lower, wav::Error::NotRiff},
      {"no WAVE", no_wave, wav::Error::NotWave},
      {"no fmt at 12", no_fmt, wav::Error::NoFmt},
      {"cut inside the header", Bytes(no_wave.begin(), no_wave.begin() + 14), wav::Error::NotWave},
      {"IEEE float", with([](WavBuilder& w) { w.tag = 3; }), wav::Error::NotPcm},
      {"ADPCM", with([](WavBuilder& w) { w.tag = 2; }), wav::Error::NotPcm},
      {"stereo", with([](WavBuilder& w) { w.channels = 2; }), wav::Error::NotMono},
      {"24 bits", with([](WavBuilder& w) { w.bits = 24; }), wav::Error::BadBits},
      {"no data chunk", WavBuilder().chunk("LIST", ramp(6)).bytes(), wav::Error::NoData},
  };
  // A 14-byte file that still says AVI reports NotWave, so the WAVE check comes before any length
  // problem.
  for (const Case& c : cases) EXPECT_EQ(read_wav(c.file).error, c.error) << c.what;
  Bytes cut_fmt = WavBuilder().bytes();
  cut_fmt.resize(30);  // format tag present, the rest of the format chunk missing
  // The bits field at offset 34 lies beyond the 30 bytes, which is reported as BadBits.
  EXPECT_EQ(read_wav(cut_fmt).error, wav::Error::BadBits);
}

TEST(ModSound, WalkFindsTheDataChunkBehindOtherChunks) {
  const Bytes samples = ramp(10);
  struct Case {
    const char* what;
    Bytes file;
  };
  // Odd chunks are accepted with or without their pad byte, zero filling between chunks is
  // skipped, the data identifier may be upper case, and the first data chunk wins.
  const Case cases[] = {
      {"odd chunk padded", WavBuilder().chunk("LIST", ramp(5), -1, true).chunk("data", samples).bytes()},
      {"odd chunk without its pad byte", WavBuilder().chunk("LIST", ramp(5)).chunk("data", samples).bytes()},
      {"zero filling between chunks",
       WavBuilder().chunk("fact", ramp(4), -1, true).chunk("cue ", {}, -1, true).chunk("data", samples).bytes()},
      {"identifier in upper case", WavBuilder().chunk("DATA", samples).bytes()},
      {"first of two data chunks", WavBuilder().chunk("data", samples).chunk("data", ramp(2)).bytes()},
  };
  for (const Case& c : cases) {
    const PcmWavResult r = read_wav(c.file);
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r.wav.data, samples) << c.what;
  }
}

TEST(ModSound, ChunkSizesThatReachPastTheFileEndTheWalk) {
  // A chunk before the data that claims more than the file holds: nothing follows it.
  EXPECT_EQ(read_wav(WavBuilder().chunk("LIST", ramp(6), 1000).chunk("data", ramp(8)).bytes()).error,
            wav::Error::NoData);
  // A size that would wrap a 32-bit offset back onto the chunk itself.
  EXPECT_EQ(read_wav(WavBuilder().chunk("JUNK", {}, 0xFFFFFFF8).chunk("data", ramp(8)).bytes()).error,
            wav::Error::NoData);
  // A format chunk whose size sends the walk past the end.
  Bytes huge_fmt = WavBuilder().chunk("data", ramp(8)).bytes();
  // Bytes 16 to 19 are the format chunk's size field; setting them to 0xFFFFFFFF sends the walk
  // past the end.
  huge_fmt[16] = huge_fmt[17] = huge_fmt[18] = huge_fmt[19] = 0xFF;
  EXPECT_EQ(read_wav(huge_fmt).error, wav::Error::NoData);
  // A header that the end of the file cuts.
  Bytes cut_header = WavBuilder().chunk("LIST", ramp(4)).bytes();
  // put_id appends only the 4-byte identifier, without its size, so the chunk header is cut.
  put_id(cut_header, "data");
  EXPECT_EQ(read_wav(cut_header).error, wav::Error::NoData);

  std::vector<std::size_t> seen;
  const Bytes f = WavBuilder().chunk("fact", ramp(4)).chunk("JUNK", {}, 0xFFFFFFF8).chunk("data", ramp(2)).bytes();
  // The walk starts at 36 (12 + 8 + 16), sees fact at 36 and JUNK at 36 + 8 + 4 = 48, then stops
  // because 0xFFFFFFF8 + 8 wraps to 0. The callback returns true to keep walking.
  wav::walk_chunks(f, 36, [&](const wav::Chunk& c) {
    seen.push_back(c.offset);
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::size_t>{36, 48}));
}

TEST(ModSound, DataLongerThanTheFileGivesTheFramesPresent) {
  const PcmWavResult r16 = read_wav(WavBuilder().chunk("data", ramp(7), 4000).bytes());
  ASSERT_TRUE(r16.ok());
  // 7 of the declared 4000 bytes are present: 7 / 2 = 3 whole 16-bit frames, data trimmed to 6
  // bytes, and cut() is true.
  EXPECT_EQ(r16.wav.frames(), 3u);
  EXPECT_EQ(r16.wav.data, Bytes(ramp(6)));
  EXPECT_EQ(r16.wav.data_size, 4000u);
  EXPECT_EQ(r16.wav.data_present, 7u);
  EXPECT_TRUE(r16.wav.cut());

  WavBuilder w8;
  w8.bits = 8;
  const PcmWavResult r8 = read_wav(w8.chunk("data", ramp(7), 0xFFFFFFFF).bytes());
  ASSERT_TRUE(r8.ok());
  // At 8 bits each of the 7 present bytes is a frame, even with a declared size of 0xFFFFFFFF.
  EXPECT_EQ(r8.wav.frames(), 7u);

  // A 16-bit chunk of an odd size that the file holds whole is not cut; its last byte is no frame.
  const PcmWavResult odd = read_wav(WavBuilder().chunk("data", ramp(7), -1, true).bytes());
  EXPECT_EQ(odd.wav.frames(), 3u);
  EXPECT_FALSE(odd.wav.cut());
}

TEST(ModSound, MissingFileIsReported) {
  EXPECT_EQ(ReadPcmWavFile("/nonexistent/ok.wav").error, wav::Error::Missing);
}

// ---- the settings dialog's test sound ----
class TestSoundTest : public testenv::ContextTest {
 protected:
  // Installs the shared data into the temp folder, requiring at least one file, and keeps ok.wav's
  // samples to compare with what is played.
  void SetUp() override {
    ContextTest::SetUp();
    shared_ = tmp() + "shared/";
    ASSERT_GT(known_folders::Install_Shared_Data(shared_), 0);
    ok_ = shared_ + "ok.wav";
    const PcmWavResult r = ReadPcmWavFile(ok_);
    ASSERT_TRUE(r.ok());
    samples_ = r.wav.data;
  }

  // What each device played, drained.
  std::vector<Bytes> played(audio_out::MemoryBackend& b, const std::vector<std::string>& names) {
    // Draining every sink first makes all queued bytes count as played. The results follow the
    // order of names.
    for (const auto& s : b.sinks()) s->drain();
    std::vector<Bytes> v;
    for (const auto& n : names) v.push_back(b.played_on(n));
    return v;
  }

  std::string shared_, ok_;
  Bytes samples_;
};

TEST_F(TestSoundTest, PlaysOkWavOnTheSelectedCard) {
  audio_out::MemoryBackend b({"Default", "USB Audio"});
  // Device number 2 selects the second listed device.
  TestSound t = PlayTestSound(ok_, 2, b);
  ASSERT_EQ(t.status, TestSoundStatus::Ok) << t.error;
  ASSERT_TRUE(t.output);
  EXPECT_EQ(t.output->device().description, "USB Audio");
  EXPECT_EQ(t.output->status(), audio_out::Status::Playing);
  EXPECT_EQ(t.output->buffer()->format(), (audio_out::Format{22050, 16, 1}));
  EXPECT_EQ(played(b, {"Default", "USB Audio"}), (std::vector<Bytes>{{}, samples_}));
  // The output stops by itself once draining has used up its buffer.
  EXPECT_EQ(t.output->status(), audio_out::Status::Stopped);
}

TEST_F(TestSoundTest, GainScalesAndClipsBothWidths) {
  PcmWav w16;
  w16.bits = 16;
  w16.data = testenv::pcm16({1000, -1000, 32767, -32768, 0});
  // −6.0206 dB is a factor of 0.5. 32767 × 0.5 = 16383.5 rounds to 16384, and +20 dB (×10) clips
  // 16384 to 32767.
  Apply_Gain(w16, -6.0205999);  // half
  EXPECT_EQ(w16.data, testenv::pcm16({500, -500, 16384, -16384, 0}));
  Apply_Gain(w16, 20.0);
  EXPECT_EQ(w16.data, testenv::pcm16({5000, -5000, 32767, -32768, 0}));
  PcmWav w8;
  w8.bits = 8;
  w8.data = {128, 228, 28, 255, 0};
  Apply_Gain(w8, -6.0205999);
  // 8-bit samples are scaled around 128: 228 → 178, 28 → 78, 255 → 191.5 → 192, 0 → 64.
  EXPECT_EQ(w8.data, (Bytes{128, 178, 78, 192, 64}));
  audio_out::MemoryBackend b({"Default"});
  const TestSound t = PlayTestSound(ok_, 1, b, -9.0);
  ASSERT_TRUE(t.ok());
  PcmWav quiet;
  quiet.bits = 16;
  quiet.data = samples_;
  Apply_Gain(quiet, -9.0);
  EXPECT_EQ(played(b, {"Default"}), (std::vector<Bytes>{quiet.data}));
}

TEST_F(TestSoundTest, NoCardOrOnePastTheListPlaysOnTheDefault) {
  // 1 is the first device; 0 and a number beyond the list both fall back to the default device.
  for (long number : {0L, 7L, 1L}) {
    audio_out::MemoryBackend b({"Default", "USB Audio"});
    const TestSound t = PlayTestSound(ok_, number, b);
    ASSERT_TRUE(t.ok()) << number;
    EXPECT_EQ(played(b, {"Default", "USB Audio"}), (std::vector<Bytes>{samples_, {}})) << number;
  }
}

TEST_F(TestSoundTest, DroppingTheResultStopsTheSound) {
  audio_out::MemoryBackend b({"Default"});
  {
    TestSound t = PlayTestSound(ok_, 1, b);
    ASSERT_TRUE(t.ok());
    b.sinks()[0]->advance(100);
  }
  // Once the result is dropped, the sink holds nothing more to play, and only the 100 bytes
  // advanced before the drop were played.
  EXPECT_EQ(b.sinks()[0]->drain(), 0u);
  EXPECT_EQ(b.played_on("Default").size(), 100u);
}

TEST_F(TestSoundTest, FailsWithoutFileDeviceOrPlayableSound) {
  const std::string good = testenv::read_file(ok_);
  auto variant = [&](const std::string& name, const std::string& bytes) {
    testenv::write_file(shared_ + name, bytes);
    return shared_ + name;
  };
  Bytes float_wav = WavBuilder().chunk("data", ramp(8)).bytes();
  float_wav[20] = 3;
  WavBuilder w48;
  w48.rate = 48000;
  const Bytes at48 = w48.chunk("data", ramp(8)).bytes();
  const std::string cut = variant("cut.wav", good.substr(0, good.size() - 100));
  const std::string nonpcm = variant("float.wav", std::string(float_wav.begin(), float_wav.end()));
  const std::string rate48 = variant("48k.wav", std::string(at48.begin(), at48.end()));
  const std::string empty = variant("empty.wav", "");
  // ok.wav is removed after its bytes are kept, so the first case finds it missing.
  std::filesystem::remove(ok_);

  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> devices;
    TestSoundStatus status;
  };
  // The reader itself accepts a cut file, yet the test sound refuses it, and 48 kHz is refused
  // too. "no device" passes the cut file and still gets NoDevice, so the device check comes first.
  const Case cases[] = {
      {"ok.wav removed", ok_, {"Default"}, TestSoundStatus::FileMissing},
      {"cut", cut, {"Default"}, TestSoundStatus::FileUnreadable},
      {"not PCM", nonpcm, {"Default"}, TestSoundStatus::FileUnreadable},
      {"48 kHz", rate48, {"Default"}, TestSoundStatus::FileUnreadable},
      {"empty file", empty, {"Default"}, TestSoundStatus::FileUnreadable},
      {"no device", cut, {}, TestSoundStatus::NoDevice},
      {"device cannot be opened", variant("good.wav", good), {"Default", "Broken"}, TestSoundStatus::DeviceFailed},
  };
  for (const Case& c : cases) {
    audio_out::MemoryBackend b(c.devices);
    b.refusing.insert("Broken");
    const TestSound t = PlayTestSound(c.path, 2, b);
    EXPECT_EQ(t.status, c.status) << c.what;
    EXPECT_FALSE(t.output) << c.what;
    EXPECT_FALSE(t.error.empty()) << c.what;
    // No case may create an output or play any byte, and each must give an error text.
    for (const auto& s : b.sinks()) EXPECT_TRUE(s->played().empty()) << c.what;
  }
}

}  // namespace
