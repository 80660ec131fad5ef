// sounddesk's WAV check of a sample file and the flash memory its samples take.
#include <gtest/gtest.h>

#include <string>

#include "common/project/Module_ksq.h"
#include "sounddesk/editing/sample_memory.h"
#include "sounddesk/project/wav_file.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/wav_builder.h"

namespace samples_test {

using testenv::WavBuilder;

// Fixture for reading WAV files written into the test's temporary folder and for sizing the
// samples they hold.
class SampleMemoryTest : public sdtest::SounddeskTest {
 protected:
  // Writes the builder's bytes to one fixed file, probe.wav, and reads it back with the project's
  // WAV reader. Each call overwrites the previous probe, so the result reflects only the last
  // builder.
  sounddesk::Wav_Info read_file(const WavBuilder& w) {
    const std::string path = tmp() + "probe.wav";
    testenv::write_file(path, w.text());
    return sounddesk::Read_Wav_File(path);
  }
};

TEST_F(SampleMemoryTest, ReaderCodesAndTextsAsTheProjectLoaderTellsThemApart) {
  // Code 0 with empty text is the accepted format. Every other case pairs an error code with the
  // exact message the reader returns.
  struct Case { unsigned tag, channels, bits; std::uint32_t rate; Long code; const char* text; };
  const Case cases[] = {
      {1, 1, 16, 44100, 0, ""},
      {1, 1, 16, 44000, 6, "Nur 11kHz, 22kHz und 44kHz erlaubt"},
      {1, 1, 8, 44100, 6, "44kHz/8Bit wird nicht unterstützt!"},
      {1, 1, 24, 22050, 7, "Nur 8Bit und 16Bit Auflösung erlaubt"},
      {1, 2, 16, 48000, 5, "Nur Mono-Dateien erlaubt"},
      {2, 1, 16, 22050, 4, "Ungültige Komprimierung"},
  };
  // Each case gets a fresh builder with the same 1001-byte data chunk, so only the format fields
  // differ between cases.
  for (const Case& k : cases) {
    WavBuilder w;
    w.tag = k.tag;
    w.channels = k.channels;
    w.bits = k.bits;
    w.rate = k.rate;
    w.chunk("data", testenv::Bytes(1001, 0));
    const auto info = read_file(w);
    // The rate and bits streamed after the check name the failing case in the output.
    EXPECT_EQ(info.ErrNum, k.code) << k.rate << " " << k.bits;
    EXPECT_EQ(info.ErrText, k.text);
  }
  // A path that was never written gives error 10 rather than a format code.
  EXPECT_EQ(sounddesk::Read_Wav_File(tmp() + "none.wav").ErrNum, 10);
}

TEST_F(SampleMemoryTest, CueAndLabelGiveTheLoopAnd16BitCountsTakeWholePoints) {
  WavBuilder w;
  // Cue id 7 sits at point 500 and its label text covers 1000 points, so the loop ends at 500 +
  // 1000 - 1 = 1499.
  w.chunk("data", testenv::Bytes(4000, 0)).cue(7, 500).ltxt(7, 1000);
  const auto info = read_file(w);
  EXPECT_EQ(info.LoopStart, 500);
  EXPECT_EQ(info.LoopEnd, 1499);
  EXPECT_EQ(info.CueFound, 1);
  // The odd last byte is half a point, also where half the count would round up.
  for (auto [bytes, count] : {std::pair{1001, 500}, {1003, 501}}) {
    WavBuilder odd;
    odd.chunk("data", testenv::Bytes(static_cast<std::size_t>(bytes), 0));
    // 1001 data bytes give 500 points and 1003 give 501, so the odd last byte never counts.
    EXPECT_EQ(read_file(odd).SampleCount, count) << bytes;
  }
}

TEST_F(SampleMemoryTest, BytesPerSampleFollowTheFlashType) {
  // Each case gives sample size, resolution, SR code and flash type, followed by the expected
  // number of bytes.
  struct Case { Long size, res, sr, flash, bytes; };
  const Case cases[] = {
      {1001, 16, 3, 1, 500}, {1001, 16, 3, 2, 500}, {1001, 16, 3, 3, 2002}, {1000, 16, 2, 2, 1000},
      {1000, 8, 2, 1, 1000}, {1000, 8, 1, 3, 1000}, {1003, 16, 3, 1, 502},  {500, 0, 2, 3, 0},
  };
  // Worked cases: with 16 bits, 1001 points take 500 bytes on flash types 1 and 2 but 2002 on type
  // 3. 1003 points take 502 bytes on type 1. 8-bit samples take their size as is, and resolution 0
  // takes nothing.
  for (const Case& k : cases)
    EXPECT_EQ(sounddesk::Sample_Memory_Size(k.size, k.res, k.sr, k.flash), k.bytes) << k.size << " " << k.flash;

  // The overload taking a sample number reads SIZE, RES and SR from the record and the flash type
  // from the current project's decoder. Changing only set_Flashtyp therefore moves the result from
  // 500 to 2002.
  auto& s = c().Samples[17];
  s.ART = 3;
  s.SIZE = 1001;
  s.RES = 16;
  s.SR = 3;
  project().CDecoder.set_Flashtyp(2);
  EXPECT_EQ(sounddesk::Sample_Memory_Size(Integer{17}), 500);
  project().CDecoder.set_Flashtyp(3);
  EXPECT_EQ(sounddesk::Sample_Memory_Size(Integer{17}), 2002);
  // Flash type 2 has 4194304 bytes (4096 kB) of capacity, and type 4 reports 0.
  EXPECT_EQ(Get_Flash_Size(2), 4194304);
  EXPECT_EQ(Get_Flash_Size(4), 0);
}

}  // namespace samples_test
