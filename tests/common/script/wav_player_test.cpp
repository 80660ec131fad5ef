// The PC sound mixer: streams prepared at 44.1 kHz with their volume and loop, mixed block by block
// with a limit per stream, and the player's refills, end and failures heard through a memory sink.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <numeric>
#include <vector>

#include "common/platform/ticks.h"
#include "common/project/cls_Resampler.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/script/cls_WavPlayer.h"

namespace {

using Values = std::vector<std::int16_t>;

// The tests build user samples in a project, bind streams to them and read back what the streams
// mix.
class MixerTest : public ::testing::Test {
 protected:
  // A user sample of 16-bit values at a rate code, with its loop points.
  cls_sample& sample(Integer n, const Values& v, Integer rate_code = 3, Long loop_start = 0, Long loop_end = 0) {
    cls_sample& s = project.Sample(n);
    s.Num = n;
    s.Art = 1;
    s.Usersample = true;
    s.UseSampledat = true;
    s.Res16Bit = true;
    // Bit 128 is always set; rate code 3 adds 32 and rate code 2 adds 4, while any other code adds
    // nothing.
    s.Init = static_cast<Byte>(128 | (rate_code == 3 ? 32 : rate_code == 2 ? 4 : 0));
    s.Sample_Len = static_cast<Long>(v.size());
    // Each 16-bit value goes in as two bytes, low byte first.
    std::vector<std::uint8_t> bytes;
    for (std::int16_t x : v) {
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(x) & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(x) >> 8));
    }
    s.set_Sampledat(bytes);
    // Loop point 0 is the start and loop point 1 is the end.
    s.Set_Loop(0, loop_start);
    s.Set_Loop(1, loop_end);
    return s;
  }
  std::shared_ptr<cls_Stream> stream(cls_sample& s) {
    auto st = std::make_shared<cls_Stream>();
    st->KSQSample = &s;
    st->Project = &project;
    return st;
  }
  static Values ramp(std::size_t n, int from = 0) {
    Values v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::int16_t>(from + static_cast<int>(k));
    return v;
  }
  // Everything a stream plays, block after block, until it ends (at most max values).
  static Values play_out(cls_Stream& s, Long block, std::size_t max = 100000) {
    Values out;
    while (!s.EndReached && out.size() < max) {
      Values b(static_cast<std::size_t>(block), 0);
      const Long before = s.Play_Pos();
      s.Add_Block(b, block);
      // Only on the block that ends the stream are the trailing values dropped: the stream's
      // position tells how many frames it really played, and the rest of the block is zero
      // padding.
      const Long n = s.EndReached ? s.Play_Pos() - before : block;
      out.insert(out.end(), b.begin(), b.begin() + std::max<Long>(n, 0));
    }
    return out;
  }
  static Values concat(std::initializer_list<Values> parts) {
    Values out;
    for (const Values& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // Both ends are included, so range(100, 2999) holds 2900 values.
  static Values range(int from, int to) { return ramp(static_cast<std::size_t>(to - from + 1), from); }

  cls_project project;
};

// Each case scales the same sample through the volume factor when it is prepared. For factor 91:
// 3·91/256 ≈ 1.07 gives 1, 5·91/256 ≈ 1.78 gives 2, and 1000·91/256 ≈ 355.5 gives 355. For factor
// 128, 3 and -3 become ±1.5 and then ±2, by ties to even.
TEST_F(MixerTest, VolumesScaleOnceWithTiesToEven) {
  cls_sample& s = sample(1, {3, 5, -3, 1000});
  struct Case { const char* what; std::function<void(cls_Stream&)> set; Long factor; Values values; };
  const Case cases[] = {
      {"Volume_255 0 is unity", [](cls_Stream& t) { t.Volume_255(0); }, 256, {3, 5, -3, 1000}},
      {"Volume_255 256 is its low byte 0: unity", [](cls_Stream& t) { t.Volume_255(256); }, 256, {3, 5, -3, 1000}},
      {"Volume_db 10 is unity", [](cls_Stream& t) { t.Volume_db(10); }, 256, {3, 5, -3, 1000}},
      {"Volume_255 128 halves", [](cls_Stream& t) { t.Volume_255(128); }, 128, {2, 2, -2, 500}},
      {"Volume_db 3 is -9 dB", [](cls_Stream& t) { t.Volume_db(3); }, 91, {1, 2, -1, 355}},
  };
  for (const Case& c : cases) {
    auto st = stream(s);
    c.set(*st);
    EXPECT_EQ(st->Vol_Factor(), c.factor) << c.what;
    ASSERT_TRUE(st->Prepare(3, 16)) << c.what;
    EXPECT_EQ(st->Wave_Data(), c.values) << c.what;
  }
}

TEST_F(MixerTest, A22kSampleBecomesTheConvertersCountWithItsLoopDoubled) {
  Values v(1000);
  // A square wave of ±8000 that flips every 25 values gives the converter a signal that is not
  // constant.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<std::int16_t>(8000 * ((k / 25) % 2 ? 1 : -1));
  cls_sample& s = sample(1, v, 2, 100, 899);
  auto st = stream(s);
  st->LoopActive = true;
  ASSERT_TRUE(st->Prepare(3, 16));
  // The same conversion done directly gives the count the stream must have.
  cls_Resampler r;
  ASSERT_EQ(r.InitConversion(22050, 44100, 1, 1, 4), 0);
  std::vector<Integer> in(v.begin(), v.end()), out;
  Long n = 0;
  ASSERT_TRUE(r.Resample(in, out, n, 1));
  EXPECT_EQ(st->Stream_Len(), n);
  EXPECT_NEAR(n, 2000, 10);
  EXPECT_EQ(st->Wave_Data().size(), static_cast<std::size_t>(n));
  EXPECT_EQ(st->Loop_Start_Pos, 200);
  EXPECT_EQ(st->Loop_End_Pos, std::min<Long>(1798, n - 1));
  EXPECT_TRUE(st->LoopActive);
}

// The values are -30000 for stream 1 and 30000 for streams 2 and 3. From the last stream: 0 +
// 30000, then 60000 clamped to 32767, then 32767 - 30000 = 2767. Clamping only once at the end
// would give 30000.
TEST_F(MixerTest, StreamsMixFromTheLastToTheFirstEachLimitedOnItsOwn) {
  cls_WavStreams streams;
  for (Integer k = 1; k <= 3; ++k) streams.Add(stream(sample(k, Values(100, static_cast<std::int16_t>(k == 1 ? -30000 : 30000)))), 3, 16);
  ASSERT_EQ(streams.Count(), 3);
  Values block(10, 0);
  streams.Get_Block(block, 10);
  EXPECT_EQ(block, Values(10, 2767));
}

// The loop 100..2999 is 2900 frames long, more than one 2205-frame block. LoopCount 3 plays it in
// three passes, and the third runs on to frame 3999.
TEST_F(MixerTest, LoopCountLimitsThePasses) {
  // A loop range longer than a block: three passes, then on to the end.
  cls_sample& s = sample(1, ramp(4000), 3, 100, 2999);
  auto st = stream(s);
  st->LoopActive = true;
  st->LoopCntLimit = true;
  st->LoopCount = 3;
  ASSERT_TRUE(st->Prepare(3, 16));
  EXPECT_EQ(play_out(*st, 2205), concat({range(0, 2999), range(100, 2999), range(100, 3999)}));
  // LoopCount 1: no loop at all.
  auto once = stream(s);
  once->LoopActive = true;
  once->LoopCntLimit = true;
  once->LoopCount = 1;
  ASSERT_TRUE(once->Prepare(3, 16));
  EXPECT_EQ(play_out(*once, 2205), range(0, 3999));
}

// Both streams stop at frame 149, inside the loop 100..199. The normal exit plays on from 150,
// while the short exit jumps past the loop end to 200.
TEST_F(MixerTest, EndSoundLeavesTheLoopNormallyOrShort) {
  cls_sample& s = sample(1, ramp(1000), 3, 100, 199);
  auto normal = stream(s), short_exit = stream(s);
  for (auto& st : {normal, short_exit}) {
    st->LoopActive = true;
    ASSERT_TRUE(st->Prepare(3, 16));
    Values b(150, 0);
    st->Add_Block(b, 150);  // up to frame 149
    st->EndSound = true;
  }
  short_exit->ShortActive = true;
  EXPECT_EQ(play_out(*normal, 50), range(150, 999));
  EXPECT_EQ(play_out(*short_exit, 50), range(200, 999));
  // A loop ending on the last frame: the short exit ends the stream at once.
  cls_sample& last = sample(2, ramp(300), 3, 100, 299);
  auto st = stream(last);
  st->LoopActive = true;
  st->ShortActive = true;
  st->EndSound = true;
  ASSERT_TRUE(st->Prepare(3, 16));
  Values b(50, 0);
  st->Add_Block(b, 50);
  EXPECT_TRUE(st->EndReached);
  EXPECT_EQ(b, Values(50, 0));
}

// The first 200-frame block ends exactly on the loop end 199, and the stream plays straight on to
// 499 instead of going back to 100.
TEST_F(MixerTest, ARefillEndingOnTheLoopEndLeavesTheLoop) {
  cls_sample& s = sample(1, ramp(500), 3, 100, 199);
  auto st = stream(s);
  st->LoopActive = true;
  ASSERT_TRUE(st->Prepare(3, 16));
  EXPECT_EQ(play_out(*st, 200), range(0, 499));
}

TEST_F(MixerTest, LoopsOutsideTheSamplePlayStraightAndForeignSamplesAreNotAdded) {
  // The four cases are a start after the end, an end equal to the length, an end far beyond the
  // data, and a negative start. Each one turns the loop off.
  for (auto [ls, le] : {std::pair<Long, Long>{500, 100}, {100, 1000}, {100, 5000}, {-5, 10}}) {
    cls_sample& s = sample(1, ramp(1000), 3, ls, le);
    auto st = stream(s);
    st->LoopActive = true;
    ASSERT_TRUE(st->Prepare(3, 16));
    EXPECT_FALSE(st->LoopActive) << ls << ".." << le;
    EXPECT_EQ(play_out(*st, 333), range(0, 999)) << ls << ".." << le;
  }
  cls_sample& foreign = sample(2, ramp(100));
  foreign.Usersample = false;
  cls_WavStreams streams;
  streams.Add(stream(foreign), 3, 16);
  EXPECT_EQ(streams.Count(), 0);
  auto other_rate = stream(sample(3, ramp(100)));
  EXPECT_FALSE(other_rate->Prepare(2, 16));
  // A sample whose data is shorter than its length is not played rather than read past its end.
  cls_sample& cut = sample(4, ramp(100));
  cut.Sample_Len = 150;
  streams.Add(stream(cut), 3, 16);
  EXPECT_EQ(streams.Count(), 0);
}

// ---- the player over a memory sink ----

class PlayerTest : public MixerTest {
 protected:
  // The player's notifications are passed back into WPCallback, as the device would pass them.
  // StreamEnded counts the ends of sounds.
  void SetUp() override {
    player.Init([this](int w) { player.WPCallback(w); }, 1, backend);
    ASSERT_FALSE(player.WP_Failed()) << player.Error();
    player.StreamEnded = [this] { ++ended; };
  }
  audio_out::MemorySink& sink() { return *backend.sinks().at(0); }
  // The sink takes n bytes and the refills they cause run.
  void take(std::size_t n) {
    sink().advance(n);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The sink's bytes are read back as 16-bit values, low byte first.
  Values heard() const {
    const auto& b = backend.sinks().at(0)->played();
    Values v(b.size() / 2);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<std::int16_t>(b[2 * k] | (b[2 * k + 1] << 8));
    return v;
  }

  // The memory backend has one device, "Default".
  audio_out::MemoryBackend backend{{"Default"}};
  cls_WavPlayer player;
  int ended = 0;
};

// The 3000 frames need two halves of 2205. Ten refills in a row with nothing to mix stop playback,
// so the count reaches 9 after the first empty half and the eight takes that follow, and the next
// take stops it. A stopped sink then accepts no bytes.
TEST_F(PlayerTest, AOneShotStreamEndsOnceAndPlaybackStopsAfterTenEmptyRefills) {
  EXPECT_EQ(player.Half_Samples(), 2205);
  player.AddStream(stream(sample(1, ramp(3000, 1))));
  ASSERT_TRUE(player.WPPlay());
  EXPECT_TRUE(player.WP_Ok());
  const std::size_t half = static_cast<std::size_t>(player.Half_Bytes());
  take(half);  // the second half: the rest of the stream, which ends
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(player.StreamCount(), 0);
  for (int k = 0; k < 8; ++k) take(half);
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(player.Empty_Blocks(), 9);
  take(half);
  EXPECT_EQ(player.Empty_Blocks(), 10);
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(sink().advance(10), 0u);
  // What the device heard: the stream, then silence.
  const Values h = heard();
  EXPECT_EQ(Values(h.begin(), h.begin() + 3000), ramp(3000, 1));
  EXPECT_EQ(std::count(h.begin() + 3000, h.end(), 0), static_cast<long>(h.size() - 3000));
}

// One refill follows starting to play, and a second notification, or another event value, does not
// refill again. The position therefore stays at 2 × 2205.
TEST_F(PlayerTest, TwoNotificationsForOneHalfRefillItOnce) {
  auto st = stream(sample(1, ramp(20000)));
  player.AddStream(st);
  ASSERT_TRUE(player.WPPlay());
  player.WPCallback(1);
  const Long at = st->Play_Pos();
  player.WPCallback(1);
  player.WPCallback(7);
  EXPECT_EQ(st->Play_Pos(), at);
  EXPECT_EQ(at, 2 * 2205);
}

// The virtual clock keeps the 500 ms bound independent of real time, and WP_Ok itself reports the
// failure and stops playback.
TEST_F(PlayerTest, AFailedDeviceEndsPlaybackWithinHalfASecond) {
  ticks::VirtualClock clock;
  player.AddStream(stream(sample(1, ramp(20000))));
  ASSERT_TRUE(player.WPPlay());
  sink().fail("unplugged");
  const auto t0 = ticks::now_ms();
  EXPECT_FALSE(player.WP_Ok());
  EXPECT_LE(ticks::now_ms() - t0, 500);
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.WP_Failed());
}

// Loading prepares the stream without mixing it, and starting it twice adds it once. The position
// of 2205 shows that one half was mixed at the start. The volume change reaches only the half
// refilled after it, so 1024 is heard first and 512 after.
TEST_F(PlayerTest, OneLoadedStreamStartsStopsRewindsAndChangesItsVolumeWhilePlaying) {
  auto st = stream(sample(1, Values(20000, 1024)));
  ASSERT_TRUE(player.Load_Stream(*st));
  EXPECT_EQ(player.StreamCount(), 0);
  ASSERT_TRUE(player.Start_Stream(st));
  ASSERT_TRUE(player.Start_Stream(st));  // once in the mix
  EXPECT_EQ(player.StreamCount(), 1);
  EXPECT_EQ(st->Play_Pos(), 2205);
  const std::size_t half = static_cast<std::size_t>(player.Half_Bytes());
  st->Live_Volume_db(2);  // -6 dB: 128 / 256, from the next refill on
  take(half);
  EXPECT_EQ(heard().back(), 1024);
  take(half);
  EXPECT_EQ(heard().back(), 512);
  // Stopping keeps the position, so only silence is heard until Rewind sets the position back to 0
  // and clears the end.
  player.Stop_Stream(st);
  EXPECT_EQ(player.StreamCount(), 0);
  const Long kept = st->Play_Pos();
  take(half);
  take(half);
  EXPECT_EQ(heard().back(), 0);
  EXPECT_EQ(st->Play_Pos(), kept);
  st->Rewind();
  EXPECT_EQ(st->Play_Pos(), 0);
  EXPECT_FALSE(st->EndReached);
  st->Live_Volume_db(0);
  ASSERT_TRUE(player.Start_Stream(st));
  take(half);
  take(half);
  EXPECT_EQ(heard().back(), 1024);
  EXPECT_EQ(st->Play_Pos(), 2 * 2205);  // two refills since the rewind
}

// A backend that refuses its only device leaves the player failed, and it then refuses to play.
TEST(MixerInit, ADeviceThatCannotBeOpenedFailsAndPlaysNothing) {
  audio_out::MemoryBackend broken({"Broken"});
  broken.refusing.insert("Broken");
  cls_WavPlayer p;
  p.Init([](int) {}, 1, broken);
  EXPECT_TRUE(p.WP_Failed());
  EXPECT_FALSE(p.WPPlay());
  EXPECT_FALSE(p.WP_Ok());
}

}  // namespace
