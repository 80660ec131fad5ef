// Streams of WAV files: read, widened, scaled and brought to 44.1 kHz by Load_Wav, with the loop
// points of the stream or of the file.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/script/cls_WavPlayer.h"
#include "tests/support/test_env.h"
#include "tests/support/wav_builder.h"

namespace {

using testenv::Bytes;
using testenv::WavBuilder;

// Each test writes its WAV files into the test's temporary folder and reads them back through a
// stream that loads from a file name.
class WavFileStream : public testenv::ContextTest {
 protected:
  std::string wav(const std::string& name, const WavBuilder& b) {
    const std::string path = tmp() + name;
    testenv::write_file(path, b.text());
    return path;
  }
  static WavBuilder pcm(unsigned bits, std::uint32_t rate, const Bytes& data) {
    WavBuilder b;
    b.bits = bits;
    b.rate = rate;
    b.chunk("data", data);
    return b;
  }
  // The loop is switched on by default. Points 0 and 0 leave the loop to the file, which, with no
  // cue in it, spans the whole sample.
  static std::shared_ptr<cls_Stream> file_stream(const std::string& path, Long loop_start = 0, Long loop_end = 0) {
    auto s = std::make_shared<cls_Stream>();
    s->FileName = path;
    s->LoopActive = true;
    s->Loop_Start_Pos = loop_start;
    s->Loop_End_Pos = loop_end;
    return s;
  }
};

TEST_F(WavFileStream, SixteenBitAt44100IsTakenAsItIs) {
  const std::string path = wav("a.wav", pcm(16, 44100, testenv::pcm16({3, 5, -32768, 100})));
  auto s = file_stream(path);
  ASSERT_TRUE(s->Load_Wav(3, 16));
  EXPECT_EQ(s->Stream_Len(), 4);
  EXPECT_EQ(s->Wave_Data(), (std::vector<std::int16_t>{3, 5, -32768, 100}));
  EXPECT_EQ(s->Loop_Start_Pos, 0) << "the file's loop: the whole sample";
  EXPECT_EQ(s->Loop_End_Pos, 3);

  // Factor 128: halves tie to the even neighbour.
  auto half = file_stream(path);
  // Volume_db 2 gives factor 128 of 256. The halves tie to even: 3 becomes 1.5 and then 2, 5
  // becomes 2.5 and then 2, and -32768 and 100 halve exactly.
  half->Volume_db(2);
  ASSERT_EQ(half->Vol_Factor(), 128);
  ASSERT_TRUE(half->Load_Wav(3, 16));
  EXPECT_EQ(half->Wave_Data(), (std::vector<std::int16_t>{2, 2, -16384, 50}));
}

TEST_F(WavFileStream, At22050HzTheCountAndTheLoopDouble) {
  std::vector<int> v(1000);
  for (int k = 0; k < 1000; ++k) v[static_cast<std::size_t>(k)] = (k % 50) * 100;
  auto s = file_stream(wav("b.wav", pcm(16, 22050, testenv::pcm16(v))), 100, 999);
  ASSERT_TRUE(s->Load_Wav(3, 16));
  EXPECT_LE(s->Stream_Len(), 2000);
  EXPECT_GT(s->Stream_Len(), 1900);
  EXPECT_EQ(static_cast<Long>(s->Wave_Data().size()), s->Stream_Len()) << "the count is what was delivered";
  EXPECT_EQ(s->Loop_Start_Pos, 200);
  EXPECT_EQ(s->Loop_End_Pos, std::min<Long>(1998, s->Stream_Len() - 1));
  EXPECT_TRUE(s->LoopActive);
}

// At 11025 Hz each value counts four times, so the 400 bytes give about 1600 values. The loop end
// 399 becomes 1596, cut to the last index.
TEST_F(WavFileStream, EightBitAt11025IsWidenedThenQuadrupled) {
  Bytes data(400, 128);
  data[0] = 130;  // (130 - 128) x 256 = 512
  data[1] = 0;    // -32768
  auto s = file_stream(wav("c.wav", pcm(8, 11025, data)));
  ASSERT_TRUE(s->Load_Wav(3, 16));
  EXPECT_GT(s->Stream_Len(), 1500);
  EXPECT_LE(s->Stream_Len(), 1600);
  EXPECT_EQ(s->Loop_End_Pos, std::min<Long>(399 * 4, s->Stream_Len() - 1));
  EXPECT_EQ(static_cast<Long>(s->Wave_Data().size()), s->Stream_Len());
}

// The cue at 20 with a label of length 30 gives the loop 20..49, that is 20 + 30 - 1.
TEST_F(WavFileStream, TheFilesCueAndLabelGiveTheLoopWhenTheStreamHasNone) {
  WavBuilder b = pcm(16, 44100, testenv::pcm16(std::vector<int>(100, 7)));
  b.cue(1, 20).ltxt(1, 30);
  auto s = file_stream(wav("d.wav", b));
  ASSERT_TRUE(s->Load_Wav(3, 16));
  EXPECT_EQ(s->Loop_Start_Pos, 20);
  EXPECT_EQ(s->Loop_End_Pos, 49);
}

// Rate code 2 is refused for a 44.1 kHz file, and so are an empty data chunk and a file that does
// not exist.
TEST_F(WavFileStream, WhatCannotPlayIsRefused) {
  const std::string good = wav("e.wav", pcm(16, 44100, testenv::pcm16({1, 2, 3})));
  EXPECT_FALSE(file_stream(good)->Load_Wav(2, 16)) << "another output rate";
  EXPECT_FALSE(file_stream(wav("f.wav", pcm(16, 44100, {})))->Load_Wav(3, 16)) << "empty data chunk";
  EXPECT_FALSE(file_stream(tmp() + "missing.wav")->Load_Wav(3, 16));
  // A loop end beyond the data, or a start behind the end: the stream plays straight through.
  for (auto [from, to] : {std::pair<Long, Long>{0, 3}, std::pair<Long, Long>{2, 1}}) {
    // With three values the last index is 2, so the end 3 lies past the data, and in 2..1 the
    // start lies behind the end.
    auto s = file_stream(good, from, to);
    ASSERT_TRUE(s->Load_Wav(3, 16));
    EXPECT_FALSE(s->LoopActive) << from << ".." << to;
  }
}

// Add keeps a stream only when its load succeeds, so the missing file leaves the count at 0.
TEST_F(WavFileStream, ThePlayersCollectionKeepsOnlyStreamsThatLoaded) {
  cls_WavStreams streams;
  streams.Add(file_stream(tmp() + "none.wav"), 3, 16);
  EXPECT_EQ(streams.Count(), 0);
  streams.Add(file_stream(wav("g.wav", pcm(16, 44100, testenv::pcm16({1, 2})))), 3, 16);
  EXPECT_EQ(streams.Count(), 1);
}

}  // namespace
