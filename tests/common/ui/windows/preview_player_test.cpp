// The loop editors' preview and waveform image: what each refill writes into the looping buffer, the button's
// captions, leaving the loop normally or short, and the end after the last frame, heard through
// a memory sink.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <memory>
#include <numeric>
#include <vector>

#include "common/ui/windows/preview_player.h"
#include "common/ui/windows/wave_view_widget.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PreviewPlayerTest : public ::testing::Test {
 protected:
  void open(Long rate_code, std::size_t frames, Long loop_start, Long loop_end) {
    data.resize(frames);
    for (std::size_t k = 0; k < frames; ++k) data[k] = static_cast<std::uint8_t>(k % 97);  // never 128
    ASSERT_TRUE(player.Init_DirectSound(1, rate_code, backend)) << player.error();
    player.Set_Sample(&data, static_cast<Long>(frames));
    player.Set_Loop(loop_start, loop_end);
    player.Loop_Ticked = [this] { return loop_box; };
    player.Short_Ticked = [this] { return short_box; };
    player.Caption_Changed = [this](const std::string& c) { captions.push_back(c); };
  }
  audio_out::MemorySink& sink() { return *backend.sinks().at(0); }
  Bytes half(int which) const {
    const Bytes& b = player.output()->buffer().bytes();
    const std::size_t h = player.output()->half_bytes();
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(which * h), b.begin() + static_cast<std::ptrdiff_t>((which + 1) * h));
  }
  // The frames a looping preview plays: the sample up to the loop end, then the loop round and round.
  Bytes looped(std::size_t from, std::size_t n, Long ls, Long le) const {
    Bytes out;
    Long p = static_cast<Long>(from);
    while (out.size() < n) {
      out.push_back(data[static_cast<std::size_t>(p)]);
      p = p == le ? ls : p + 1;
    }
    return out;
  }
  // The sink takes n bytes; the notifications that causes are handled.
  void play(std::size_t n) {
    sink().advance(n);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  audio_out::MemoryBackend backend{{"Default"}};
  Preview_Player player;
  Bytes data;
  bool loop_box = false;
  bool short_box = false;
  std::vector<std::string> captions;
};

TEST_F(PreviewPlayerTest, ASampleWithoutLoopEndsAfterOneHalfOfSilence) {
  open(2, 1000, 0, 999);
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "End Sound");
  Bytes first(data);
  first.resize(1102, 128);  // frames 0..999 and 102 bytes of silence
  EXPECT_EQ(half(0), first);
  play(1102);  // byte 1 passed: the second half is refilled
  EXPECT_EQ(half(1), Bytes(1102, 128));
  EXPECT_EQ(player.caption(), "End Sound");
  play(1);  // the middle passed: playback stops
  EXPECT_EQ(player.caption(), "Play");
  EXPECT_EQ(captions, (std::vector<std::string>{"End Sound", "Play"}));
  EXPECT_EQ(player.output()->status(), audio_out::Status::Stopped);
  EXPECT_EQ(sink().advance(100), 0u);
  Bytes heard(first);
  heard.push_back(128);
  EXPECT_EQ(sink().played(), heard);
}

TEST_F(PreviewPlayerTest, ALoopCyclesAfterTheFirstPassUntilEndLoop) {
  open(2, 3000, 100, 199);
  loop_box = true;
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "End Loop");
  EXPECT_EQ(half(0), looped(0, 1102, 100, 199));
  play(1102);
  const Bytes both = looped(0, 2204, 100, 199);
  EXPECT_EQ(half(1), Bytes(both.begin() + 1102, both.end()));
  // End Loop: the sample plays on past the loop end to its end.
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "End Sound");
  const Long at = player.read_position();
  play(1102);
  Bytes expected(data.begin() + at, data.begin() + at + 1102);
  EXPECT_EQ(half(0), expected);
}

TEST_F(PreviewPlayerTest, ShortJumpsToTheLoopEndAndPlaysToTheEnd) {
  open(1, 2000, 100, 400);  // 551 bytes a half: the first refill ends at frame 250 of the loop
  loop_box = true;
  short_box = true;
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "Short");
  EXPECT_EQ(player.read_position(), 250);
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "End Sound");
  EXPECT_EQ(player.read_position(), 400);
  EXPECT_FALSE(player.looping());
  play(551);
  EXPECT_EQ(half(1), Bytes(data.begin() + 400, data.begin() + 951));
}

TEST_F(PreviewPlayerTest, ShortPastTheLoopEndOnlyChangesTheCaption) {
  open(1, 2000, 10, 20);
  loop_box = false;  // the box is off: the sample plays straight past the loop
  short_box = true;
  player.cmd_play_Click();
  EXPECT_EQ(player.read_position(), 551);
  player.cmd_play_Click();
  EXPECT_EQ(player.caption(), "End Sound");
  EXPECT_EQ(player.read_position(), 551);
}

TEST_F(PreviewPlayerTest, UntickingLoopEndsLoopingAtOnce) {
  open(1, 2000, 100, 199);
  loop_box = true;
  player.cmd_play_Click();
  player.Loop_Unticked();
  const Long at = player.read_position();
  play(551);
  EXPECT_EQ(half(1), Bytes(data.begin() + at, data.begin() + at + 551));
}

TEST_F(PreviewPlayerTest, TwoNotificationsForOneHalfRefillItOnce) {
  open(1, 5000, 0, 4999);
  player.cmd_play_Click();
  player.DXCallback(1);
  const Long after_one = player.read_position();
  const Bytes second = half(1);
  player.DXCallback(1);
  EXPECT_EQ(player.read_position(), after_one);
  EXPECT_EQ(half(1), second);
  EXPECT_EQ(after_one, 1102);
}

TEST_F(PreviewPlayerTest, ALoopOutsideTheSamplePlaysStraightWithoutHanging) {
  for (auto [ls, le] : {std::pair<Long, Long>{500, 100}, {100, 5000}, {201, 200}}) {
    captions.clear();
    open(1, 1000, ls, le);
    loop_box = true;
    player.cmd_play_Click();
    EXPECT_EQ(half(0), Bytes(data.begin(), data.begin() + 551)) << ls << ".." << le;
  }
}

TEST(PreviewPlayerOutput, WithoutDevicesItPlaysOnTheNullOutputAndARefusedDeviceIsReported) {
  audio_out::MemoryBackend none({});
  Preview_Player p;
  EXPECT_TRUE(p.Init_DirectSound(0, 2, none));
  EXPECT_TRUE(p.output()->is_null());
  audio_out::MemoryBackend broken({"Broken"});
  broken.refusing.insert("Broken");
  EXPECT_FALSE(p.Init_DirectSound(1, 2, broken));
  EXPECT_FALSE(p.ready());
  EXPECT_FALSE(p.error().empty());
  EXPECT_EQ(Preview_Player::Half_Size(1), 551);
  EXPECT_EQ(Preview_Player::Half_Size(2), 1102);
  EXPECT_EQ(Preview_Player::Half_Size(3), 2205);
}

}  // namespace

// ---- the waveform into an image ----

namespace {

TEST(ImageWavePainter, ColumnsFillTheirSpansAndNothingElse) {
  QImage image(12, 20, QImage::Format_RGB32);
  {
    Image_Wave_Painter p(image, Qt::white, Qt::blue);
    p.clear();
    // Five neighbouring columns (the fast path), then two apart (one by one).
    p.columns({{1, 3, 8, false}, {2, 10, 4, false}, {3, 5, 5, true}, {4, 0, 19, false}, {5, 7.4, 7.6, false}}, wave::kWaveColor);
    p.columns({{8, 2, 4, false}, {10, 6, 6, true}}, wave::kForeground);
    p.line(0, 15, 11, 15, wave::kLoopEndColor);
  }
  auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
  struct Span { int x, top, bottom; };
  for (const Span& s : {Span{1, 3, 8}, Span{2, 4, 10}, Span{3, 5, 5}, Span{4, 0, 19}, Span{5, 7, 8}})
    for (int y = 0; y < 20; ++y)
      if (y != 15) { EXPECT_EQ(black(s.x, y), s.top <= y && y <= s.bottom) << s.x << "," << y; }
  EXPECT_EQ(image.pixel(8, 3), QColor(Qt::blue).rgb());
  EXPECT_EQ(image.pixel(10, 6), QColor(Qt::blue).rgb());
  EXPECT_EQ(image.pixel(10, 7), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 15), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(11, 15), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
