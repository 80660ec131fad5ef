// The sample import's WAV reader against libsndfile, both ways: files libsndfile writes read with
// the rate, width, count and cue it was given; files our builder writes read back through
// libsndfile with the same count and cue positions.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "common/project/Mod_Sound.h"
#include "tests/support/test_env.h"
#include "tests/support/wav_builder.h"

namespace {

using testenv::Bytes;
using testenv::WavBuilder;

// Fixture that uses libsndfile as the second reader and writer. tmp() from the test context
// supplies the directory for every file it writes.
class WavSndfileTest : public testenv::ContextTest {
 protected:
  // Writes frames of a ramp with libsndfile; a cue point at `cue` when it is 0 or more.
  std::string write_with_sndfile(const std::string& name, int rate, int subformat, sf_count_t frames, long cue = -1) {
    // The name is appended directly to tmp(), so each case needs its own name or it overwrites an
    // earlier file.
    const std::string path = tmp() + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | subformat;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // On a failed open the expectation has already failed; the path is still returned, so the
    // caller's own open then fails and stops the case.
    if (!f) return path;
    if (cue >= 0) {
      // SF_CUES is heap-allocated and passed with sizeof(SF_CUES). Only the first of its points is
      // filled, with position and sample_offset both set to the cue frame.
      auto cues = std::make_unique<SF_CUES>();
      cues->cue_count = 1;
      SF_CUE_POINT& p = cues->cue_points[0];
      p.indx = 1;
      p.position = static_cast<uint32_t>(cue);
      p.fcc_chunk = 0x61746164;  // "data"
      p.sample_offset = static_cast<uint32_t>(cue);
      // The cue is set before any sample is written.
      EXPECT_EQ(sf_command(f, SFC_SET_CUE, cues.get(), sizeof(SF_CUES)), SF_TRUE);
    }
    std::vector<short> v(static_cast<std::size_t>(frames));
    // The ramp stays inside [-10000, 9999]. For example, k = 1 gives 97 - 10000 = -9903. For the
    // 8-bit subformat, libsndfile converts these shorts when it writes them.
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<short>((k * 97) % 20000 - 10000);
    // One channel, so frames and shorts are the same count.
    EXPECT_EQ(sf_write_short(f, v.data(), frames), frames);
    sf_close(f);
    return path;
  }

  // What libsndfile reports about a file. cues holds the sample_offset of each cue point, in the
  // order libsndfile returns them.
  struct Seen {
    int rate = 0;
    int format = 0;
    sf_count_t frames = 0;
    std::vector<uint32_t> cues;
  };
  // Each call overwrites the same "ours.wav" in tmp(). libsndfile needs a path, so the builder's
  // bytes are written to disk first.
  Seen read_with_sndfile(const Bytes& file) {
    const std::string path = tmp() + "ours.wav";
    testenv::write_file(path, std::string(file.begin(), file.end()));
    Seen s;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return s;
    s.rate = info.samplerate;
    s.format = info.format;
    s.frames = info.frames;
    uint32_t count = 0;
    // The cue list is fetched only when the count query succeeds and is above zero; otherwise cues
    // stays empty.
    if (sf_command(f, SFC_GET_CUE_COUNT, &count, sizeof(count)) && count > 0) {
      auto cues = std::make_unique<SF_CUES>();
      if (sf_command(f, SFC_GET_CUE, cues.get(), sizeof(SF_CUES)))
        for (uint32_t k = 0; k < cues->cue_count; ++k) s.cues.push_back(cues->cue_points[k].sample_offset);
    }
    sf_close(f);
    return s;
  }
};

TEST_F(WavSndfileTest, FilesLibsndfileWritesReadAsItReportsThem) {
  struct Case { int rate; int subformat; Long code; Long bits; };
  // The expected rate codes follow the table: 11030 gives code 1, the same as 11025.
  const Case cases[] = {
      {11025, SF_FORMAT_PCM_U8, 1, 8},  {22050, SF_FORMAT_PCM_U8, 2, 8},  {11025, SF_FORMAT_PCM_16, 1, 16},
      {22050, SF_FORMAT_PCM_16, 2, 16}, {44100, SF_FORMAT_PCM_16, 3, 16}, {11030, SF_FORMAT_PCM_16, 1, 16},
  };
  for (const Case& c : cases) {
    // 3001 frames, an odd count, so an 8-bit data chunk has an odd length.
    const std::string path = write_with_sndfile("s" + std::to_string(c.rate) + ".wav", c.rate, c.subformat, 3001);
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> reference(static_cast<std::size_t>(info.frames));
    // The reference samples are libsndfile's own decoding of the file it wrote. For 8-bit files
    // they come back already scaled to shorts.
    sf_read_short(f, reference.data(), info.frames);
    sf_close(f);

    const WavInfo w = ReadWavFile(path);
    EXPECT_EQ(w.ErrNum, 0) << c.rate;
    EXPECT_EQ(w.RateCode, c.code) << c.rate;
    EXPECT_EQ(w.Bits, c.bits) << c.rate;
    EXPECT_EQ(w.SampleCount, info.frames) << c.rate;
    EXPECT_EQ(w.CueFound, 0);
    // Without a cue the loop ends on the last frame: 3001 frames give LoopEnd 3000.
    EXPECT_EQ(w.LoopEnd, info.frames - 1);
    // The data is what libsndfile reads (its 8-bit values scaled to 16 bits).
    ASSERT_EQ(w.WavData.size(), static_cast<std::size_t>(info.frames * c.bits / 8));
    for (std::size_t k = 0; k < reference.size(); ++k) {
      // An 8-bit byte is unsigned with 128 as zero, so 0x90 (144) becomes 16 * 256 = 4096. A
      // 16-bit sample is the low byte first, and the cast to short restores its sign.
      const int ours = c.bits == 8 ? (w.WavData[k] - 128) * 256 : static_cast<short>(w.WavData[2 * k] | (w.WavData[2 * k + 1] << 8));
      ASSERT_EQ(ours, reference[k]) << c.rate << " frame " << k;
    }
  }
}

// libsndfile writes its cue chunk before the data chunk, which takes the loop back to the whole
// sample.
TEST_F(WavSndfileTest, ACueLibsndfileWritesIsFound) {
  // 5000 frames at 44100 with one cue at frame 1234.
  const std::string path = write_with_sndfile("cue.wav", 44100, SF_FORMAT_PCM_16, 5000, 1234);
  const WavInfo w = ReadWavFile(path);
  ASSERT_EQ(w.ErrNum, 0);
  EXPECT_EQ(w.RateCode, 3);
  EXPECT_EQ(w.Bits, 16);
  EXPECT_EQ(w.SampleCount, 5000);
  EXPECT_EQ(w.CueFound, 1);
  // The cue is found, but frame 1234 does not become the loop start.
  EXPECT_EQ(w.LoopStart, 0);
  EXPECT_EQ(w.LoopEnd, 4999);
}

// The other direction: bytes built in memory are read by ReadWavBytes and by libsndfile, and the
// two must agree on frame count, rate and cue positions.
TEST_F(WavSndfileTest, FilesOurBuilderWritesReadBackThroughLibsndfile) {
  struct Case { const char* what; WavBuilder file; std::vector<uint32_t> cues; Long loop_start; };
  // Builders left unchanged keep their default rate and width. The rate check compares against
  // c.file.rate, so it holds whatever the default is.
  WavBuilder w8;
  w8.bits = 8;
  w8.rate = 11025;
  WavBuilder w16;
  WavBuilder w44;
  w44.rate = 44100;
  WavBuilder padded;
  const Case cases[] = {
      {"8 bit", w8.chunk("data", Bytes(1001, 0x90)), {}, 0},
      {"16 bit with cue and ltxt", w16.chunk("data", Bytes(4000, 0x10)).cue(1, 1000).ltxt(1, 500), {1000}, 1000},
      // A data chunk behind the cue takes the loop back to the whole sample.
      {"cue before the data", w44.cue(2, 77).chunk("data", Bytes(800, 0x10)), {77}, 0},
      {"odd chunk with its pad byte", padded.chunk("JUNK", {1, 2, 3}, -1, true).chunk("data", Bytes(600, 1)), {}, 0},
  };
  for (const Case& c : cases) {
    // The same bytes go to both readers.
    const Bytes bytes = c.file.bytes();
    const WavInfo ours = ReadWavBytes(bytes, "x.wav");
    ASSERT_EQ(ours.ErrNum, 0) << c.what;
    const Seen s = read_with_sndfile(bytes);
    EXPECT_EQ(s.frames, ours.SampleCount) << c.what;
    EXPECT_EQ(s.rate, static_cast<int>(c.file.rate)) << c.what;
    EXPECT_EQ(s.cues, c.cues) << c.what;
    // Only the case with its cue after the data chunk expects LoopStart at the cue (1000); in
    // every other case it is 0.
    EXPECT_EQ(ours.LoopStart, c.loop_start) << c.what;
  }
}

}  // namespace
