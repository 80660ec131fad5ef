// The sample import's WAV reader, the conversion to 22.05 kHz 8-bit and the sample formats.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_sample.h"
#include "tests/support/test_env.h"
#include "tests/support/wav_builder.h"

namespace {

using testenv::Bytes;
using testenv::WavBuilder;

// Makes n filler bytes, each 0x11, which the reader takes as plain sample data.
Bytes zeros(std::size_t n) { return Bytes(n, 0x11); }

// Parses the builder's bytes as if they came from path; the path feeds only WavName and WavPath.
WavInfo read(const WavBuilder& w, const std::string& path = "/snd/bell.wav") { return ReadWavBytes(w.bytes(), path); }

// A builder left at its defaults except for the sample rate and the bit depth.
WavBuilder fmt(std::uint32_t rate, unsigned bits) {
  WavBuilder w;
  w.rate = rate;
  w.bits = bits;
  return w;
}

TEST(SampleFormats, FlagsRatesAndTexts) {
  struct Case { Byte flags; Integer code; Long rate; };
  // Flag bits as the table shows: 0x20 gives 44100 Hz and wins over 0x04 (36 gives 44100), 0x04
  // alone gives 22050, and neither gives 11025; 0x80 changes nothing.
  const Case cases[] = {{0, 1, 11025}, {4, 2, 22050}, {32, 3, 44100}, {36, 3, 44100}, {128 + 4, 2, 22050}, {255, 3, 44100}};
  for (const Case& c : cases) {
    EXPECT_EQ(SampleRateCode(c.flags), c.code) << int(c.flags);
    EXPECT_EQ(SampleRateFromFlags(c.flags), c.rate) << int(c.flags);
    cls_sample s;
    s.Init = c.flags;
    // cls_sample's own accessors give the same code and rate from its Init byte.
    EXPECT_EQ(s.Get_SR_Index(), c.code);
    EXPECT_EQ(s.Get_Rate(), c.rate);
  }
  EXPECT_EQ(RateCodeText(1), "11");
  EXPECT_EQ(RateCodeText(2), "22");
  EXPECT_EQ(RateCodeText(3), "44");
  // Codes outside 1..3 give empty text.
  EXPECT_EQ(RateCodeText(0), "");
  EXPECT_EQ(RateCodeText(4), "");
  EXPECT_EQ(BitsText(-1), "16");
  EXPECT_EQ(BitsText(0), "8");
  EXPECT_EQ(BitsText(1), "8");
  // 0 gives 8 bits, while both -1 and 1 give 16, even though BitsText gives "8" for 1.
  EXPECT_EQ(BitsFromFlag(0), 8);
  EXPECT_EQ(BitsFromFlag(-1), 16);
  EXPECT_EQ(BitsFromFlag(1), 16);
}

TEST(WavReader, AcceptsTheRateWindowsAndRefusesWhatLiesOutside) {
  // The accepted windows are 11000..11050, 22000..22100 and 44051..44149 Hz; each rate listed lies
  // on an edge or inside.
  for (std::uint32_t rate : {11000u, 11030u, 11050u, 22000u, 22100u, 44051u, 44100u, 44149u}) {
    const WavInfo w = read(fmt(rate, 16).chunk("data", zeros(8)));
    EXPECT_EQ(w.ErrNum, 0) << rate;
    // A rate below 20000 gives code 1, below 40000 code 2, and anything else code 3.
    EXPECT_EQ(w.RateCode, rate < 20000 ? 1 : rate < 40000 ? 2 : 3) << rate;
  }
  // Each value lies one step outside a window, plus 0 and 48000.
  for (std::uint32_t rate : {10999u, 11051u, 21999u, 22101u, 44050u, 44150u, 0u, 48000u}) {
    const WavInfo w = read(fmt(rate, 16).chunk("data", zeros(8)));
    EXPECT_EQ(w.ErrNum, 6) << rate;
    EXPECT_EQ(w.ErrText, "Nur 11kHz, 22kHz und 44kHz erlaubt") << rate;
    EXPECT_TRUE(w.WavData.empty());
  }
  const WavInfo w44_8 = read(fmt(44100, 8).chunk("data", zeros(8)));
  // The rate passes, but 44.1 kHz at 8 bits is refused with the same number 6 and a text of its
  // own.
  EXPECT_EQ(w44_8.ErrNum, 6);
  EXPECT_EQ(w44_8.ErrText, "44kHz/8Bit wird nicht unterstützt!");
  EXPECT_EQ(w44_8.RateCode, 3);  // what was found before the refusal stays
  EXPECT_EQ(read(fmt(22050, 8).chunk("data", zeros(8))).ErrNum, 0);
}

TEST(WavReader, RefusalsInTheirOrderWithGermanTexts) {
  auto with = [](auto change) {
    WavBuilder w;
    change(w);
    return w.chunk("data", zeros(8)).bytes();
  };
  // A lower-case letter breaks the RIFF tag at byte 0, the WAVE tag at byte 8 and the fmt tag at
  // byte 12.
  Bytes no_riff = with([](WavBuilder&) {});
  no_riff[0] = 'r';
  Bytes no_wave = with([](WavBuilder&) {});
  no_wave[8] = 'w';
  Bytes no_fmt = with([](WavBuilder&) {});
  no_fmt[12] = 'F';
  struct Case { const char* what; Bytes file; Long err; const char* text; };
  // The checks run in this order: RIFF 1, WAVE 2, fmt 3, format tag 4, channels 5, rate 6, bits 7;
  // the stereo file at 48 kHz shows channels are judged before the rate.
  const Case cases[] = {
      {"empty", {}, 1, "Ungültiger Wav-Header"},
      {"three bytes", {'R', 'I', 'F'}, 1, "Ungültiger Wav-Header"},
      {"riff", no_riff, 1, "Ungültiger Wav-Header"},
      {"wave", no_wave, 2, "Ungültiger Wav-Header"},
      {"fmt", no_fmt, 3, "Ungültiger Wav-Header"},
      {"ADPCM", with([](WavBuilder& w) { w.tag = 2; }), 4, "Ungültige Komprimierung"},
      {"stereo", with([](WavBuilder& w) { w.channels = 2; }), 5, "Nur Mono-Dateien erlaubt"},
      {"no channel", with([](WavBuilder& w) { w.channels = 0; }), 5, "Nur Mono-Dateien erlaubt"},
      {"stereo at 48 kHz", with([](WavBuilder& w) { w.channels = 2; w.rate = 48000; }), 5, "Nur Mono-Dateien erlaubt"},
      {"24 bits", with([](WavBuilder& w) { w.bits = 24; }), 7, "Nur 8Bit Auflösung erlaubt"},
  };
  for (const Case& c : cases) {
    const WavInfo w = ReadWavBytes(c.file, "a.wav");
    EXPECT_EQ(w.ErrNum, c.err) << c.what;
    EXPECT_EQ(w.ErrText, c.text) << c.what;
    EXPECT_TRUE(w.WavData.empty()) << c.what;
  }
  // The texts are the reader's own, the same in every language.
  common_ctx().Sprache = 1;
  EXPECT_EQ(ReadWavBytes(cases[5].file, "a.wav").ErrText, "Ungültige Komprimierung");
  common_ctx().Sprache = 0;
}

TEST(WavReader, NamesAndFolderOfThePath) {
  // The name is everything after the last '/' or '\\', dots included; the folder keeps its
  // trailing separator, and a bare name has an empty folder.
  const WavInfo w = read(fmt(22050, 8).chunk("data", {1, 2, 3}), "/home/u/Sounds/glocke.2.wav");
  EXPECT_EQ(w.WavName, "glocke.2.wav");
  EXPECT_EQ(w.WavPath, "/home/u/Sounds/");
  const WavInfo win = read(fmt(22050, 8).chunk("data", {1}), "C:\\Sounds\\pfiff.wav");
  EXPECT_EQ(win.WavName, "pfiff.wav");
  EXPECT_EQ(win.WavPath, "C:\\Sounds\\");
  const WavInfo bare = read(fmt(22050, 8).chunk("data", {1}), "pfiff.wav");
  EXPECT_EQ(bare.WavName, "pfiff.wav");
  EXPECT_EQ(bare.WavPath, "");
}

TEST(WavReader, DataCountsStartAndBytes) {
  const Bytes body = {10, 20, 30, 40, 50};
  const WavInfo w8 = read(fmt(11025, 8).chunk("data", body));
  EXPECT_EQ(w8.ErrNum, 0);
  EXPECT_EQ(w8.Bits, 8);
  EXPECT_EQ(w8.Is16Bit, 0);
  EXPECT_EQ(w8.SampleCount, 5);
  EXPECT_EQ(w8.DataStart, 45);  // the byte behind the 44-byte header, counted from 1
  EXPECT_EQ(w8.WavData, body);
  EXPECT_EQ(w8.LoopStart, 0);
  // Without a cue point the loop spans the whole sample, 0..count-1.
  EXPECT_EQ(w8.LoopEnd, 4);
  EXPECT_EQ(w8.CueFound, 0);

  // Odd 16-bit chunks: whole frames only, the last byte is half a frame and no sound, also where
  // half the count would round up.
  struct Odd { const char* what; WavBuilder file; Long count; Bytes data; };
  const Bytes ramp_8819 = [] {
    Bytes b(8819);
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<std::uint8_t>(k * 7);
    return b;
  }();
  // A 16-bit frame is 2 bytes: 7 bytes give 3 frames, 5 give 2, and 8819 give 4409 rather than
  // 4410, with the leftover byte kept out of WavData.
  const Odd odd[] = {
      {"7 bytes, the end of the file behind", fmt(22050, 16).chunk("data", {1, 2, 3, 4, 5, 6, 7}), 3, {1, 2, 3, 4, 5, 6}},
      {"5 bytes, a chunk behind", fmt(22050, 16).chunk("data", {1, 2, 3, 4, 5}).chunk("JUNK", {9, 9}), 2, {1, 2, 3, 4}},
      {"8819 bytes", fmt(22050, 16).chunk("data", ramp_8819), 4409, Bytes(ramp_8819.begin(), ramp_8819.end() - 1)},
  };
  for (const Odd& c : odd) {
    const WavInfo w = read(c.file);
    EXPECT_EQ(w.ErrNum, 0) << c.what;
    EXPECT_EQ(w.Bits, 16) << c.what;
    EXPECT_EQ(w.Is16Bit, -1) << c.what;
    EXPECT_EQ(w.SampleCount, c.count) << c.what;
    // The default loop end follows the shortened count.
    EXPECT_EQ(w.LoopEnd, c.count - 1) << c.what;
    EXPECT_EQ(w.WavData, c.data) << c.what;
  }

  // Files without a whole point: accepted without samples.
  for (const testenv::Pointless_Wav& f : testenv::wavs_without_points()) {
    // These files are no error: ErrNum stays 0, and Holds_Sample is false for them.
    const WavInfo w = ReadWavBytes(f.file, "a.wav");
    EXPECT_EQ(w.ErrNum, 0) << f.what;
    EXPECT_EQ(w.SampleCount, 0) << f.what;
    EXPECT_TRUE(w.WavData.empty()) << f.what;
    EXPECT_FALSE(Holds_Sample(w)) << f.what;
  }
}

TEST(WavReader, LoopPointsFromCueAndLabelledText) {
  const Bytes d = zeros(4000);  // 2000 frames
  struct Case { const char* what; WavBuilder file; Long start, end; Integer cue; };
  // An ltxt sets the loop end to start + length - 1, so 1000 + 500 - 1 = 1499. Without a matching
  // ltxt of nonzero length the end stays at the last frame, 1999. A cue chunk before the data with
  // no ltxt leaves the start at 0, though CueFound is 1.
  const Case cases[] = {
      {"no cue", fmt(22050, 16).chunk("data", d), 0, 1999, 0},
      {"cue and ltxt 500", fmt(22050, 16).chunk("data", d).cue(7, 1000).ltxt(7, 500), 1000, 1499, 1},
      {"cue without LIST", fmt(22050, 16).chunk("data", d).cue(7, 1000), 1000, 1999, 1},
      {"ltxt of length 0", fmt(22050, 16).chunk("data", d).cue(7, 1000).ltxt(7, 0), 1000, 1999, 1},
      {"ltxt of another cue point", fmt(22050, 16).chunk("data", d).cue(7, 1000).ltxt(8, 500), 1000, 1999, 1},
      {"data after the cue", fmt(22050, 16).cue(7, 1000).chunk("data", d), 0, 1999, 1},
      {"data after cue and ltxt", fmt(22050, 16).cue(7, 1000).ltxt(7, 500).chunk("data", d), 1000, 1499, 1},
      {"pad byte before the data", fmt(22050, 16).chunk("fact", {1, 2, 3}, -1, true).chunk("data", d), 0, 1999, 0},
      {"identifiers in any case", fmt(22050, 16).chunk("DATA", d).chunk("CUE ", {}).cue(7, 10), 10, 1999, 1},
  };
  for (const Case& c : cases) {
    const WavInfo w = read(c.file);
    EXPECT_EQ(w.ErrNum, 0) << c.what;
    // Every file holds 4000 data bytes, so 2000 frames wherever the chunks sit.
    EXPECT_EQ(w.SampleCount, 2000) << c.what;
    EXPECT_EQ(w.LoopStart, c.start) << c.what;
    EXPECT_EQ(w.LoopEnd, c.end) << c.what;
    EXPECT_EQ(w.CueFound, c.cue) << c.what;
  }
}

TEST(WavReader, SizesOfSixteenMebibytes) {
  WavBuilder ok = fmt(22050, 8);
  // 16777216 bytes is the largest data chunk the reader accepts.
  ok.chunk("data", Bytes(16777216, 0x80));
  const WavInfo a = read(ok);
  EXPECT_EQ(a.ErrNum, 0);
  EXPECT_EQ(a.SampleCount, 16777216);
  EXPECT_EQ(a.WavData.size(), 16777216u);
  // Only the declared size is judged: 64 bytes are present, but any claim above 16 MiB, including
  // sizes with the top bit set, gives error 9.
  for (long long size : {16777217LL, 0x7FFFFFFFLL, 0x80000000LL, 0xFFFFFFFFLL}) {
    const WavInfo w = read(fmt(22050, 8).chunk("data", zeros(64), size));
    EXPECT_EQ(w.ErrNum, 9) << size;
    EXPECT_EQ(w.ErrText, "Sound zu groß") << size;
    EXPECT_TRUE(w.WavData.empty()) << size;
  }
}

// Sizes that would send a signed walk backwards or nowhere, and data that the file cuts.
TEST(WavReader, HostileSizesNeitherHangNorReadOutsideTheFile) {
  // A JUNK size near 2^32 skips past the end of the file, so the data chunk behind it is never
  // reached: no error and no samples.
  const WavInfo junk = read(fmt(22050, 16).chunk("JUNK", {}, 0xFFFFFFF8).chunk("data", zeros(100)));
  EXPECT_EQ(junk.ErrNum, 0);
  EXPECT_EQ(junk.SampleCount, 0);
  // A huge LIST behind the data leaves the data already found: 100 bytes, so 50 frames.
  const WavInfo big_list = read(fmt(22050, 16).chunk("data", zeros(100)).chunk("LIST", {'a', 'd', 't', 'l'}, 0x80000000));
  EXPECT_EQ(big_list.ErrNum, 0);
  EXPECT_EQ(big_list.SampleCount, 50);
  // A LIST whose inner "ltxt" states a size running backwards.
  Bytes list = {'a', 'd', 't', 'l', 'l', 't', 'x', 't', 0xF8, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 50, 0, 0, 0};
  // The ltxt inside still gives cue 7 a length of 50 despite its size field, so the loop is
  // 10..59.
  const WavInfo sub = read(fmt(22050, 16).chunk("data", zeros(400)).cue(7, 10).chunk("LIST", list));
  EXPECT_EQ(sub.LoopStart, 10);
  EXPECT_EQ(sub.LoopEnd, 59);

  // 1000 bytes claimed, the file ends after 556 of them: the frames present.
  WavBuilder cut16 = fmt(22050, 16);
  // The header takes 44 bytes, so 556 data bytes make up the 600-byte file.
  cut16.chunk("data", zeros(556), 1000);
  const Bytes file = cut16.bytes();
  ASSERT_EQ(file.size(), 600u);
  const WavInfo c16 = ReadWavBytes(file, "cut.wav");
  EXPECT_EQ(c16.ErrNum, 0);
  // The 556 bytes present give 278 frames, not the 500 frames claimed.
  EXPECT_EQ(c16.SampleCount, 278);
  EXPECT_EQ(c16.LoopEnd, 277);
  EXPECT_EQ(c16.WavData, zeros(556));
  WavBuilder cut8 = fmt(11025, 8);
  // The claim equals the 16 MiB limit, so it passes the size check and the 7 bytes present are
  // taken.
  cut8.chunk("data", zeros(7), 16777216);
  EXPECT_EQ(read(cut8).SampleCount, 7);
  // Odd and cut: the whole frames only.
  WavBuilder odd = fmt(22050, 16);
  odd.chunk("data", zeros(5), 9);
  // 9 bytes claimed and 5 present give 2 whole 16-bit frames.
  EXPECT_EQ(read(odd).SampleCount, 2);
}

TEST(WavReader, MissingOrUnreadableFileIsCodeTen) {
  const std::string dir = std::filesystem::temp_directory_path().string() + "/";
  // A directory path fails the same way as a missing file.
  for (const std::string& path : {std::string("/nonexistent/a.wav"), dir}) {
    const WavInfo w = ReadWavFile(path);
    EXPECT_EQ(w.ErrNum, 10) << path;
    EXPECT_EQ(w.ErrText, "Datei nicht vorhanden") << path;
  }
  // The name is filled in even when the file cannot be read.
  EXPECT_EQ(ReadWavFile("/nonexistent/a.wav").WavName, "a.wav");
}

// The header-only read of a file: every field as the whole read gives it, but no data.
class WavFileInfoTest : public testenv::ContextTest {};

TEST_F(WavFileInfoTest, HeaderOnlyReadOfAFileGivesTheSameFieldsWithoutData) {
  const std::string dir = tmp();
  WavBuilder cut = fmt(22050, 16);
  cut.chunk("data", zeros(556), 1000);
  struct Case { const char* what; Bytes file; };
  const Case cases[] = {
      {"8-bit", fmt(11025, 8).chunk("data", {10, 20, 30}).bytes()},
      {"odd 16-bit", fmt(22050, 16).chunk("data", {1, 2, 3, 4, 5, 6, 7}).bytes()},
      {"loop", fmt(44100, 16).chunk("data", zeros(4000)).cue(7, 1000).ltxt(7, 500).bytes()},
      {"data after cue", fmt(22050, 16).cue(7, 100).ltxt(7, 50).chunk("data", zeros(400)).bytes()},
      {"cut data", cut.bytes()},
      {"no data chunk", fmt(22050, 16).chunk("LIST", {'I', 'N', 'F', 'O'}).bytes()},
      {"too big", fmt(22050, 8).chunk("data", zeros(64), 16777217).bytes()},
      {"stereo", [] {
         WavBuilder w;
         w.channels = 2;
         return w.chunk("data", zeros(8)).bytes();
       }()},
      {"empty file", {}},
      {"header only", [] {
         const Bytes whole = fmt(22050, 16).bytes();
         return Bytes(whole.begin(), whole.begin() + 20);
       }()},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path = dir + "f" + std::to_string(++k) + ".wav";
    testenv::write_file(path, std::string(c.file.begin(), c.file.end()));
    // Both readers see the same file, so every field but WavData must agree, error cases included.
    const WavInfo whole = ReadWavFile(path), info = ReadWavFileInfo(path);
    EXPECT_TRUE(info.WavData.empty()) << c.what;
    EXPECT_EQ(info.ErrNum, whole.ErrNum) << c.what;
    EXPECT_EQ(info.ErrText, whole.ErrText) << c.what;
    EXPECT_EQ(info.RateCode, whole.RateCode) << c.what;
    EXPECT_EQ(info.Bits, whole.Bits) << c.what;
    EXPECT_EQ(info.Is16Bit, whole.Is16Bit) << c.what;
    EXPECT_EQ(info.SampleCount, whole.SampleCount) << c.what;
    EXPECT_EQ(info.DataStart, whole.DataStart) << c.what;
    EXPECT_EQ(info.LoopStart, whole.LoopStart) << c.what;
    EXPECT_EQ(info.LoopEnd, whole.LoopEnd) << c.what;
    EXPECT_EQ(info.CueFound, whole.CueFound) << c.what;
    EXPECT_EQ(info.WavName, whole.WavName) << c.what;
    EXPECT_EQ(info.WavPath, whole.WavPath) << c.what;
  }
  // The header-only read reports missing files and directories with the same code 10.
  for (const std::string& path : {std::string("/nonexistent/a.wav"), dir}) {
    const WavInfo w = ReadWavFileInfo(path);
    EXPECT_EQ(w.ErrNum, 10) << path;
    EXPECT_EQ(w.ErrText, "Datei nicht vorhanden") << path;
  }
}

// ---- the conversion ----

std::vector<int> sine_ints(std::size_t n, double freq, double rate) {
  std::vector<int> v(n);
  // The amplitude of 10000 is about 0.3 of the 16-bit range.
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<int>(std::lround(10000 * std::sin(2 * M_PI * freq * k / rate)));
  return v;
}

class ResampleWavTest : public testenv::ContextTest {};

TEST_F(ResampleWavTest, HalvesA44kRecordAndMovesItsLoop) {
  WavBuilder b = fmt(44100, 16);
  // One second at 441 Hz, with a cue at 1000 and a 500-frame ltxt, so the loop is 1000..1499.
  b.chunk("data", testenv::pcm16(sine_ints(44100, 441, 44100))).cue(3, 1000).ltxt(3, 500);
  WavInfo w = read(b);
  ASSERT_EQ(w.ErrNum, 0);
  ASSERT_EQ(w.LoopStart, 1000);
  ASSERT_EQ(w.LoopEnd, 1499);
  ASSERT_TRUE(ResampleWav(w));
  // Converting to 22.05 kHz halves the 44100 frames to about 22050.
  EXPECT_NEAR(w.SampleCount, 22050, 30);
  EXPECT_EQ(w.RateCode, 2);
  EXPECT_EQ(w.Bits, 8);
  EXPECT_EQ(w.Is16Bit, 0);
  EXPECT_EQ(w.WavData.size(), static_cast<std::size_t>(w.SampleCount));
  // The loop start halves to 500, and the end keeps half its distance from the last frame: 44099 -
  // 1499 = 42600, halved to 21300.
  EXPECT_EQ(w.LoopStart, 500);
  EXPECT_EQ(w.LoopEnd, w.SampleCount - 1 - 21300);
  EXPECT_EQ(w.CueFound, 1);
  // The tone survives at about a quarter of full scale around 128.
  int peak = 0;
  for (std::size_t k = 1000; k < w.WavData.size() - 1000; ++k) peak = std::max(peak, int(w.WavData[k]));
  // 10000 / 257 is 38 in integer division, so the expected peak is 166, within 2.
  EXPECT_NEAR(peak, 128 + 10000 / 257, 2);
}

TEST_F(ResampleWavTest, TwentyTwoKilohertzKeepsRateCountAndLoop) {
  // The values sit at the 16-bit extremes and around the points where the 8-bit result steps.
  WavInfo w = read(fmt(22050, 16).chunk("data", testenv::pcm16({-32768, -129, 0, 32767, -1, 128, 129})).cue(1, 2));
  ASSERT_TRUE(ResampleWav(w));
  EXPECT_EQ(w.RateCode, 2);
  EXPECT_EQ(w.SampleCount, 7);
  // At 22050 Hz the rate is not changed; the cue at 2 has no ltxt, so the loop ends at the last
  // frame, 6.
  EXPECT_EQ(w.LoopStart, 2);
  EXPECT_EQ(w.LoopEnd, 6);
  // Floor division, not truncation: -129 gives 127, -1 and 128 give 128, 129 gives 129.
  EXPECT_EQ(w.WavData, (Bytes{0, 127, 128, 255, 128, 128, 129}));
}

TEST_F(ResampleWavTest, AFailingConversionLeavesTheRecordAsItWas) {
  WavBuilder b = fmt(44100, 16);
  b.chunk("data", testenv::pcm16(sine_ints(2000, 441, 44100))).cue(3, 100);
  const WavInfo before = read(b);
  auto same = [&](const WavInfo& w) {
    EXPECT_EQ(w.RateCode, 3);
    EXPECT_EQ(w.Bits, 16);
    EXPECT_EQ(w.Is16Bit, -1);
    EXPECT_EQ(w.SampleCount, before.SampleCount);
    EXPECT_EQ(w.LoopStart, before.LoopStart);
    EXPECT_EQ(w.LoopEnd, before.LoopEnd);
    EXPECT_EQ(w.WavData, before.WavData);
  };
  // The converter opened but failed.
  WavInfo w = before;
  // The injected converter writes three values and then reports failure; the record must keep its
  // 44 kHz 16-bit state rather than take those values.
  EXPECT_FALSE(ResampleWav(w, [](std::span<const Integer>, std::vector<Integer>& out) {
    out.assign(3, 0);
    return false;
  }));
  same(w);
  // The library is not there.
  common_ctx().Samplerate_Library = "libkorva-no-such-library.so.0";
  w = before;
  // A missing library makes ResampleWav return false, where cls_Resampler itself raises dll_error.
  EXPECT_FALSE(ResampleWav(w));
  same(w);
}

}  // namespace
