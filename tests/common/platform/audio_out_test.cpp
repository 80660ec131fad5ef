/*
 * Checks that sound output picks a device by its 1-based number or falls back to the default, and
 * plays 8- and 16-bit mono sounds once through sinks that a memory backend advances by hand.
 * Refused formats or devices leave a Failed status with an error text, and a missing device list
 * gives a null sink whose lack is logged once. The second half covers a buffer of two halves that
 * plays round and round. Its reader reports passing byte 1 and the middle, and LoopOutput hands
 * these reports on as queued signals. There, a null or clocked sink takes bytes at the format's
 * real rate from a virtual clock.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/audio_out.h"
#include "common/platform/ticks.h"

#include <QCoreApplication>
#include <QIODevice>

namespace {

using audio_out::Format;
using audio_out::MemoryBackend;
using audio_out::Output;
using audio_out::Status;

// Bytes follow k * 7 + 3 wrapped to eight bits, so neighbouring bytes differ and a comparison
// catches data that is missing or shifted.
std::vector<std::uint8_t> ramp(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::uint8_t>(k * 7 + 3);
  return v;
}

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    // The handler is a lambda without captures so it can convert to QtMessageHandler. That is why
    // the lines live in a function-local static instead of a member.
    old_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      lines().push_back(m.toStdString());
    });
  }
  // The previous handler is restored, so messages after the test go where they went before.
  ~LogCapture() { qInstallMessageHandler(old_); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  QtMessageHandler old_;
};

// Numbers 1 to count pick position number − 1. Zero, negative or too-large numbers fall back to
// position 0. With no devices the result is -1 whatever the number.
TEST(AudioOut, SoundCardNumberSelectsItsEntryOrTheDefault) {
  struct Case {
    long number;
    std::size_t count;
    int position;
  };
  const Case cases[] = {{1, 2, 0}, {2, 2, 1}, {0, 2, 0}, {3, 2, 0}, {7, 2, 0},
                        {-1, 2, 0}, {1, 1, 0}, {1, 0, -1}, {0, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(audio_out::sound_card_position(c.number, c.count), c.position)
        << "number " << c.number << " of " << c.count;
}

TEST(AudioOut, DefaultDeviceComesFirstAndTheOthersKeepTheirOrder) {
  using audio_out::Device;
  auto ids = [](const std::vector<Device>& l) {
    std::string s;
    for (const Device& d : l) s += d.id + (d.is_default ? "*" : "") + " ";
    return s;
  };
  // The entry flagged as default moves to the front and the rest keep their order. An unknown
  // default id, or an empty list, leaves the order as it is and marks nothing.
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}, {"c", "C", true}, {"d", "D"}})), "c* a b d ");
  // No entry says it is the default: the system's default id decides.
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}, {"c", "C"}}, "b")), "b* a c ");
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}}, "gone")), "a b ");
  EXPECT_EQ(ids(audio_out::default_first({})), "");
}

TEST(AudioOut, PlaysABufferOnceOnTheOpenedDevice) {
  MemoryBackend backend({"Default", "USB Audio"});
  // Position 1 opens the second device, so nothing may reach "Default".
  auto out = Output::open(1, backend);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->device().description, "USB Audio");
  EXPECT_FALSE(out->is_null());
  EXPECT_EQ(out->status(), Status::Stopped);

  const auto bytes = ramp(1000);
  ASSERT_TRUE(out->play_once(Format{11025, 8, 1}, bytes));
  ASSERT_EQ(backend.sinks().size(), 1u);
  auto& sink = *backend.sinks()[0];
  EXPECT_EQ(out->status(), Status::Playing);
  EXPECT_EQ(sink.advance(300), 300u);
  EXPECT_EQ(out->buffer()->position(), 300u);
  EXPECT_EQ(out->status(), Status::Playing);
  // A play-once buffer stops at its end: the remaining 1000 − 300 = 700 bytes come out, then
  // nothing, and the status drops to Stopped.
  EXPECT_EQ(sink.advance(5000), 700u);  // once: nothing after the end
  EXPECT_EQ(sink.advance(10), 0u);
  EXPECT_EQ(out->status(), Status::Stopped);
  EXPECT_EQ(sink.played(), bytes);
  EXPECT_TRUE(backend.played_on("Default").empty());

  // A second sound replaces the first and starts from its own beginning.
  const std::vector<std::uint8_t> second{1, 2, 3, 4};
  // Playing again reuses the same sink and restarts it, which is why starts() counts 2 and the
  // last four bytes played are the new sound.
  ASSERT_TRUE(out->play_once(Format{44100, 16, 1}, second));
  EXPECT_EQ(out->buffer()->format(), (Format{44100, 16, 1}));
  sink.drain();
  EXPECT_EQ(sink.starts(), 2);
  EXPECT_EQ(std::vector<std::uint8_t>(sink.played().end() - 4, sink.played().end()), second);
}

TEST(AudioOut, StopAndClosingEndTheSound) {
  MemoryBackend backend({"Default"});
  {
    auto out = Output::open(0, backend);
    ASSERT_TRUE(out->play_once(Format{22050, 16, 1}, ramp(400)));
    // After stop the sink takes nothing, yet the same output can play again at once.
    out->stop();
    EXPECT_EQ(out->status(), Status::Stopped);
    EXPECT_EQ(backend.sinks()[0]->advance(100), 0u);
    ASSERT_TRUE(out->play_once(Format{22050, 16, 1}, ramp(400)));
    EXPECT_EQ(backend.sinks()[0]->advance(100), 100u);
  }
  // Destroying the output stops its sink, so it gives no more bytes.
  EXPECT_EQ(backend.sinks()[0]->status(), Status::Stopped);
  EXPECT_EQ(backend.sinks()[0]->advance(100), 0u);
}

TEST(AudioOut, RefusesFormatsItDoesNotPlay) {
  // Each format here differs in rate, bit depth or channel count from the accepted
  // 11025/22050/44100 Hz mono at 8 or 16 bits used in these tests.
  const Format refused[] = {{48000, 16, 1}, {8000, 8, 1}, {22050, 24, 1}, {22050, 16, 2}, {11025, 0, 1}};
  MemoryBackend backend({"Default"});
  auto out = Output::open(0, backend);
  for (const Format& f : refused) {
    EXPECT_FALSE(out->play_once(f, ramp(100))) << f.sample_rate << " Hz " << f.bits << " bit";
    EXPECT_EQ(out->status(), Status::Failed);
    EXPECT_FALSE(out->error().empty());
  }
  // Refused formats never start the sink. A Failed status does not block the next play with a
  // format that is accepted.
  EXPECT_EQ(backend.sinks()[0]->starts(), 0);
  EXPECT_TRUE(out->play_once(Format{22050, 8, 1}, ramp(100)));
  EXPECT_EQ(out->status(), Status::Playing);
}

TEST(AudioOut, DeviceThatCannotBeOpenedFails) {
  MemoryBackend backend({"Default", "Broken"});
  backend.refusing.insert("Broken");
  auto out = Output::open(1, backend);
  // Opening does not touch the device; the refusal shows on the first play as Failed with an error
  // text.
  EXPECT_FALSE(out->play_once(Format{22050, 16, 1}, ramp(100)));
  EXPECT_EQ(out->status(), Status::Failed);
  EXPECT_FALSE(out->error().empty());
  EXPECT_TRUE(backend.played_on("Broken").empty());
}

TEST(AudioOut, PositionOutsideTheListOpensNothing) {
  MemoryBackend backend({"Default", "USB Audio"});
  // With devices present, a position outside the list returns no output and creates no sink.
  // Without devices any position gets a null sink, as the next test shows.
  EXPECT_EQ(Output::open(2, backend), nullptr);
  EXPECT_EQ(Output::open(-1, backend), nullptr);
  EXPECT_TRUE(backend.sinks().empty());
}

TEST(AudioOut, WithoutDevicesTheNullSinkPlaysAndTheLackIsLoggedOnce) {
  MemoryBackend backend({});
  LogCapture log;
  auto a = Output::open(0, backend);
  // Two opens without devices still log the missing device only once.
  auto b = Output::open(3, backend);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->is_null());
  EXPECT_TRUE(a->device().id.empty());
  EXPECT_TRUE(a->play_once(Format{22050, 16, 1}, ramp(100)));
  // The null sink takes the whole buffer at once, so play-once ends as Stopped right after
  // starting.
  EXPECT_TRUE(a->buffer()->finished());
  EXPECT_EQ(a->status(), Status::Stopped);
  ASSERT_EQ(LogCapture::lines().size(), 1u);
  EXPECT_NE(LogCapture::lines()[0].find("No sound output device"), std::string::npos);
}

TEST(AudioOut, TheSystemsSinkFailsForADeviceThatIsGone) {
  // The system backend's sink is asked for a device id that does not exist.
  auto sink = audio_out::system_backend().create_sink({"no-such-device", "Gone"});
  auto buffer = std::make_shared<audio_out::PlayBuffer>(Format{22050, 16, 1}, ramp(100));
  LogCapture log;
  EXPECT_FALSE(sink->start(buffer));
  EXPECT_EQ(sink->status(), Status::Failed);
  EXPECT_NE(sink->error().find("no longer present"), std::string::npos);
  // The failed start reads nothing from the buffer.
  EXPECT_EQ(buffer->position(), 0u);
}

TEST(AudioOut, InstalledBackendServesUntilRemoved) {
  auto mem = std::make_shared<MemoryBackend>(std::vector<std::string>{"Default"});
  audio_out::set_audio_backend(mem);
  EXPECT_EQ(&audio_out::audio_backend(), mem.get());
  EXPECT_EQ(audio_out::audio_backend().devices().size(), 1u);
  // Installing nullptr goes back to the system backend, so later tests do not keep the memory
  // backend.
  audio_out::set_audio_backend(nullptr);
  EXPECT_EQ(&audio_out::audio_backend(), &audio_out::system_backend());
}

}  // namespace

// ---- the looping buffer of two halves ----

namespace {

using audio_out::LoopBuffer;
using audio_out::LoopOutput;

// The notifications a loop buffer reports while a reader takes reads of the given sizes.
std::vector<int> crossings_for(const std::vector<std::size_t>& reads, std::size_t half) {
  // 8-bit mono, so every byte is a frame, and the loop holds 2 × half bytes.
  auto buffer = std::make_shared<LoopBuffer>(Format{22050, 8, 1}, half);
  std::vector<int> seen;
  buffer->on_passed = [&](int which) { seen.push_back(which); };
  auto reader = audio_out::make_reader(buffer);
  std::vector<char> scrap(4096);
  // A loop never runs out, so every read must return its full size, even one longer than the
  // buffer.
  for (std::size_t n : reads) EXPECT_EQ(reader->read(scrap.data(), static_cast<qint64>(n)), static_cast<qint64>(n));
  return seen;
}

}  // namespace

// With half 100, 1 means byte 1 was read and 2 means byte 100. For "round and round": 199 reads
// bytes 0–198 (1, 2); 2 reads 199 and byte 0 (nothing); 150 reads 1–150 (1, 2); 51 reads 151–201,
// wrapping to bytes 0 and 1 (1).
TEST(AudioOutLoop, TheReaderReportsByteOneAndTheMiddleAsItReadsAcrossThem) {
  struct Case {
    const char* what;
    std::vector<std::size_t> reads;
    std::vector<int> crossings;
  };
  const Case cases[] = {
      {"byte 0 alone passes nothing", {1}, {}},
      {"byte 1 is passed", {2}, {1}},
      {"odd reads across the middle", {3, 7, 90, 1}, {1, 2}},  // half 100: byte 100 is read by the last
      {"one read over the whole buffer", {200}, {1, 2}},
      {"round and round", {199, 2, 150, 51}, {1, 2, 1, 2, 1}},
      {"a read longer than the buffer", {450}, {1, 2, 1, 2, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(crossings_for(c.reads, 100), c.crossings) << c.what;
}

TEST(AudioOutLoop, ItPlaysItsBytesRoundAndRoundAndTakesWritesAtAnOffset) {
  LoopBuffer b(Format{11025, 8, 1}, 4);
  // An 8-bit buffer starts as eight bytes of 128.
  EXPECT_EQ(b.bytes(), std::vector<std::uint8_t>(8, 128));  // silence before the first write
  const std::uint8_t first[] = {1, 2, 3, 4}, second[] = {5, 6, 7, 8};
  EXPECT_TRUE(b.write(0, first, 4));
  EXPECT_TRUE(b.write(4, second, 4));
  // A write that would run past byte 7 is refused whole, so byte 6 keeps the 7 written before.
  EXPECT_FALSE(b.write(6, first, 4));  // past the end: nothing written
  EXPECT_EQ(b.bytes()[6], 7);
  b.set_position(6);
  std::vector<std::uint8_t> out(11);
  // Reading 11 bytes from position 6 wraps twice around the 8-byte loop and ends at (6 + 11) mod 8
  // = 1.
  EXPECT_EQ(b.pull(out.data(), out.size()), 11u);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1}));
  EXPECT_EQ(b.position(), 1u);
  EXPECT_FALSE(b.finished());
}

class LoopOutputTest : public ::testing::Test {
 protected:
  // Runs queued signals.
  static void settle() {
    // Several rounds of processEvents so that queued signals from the reads are delivered before
    // checking.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(LoopOutputTest, NotificationsArriveQueuedAndStopDropsThoseStillPending) {
  MemoryBackend backend({"Default"});
  std::string why;
  auto out = LoopOutput::open(0, Format{22050, 8, 1}, 100, backend, &why);
  ASSERT_TRUE(out) << why;
  std::vector<int> seen;
  QObject::connect(out.get(), &LoopOutput::notified, [&](int w) { seen.push_back(w); });
  ASSERT_TRUE(out->play());
  auto& sink = *backend.sinks()[0];
  // 150 bytes pass byte 1 and byte 100. The notifications are queued instead of sent inside the
  // read, so nothing arrives before settle.
  EXPECT_EQ(sink.advance(150), 150u);
  EXPECT_TRUE(seen.empty());  // not inside the device's read
  settle();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(out->status(), Status::Playing);

  // Bytes 150–249 pass byte 201, which is byte 1 of the loop. stop drops that pending
  // notification, so the count stays at 2.
  EXPECT_EQ(sink.advance(100), 100u);  // passes byte 1 again
  out->stop();
  settle();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(out->status(), Status::Stopped);
}

TEST_F(LoopOutputTest, TheNullSinkTakesALoopAtTheRealRateOfTheClock) {
  MemoryBackend backend({});
  ticks::VirtualClock clock;
  // 11025 bytes a second with half 551 gives a 1102-byte loop.
  auto out = LoopOutput::open(0, Format{11025, 8, 1}, 551, backend);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->is_null());
  int notes = 0;
  QObject::connect(out.get(), &LoopOutput::notified, [&](int) { ++notes; });
  ASSERT_TRUE(out->play());
  EXPECT_EQ(out->status(), Status::Playing);
  ticks::wait_ticks(10, nullptr, 10);  // 100 ms: 1102 bytes, one pass of both halves
  EXPECT_EQ(notes, 2);
  // After 1102 + 11025 = 12127 bytes, byte 1 has been read 12 times (1 + 1102 × 11 = 12123) and
  // byte 551 11 times (551 + 1102 × 10 = 11571), for 23 in all.
  ticks::wait_ticks(100, nullptr, 10);  // one second more: 12127 bytes in all
  EXPECT_EQ(notes, 23);
  out->stop();
  // After stop the null sink takes no more, so the count stays put.
  ticks::wait_ticks(10, nullptr, 10);
  EXPECT_EQ(notes, 23);
}

TEST_F(LoopOutputTest, AClockedMemorySinkKeepsWhatItTookAndAFailedOneTakesNoMore) {
  MemoryBackend backend({"Default"});
  ticks::VirtualClock clock;
  auto out = LoopOutput::open(0, Format{22050, 16, 1}, 2 * 1102, backend);
  ASSERT_TRUE(out);
  auto& sink = *backend.sinks()[0];
  sink.set_clocked(true);
  ASSERT_TRUE(out->play());
  // 22050 Hz at 16 bits is 44100 bytes a second, so 200 ms takes 8820 bytes.
  ticks::wait_ticks(20, nullptr, 10);  // 200 ms of 44100 bytes a second
  EXPECT_EQ(sink.played().size(), 8820u);
  // Failing the sink sets the output to Failed. Later time and explicit advances take no bytes.
  sink.fail("unplugged");
  EXPECT_EQ(out->status(), Status::Failed);
  ticks::wait_ticks(20, nullptr, 10);
  EXPECT_EQ(sink.played().size(), 8820u);
  EXPECT_EQ(sink.advance(10), 0u);
}

TEST_F(LoopOutputTest, OpeningRefusesWhatCannotPlay) {
  MemoryBackend backend({"Default", "Broken"});
  backend.refusing.insert("Broken");
  std::string why;
  EXPECT_FALSE(LoopOutput::open(1, Format{22050, 8, 1}, 1102, backend, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(LoopOutput::open(2, Format{22050, 8, 1}, 1102, backend, &why));
  EXPECT_FALSE(LoopOutput::open(0, Format{48000, 8, 1}, 1102, backend, &why));
  // With 16-bit samples a frame is two bytes, so an odd half of 1101 is refused and 2204 accepted.
  // Refusals fill why, and position 2 lies outside the two-device list.
  EXPECT_FALSE(LoopOutput::open(0, Format{22050, 16, 1}, 1101, backend, &why));  // half a frame
  EXPECT_TRUE(LoopOutput::open(0, Format{22050, 16, 1}, 2204, backend, &why));
}
