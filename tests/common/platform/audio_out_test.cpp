#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/audio_out.h"

namespace {

using audio_out::Format;
using audio_out::MemoryBackend;
using audio_out::Output;
using audio_out::Status;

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
    old_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      lines().push_back(m.toStdString());
    });
  }
  ~LogCapture() { qInstallMessageHandler(old_); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  QtMessageHandler old_;
};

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
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}, {"c", "C", true}, {"d", "D"}})), "c* a b d ");
  // No entry says it is the default: the system's default id decides.
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}, {"c", "C"}}, "b")), "b* a c ");
  EXPECT_EQ(ids(audio_out::default_first({{"a", "A"}, {"b", "B"}}, "gone")), "a b ");
  EXPECT_EQ(ids(audio_out::default_first({})), "");
}

TEST(AudioOut, PlaysABufferOnceOnTheOpenedDevice) {
  MemoryBackend backend({"Default", "USB Audio"});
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
  EXPECT_EQ(sink.advance(5000), 700u);  // once: nothing after the end
  EXPECT_EQ(sink.advance(10), 0u);
  EXPECT_EQ(out->status(), Status::Stopped);
  EXPECT_EQ(sink.played(), bytes);
  EXPECT_TRUE(backend.played_on("Default").empty());

  // A second sound replaces the first and starts from its own beginning.
  const std::vector<std::uint8_t> second{1, 2, 3, 4};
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
    out->stop();
    EXPECT_EQ(out->status(), Status::Stopped);
    EXPECT_EQ(backend.sinks()[0]->advance(100), 0u);
    ASSERT_TRUE(out->play_once(Format{22050, 16, 1}, ramp(400)));
    EXPECT_EQ(backend.sinks()[0]->advance(100), 100u);
  }
  EXPECT_EQ(backend.sinks()[0]->status(), Status::Stopped);
  EXPECT_EQ(backend.sinks()[0]->advance(100), 0u);
}

TEST(AudioOut, RefusesFormatsItDoesNotPlay) {
  const Format refused[] = {{48000, 16, 1}, {8000, 8, 1}, {22050, 24, 1}, {22050, 16, 2}, {11025, 0, 1}};
  MemoryBackend backend({"Default"});
  auto out = Output::open(0, backend);
  for (const Format& f : refused) {
    EXPECT_FALSE(out->play_once(f, ramp(100))) << f.sample_rate << " Hz " << f.bits << " bit";
    EXPECT_EQ(out->status(), Status::Failed);
    EXPECT_FALSE(out->error().empty());
  }
  EXPECT_EQ(backend.sinks()[0]->starts(), 0);
  EXPECT_TRUE(out->play_once(Format{22050, 8, 1}, ramp(100)));
  EXPECT_EQ(out->status(), Status::Playing);
}

TEST(AudioOut, DeviceThatCannotBeOpenedFails) {
  MemoryBackend backend({"Default", "Broken"});
  backend.refusing.insert("Broken");
  auto out = Output::open(1, backend);
  EXPECT_FALSE(out->play_once(Format{22050, 16, 1}, ramp(100)));
  EXPECT_EQ(out->status(), Status::Failed);
  EXPECT_FALSE(out->error().empty());
  EXPECT_TRUE(backend.played_on("Broken").empty());
}

TEST(AudioOut, PositionOutsideTheListOpensNothing) {
  MemoryBackend backend({"Default", "USB Audio"});
  EXPECT_EQ(Output::open(2, backend), nullptr);
  EXPECT_EQ(Output::open(-1, backend), nullptr);
  EXPECT_TRUE(backend.sinks().empty());
}

TEST(AudioOut, WithoutDevicesTheNullSinkPlaysAndTheLackIsLoggedOnce) {
  MemoryBackend backend({});
  LogCapture log;
  auto a = Output::open(0, backend);
  auto b = Output::open(3, backend);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->is_null());
  EXPECT_TRUE(a->device().id.empty());
  EXPECT_TRUE(a->play_once(Format{22050, 16, 1}, ramp(100)));
  EXPECT_TRUE(a->buffer()->finished());
  EXPECT_EQ(a->status(), Status::Stopped);
  ASSERT_EQ(LogCapture::lines().size(), 1u);
  EXPECT_NE(LogCapture::lines()[0].find("No sound output device"), std::string::npos);
}

TEST(AudioOut, TheSystemsSinkFailsForADeviceThatIsGone) {
  auto sink = audio_out::system_backend().create_sink({"no-such-device", "Gone"});
  auto buffer = std::make_shared<audio_out::PlayBuffer>(Format{22050, 16, 1}, ramp(100));
  LogCapture log;
  EXPECT_FALSE(sink->start(buffer));
  EXPECT_EQ(sink->status(), Status::Failed);
  EXPECT_NE(sink->error().find("no longer present"), std::string::npos);
  EXPECT_EQ(buffer->position(), 0u);
}

TEST(AudioOut, InstalledBackendServesUntilRemoved) {
  auto mem = std::make_shared<MemoryBackend>(std::vector<std::string>{"Default"});
  audio_out::set_audio_backend(mem);
  EXPECT_EQ(&audio_out::audio_backend(), mem.get());
  EXPECT_EQ(audio_out::audio_backend().devices().size(), 1u);
  audio_out::set_audio_backend(nullptr);
  EXPECT_EQ(&audio_out::audio_backend(), &audio_out::system_backend());
}

}  // namespace
