#pragma once
// Sound output of the programs: the output devices of the system and PCM buffers played on them.
//
// Three layers, each replaceable on its own:
//  - PlayBuffer: the bytes to play, their format and the play position. A sink takes its bytes
//    with pull(); the buffer decides what comes next (today: its bytes once, then nothing).
//  - Sink: one output device end that pulls from a PlayBuffer. The Qt sink feeds a QAudioSink;
//    the null sink stands in when the system has no device; the memory sink keeps every byte it
//    pulled and pulls only when asked (advance), so tests hear everything and decide the pace.
//  - Backend: the device list (the system default first) and a sink for one of its devices.
//    audio_backend() is the system's (Qt Multimedia) unless a test installed its own.
// Output, finally, is one opened device with what it plays, as a window keeps it.
//
// Device lists are counted from 0 here; settings count their entries from 1 (sound_card_position).
// Pulls run on the thread that owns the sink (the GUI thread in the programs).

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QIODevice;
namespace ticks { class Timer; }

namespace audio_out {

// Uncompressed PCM as the output plays it: 8-bit unsigned or 16-bit signed little-endian, mono,
// at 11025, 22050 or 44100 Hz.
struct Format {
  int sample_rate = 22050;
  int bits = 16;
  int channels = 1;

  bool supported() const;
  int frame_bytes() const { return bits / 8 * channels; }
  bool operator==(const Format&) const = default;
};

struct Device {
  std::string id;           // the system's identifier; empty for the null device
  std::string description;  // the name the device lists show
  bool is_default = false;  // the system's default output
};

enum class Status { Stopped, Playing, Failed };

// What a sink plays: bytes in order, pulled as the device takes them.
class Source {
 public:
  virtual ~Source() = default;
  virtual const Format& format() const = 0;
  // Copies up to max of the next bytes to out and moves past them; the count copied (0 at the end).
  virtual std::size_t pull(std::uint8_t* out, std::size_t max) = 0;
  // Every byte has been pulled (never for a looping buffer).
  virtual bool finished() const = 0;
  // Total bytes of the sound; for a looping buffer its size.
  virtual std::size_t size() const = 0;
  virtual bool looping() const { return false; }
  // The most bytes a device may take ahead of what it plays (0: no limit).
  virtual std::size_t read_ahead_limit() const { return 0; }
};

// The bytes being played once and how far a sink has taken them.
class PlayBuffer : public Source {
 public:
  PlayBuffer(Format format, std::vector<std::uint8_t> bytes);

  const Format& format() const override { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // Offset of the next byte a sink will pull.
  std::size_t position() const { return position_; }
  void set_position(std::size_t p);
  bool finished() const override { return position_ >= bytes_.size(); }
  std::size_t size() const override { return bytes_.size(); }
  std::size_t pull(std::uint8_t* out, std::size_t max) override;

 private:
  Format format_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// A buffer of two halves of half_bytes each that plays round and round from byte 0 until it is
// stopped, while its owner refills the half that has just been played. Pulling across byte 1
// (the first half has begun) reports 1, across byte half_bytes (the second half has begun) 2:
// the two moments at which the other half is free for its refill.
class LoopBuffer : public Source {
 public:
  LoopBuffer(Format format, std::size_t half_bytes);

  const Format& format() const override { return format_; }
  std::size_t half_bytes() const { return half_; }
  std::size_t size() const override { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // Offset of the next byte to play.
  std::size_t position() const { return position_; }
  void set_position(std::size_t p) { position_ = bytes_.empty() ? 0 : p % bytes_.size(); }
  // Writes n bytes at offset; false (writing nothing) when they do not fit in the buffer.
  bool write(std::size_t offset, const std::uint8_t* data, std::size_t n);
  bool finished() const override { return false; }
  bool looping() const override { return true; }
  std::size_t read_ahead_limit() const override { return half_; }
  // Always max bytes (the buffer never ends); reports each crossing to on_passed, in order.
  std::size_t pull(std::uint8_t* out, std::size_t max) override;

  std::function<void(int which)> on_passed;

 private:
  Format format_;
  std::size_t half_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// One output device end that plays a Source.
class Sink {
 public:
  virtual ~Sink() = default;
  // Starts playing the source from its position, replacing what played before. False (with a
  // reason in error()) when the device cannot be opened for the source's format.
  virtual bool start(std::shared_ptr<Source> buffer) = 0;
  // Whether the device is there and plays this format (false with a reason in error()).
  virtual bool can_play(const Format& format) { return format.supported(); }
  virtual void stop() = 0;
  virtual Status status() const = 0;
  virtual std::string error() const { return {}; }
  // A sink that makes no sound.
  virtual bool is_null() const { return false; }
};

// Takes the bytes of a playing source at its real rate on the platform clock (ticks; the virtual
// clock in tests), as a device would, handing each portion to take.
class Pacer {
 public:
  explicit Pacer(std::function<void(std::size_t bytes)> take);
  ~Pacer();
  void start(const Format& format);
  void stop();
  bool running() const;

 private:
  void tick();
  std::function<void(std::size_t)> take_;
  std::unique_ptr<ticks::Timer> timer_;
  std::int64_t started_ms_ = 0;
  std::int64_t taken_ = 0;
  std::int64_t bytes_per_s_ = 0;
};

// Stands in when the system has no output device and plays nothing: a sound played once is
// taken at once; a looping buffer is taken at its real rate, so its notifications come as with a
// device.
class NullSink : public Sink {
 public:
  NullSink();
  bool start(std::shared_ptr<Source> buffer) override;
  void stop() override;
  Status status() const override;
  bool is_null() const override { return true; }

 private:
  std::shared_ptr<Source> buffer_;
  Pacer pacer_;
};

// For tests: pulls when asked (advance), or at the real rate of the clock once clocked, and keeps
// every byte it pulled, in order, across starts.
class MemorySink : public Sink {
 public:
  explicit MemorySink(Device device = {});

  bool start(std::shared_ptr<Source> buffer) override;
  bool can_play(const Format& format) override { return format.supported() && error_.empty(); }
  void stop() override;
  Status status() const override;
  std::string error() const override { return error_; }

  // Pulls up to n bytes from the playing buffer; the count pulled.
  std::size_t advance(std::size_t n);
  // Pulls everything that is left of a sound played once (nothing of a looping buffer).
  std::size_t drain();
  // From the next start on, pulls at the real rate of the platform clock.
  void set_clocked(bool on) { clocked_ = on; }

  const Device& device() const { return device_; }
  const std::vector<std::uint8_t>& played() const { return played_; }
  int starts() const { return starts_; }
  // Makes the next starts fail as a device that cannot be opened.
  void set_refuse(std::string reason) { error_ = std::move(reason); }
  // The device fails while playing: it takes nothing more and reports the failure.
  void fail(std::string reason);

 private:
  Device device_;
  std::shared_ptr<Source> buffer_;
  std::vector<std::uint8_t> played_;
  std::string error_;
  int starts_ = 0;
  bool clocked_ = false;
  Pacer pacer_;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The output devices, the system default first.
  virtual std::vector<Device> devices() = 0;
  // A sink for one of the devices (opened when it starts).
  virtual std::shared_ptr<Sink> create_sink(const Device& device) = 0;
  // The sink for a system without devices; the first call of a backend logs that there is none.
  std::shared_ptr<Sink> null_sink();

 private:
  bool null_logged_ = false;
};

// Qt Multimedia's output devices (QMediaDevices) played through QAudioSink.
Backend& system_backend();
// The backend in use: a test's while one is installed, else the system's.
Backend& audio_backend();
void set_audio_backend(std::shared_ptr<Backend> b);  // nullptr = the system's again

// For tests: a fixed device list (the first entry is the default) whose sinks are memory sinks.
// Every sink created is kept, so a test can look at what each device played.
class MemoryBackend : public Backend {
 public:
  explicit MemoryBackend(std::vector<std::string> descriptions);
  std::vector<Device> devices() override { return devices_; }
  std::shared_ptr<Sink> create_sink(const Device& device) override;

  // Devices (by description) whose sinks refuse to start.
  std::set<std::string> refusing;
  // The sinks created so far, in order.
  const std::vector<std::shared_ptr<MemorySink>>& sinks() const { return sinks_; }
  // Every byte played on the device with this description, over all its sinks.
  std::vector<std::uint8_t> played_on(const std::string& description) const;

 private:
  std::vector<Device> devices_;
  std::vector<std::shared_ptr<MemorySink>> sinks_;
};

// Puts the default device first, keeping the order of the others. When no entry is marked as
// default, the one whose id is default_id becomes the default.
std::vector<Device> default_first(std::vector<Device> devices, const std::string& default_id = {});

// Position (from 0) in a list of count devices that a sound-card number counted from 1 selects:
// number - 1 when it is 1 to count, else 0, the system default. -1 when the list is empty.
int sound_card_position(long sound_card_number, std::size_t count);

// The reader a device pulls the source through (QAudioSink pulls from a QIODevice): open for
// reading, sequential; reads of any size.
std::unique_ptr<QIODevice> make_reader(std::shared_ptr<Source> source);

// An opened output device and the buffer it plays (the buffer is kept until it is replaced or
// the output is destroyed). A playing sound stops when the output is destroyed.
class Output {
 public:
  // Entry position (from 0) of the backend's device list. With no device at all: the null sink.
  // nullptr when the position lies outside a list that has entries.
  static std::unique_ptr<Output> open(int position, Backend& backend = audio_backend());
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  const Device& device() const { return device_; }
  bool is_null() const { return sink_->is_null(); }

  // Plays bytes once from their start, replacing what played before. False when the format is
  // not one the output plays, or the device cannot be opened (see error()).
  bool play_once(const Format& format, std::vector<std::uint8_t> bytes);
  void stop();
  Status status() const;
  std::string error() const;
  const std::shared_ptr<PlayBuffer>& buffer() const { return buffer_; }

 private:
  Output(Device device, std::shared_ptr<Sink> sink);
  Device device_;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<PlayBuffer> buffer_;
  std::string format_error_;
};

// An opened output device playing a looping buffer of two halves (see LoopBuffer), as a window
// keeps it for streamed sound: the owner writes a half at an offset, plays from a position round
// and round, and refills on the notifications. The notifications arrive as queued signals on the
// thread of this object (the GUI thread), so a refill never runs inside the device's read and the
// refilling code needs no lock; those still queued when playback stops are dropped.
class LoopOutput : public QObject {
  Q_OBJECT
 public:
  // Entry position (from 0) of the backend's device list, with no device at all the null sink.
  // nullptr (with the reason in why) when the position lies outside a list that has entries, the
  // format is not one the output plays, or the device cannot play it.
  static std::unique_ptr<LoopOutput> open(int position, const Format& format, std::size_t half_bytes,
                                          Backend& backend = audio_backend(), std::string* why = nullptr);
  ~LoopOutput() override;

  const Device& device() const { return device_; }
  bool is_null() const { return sink_->is_null(); }
  std::size_t half_bytes() const { return buffer_->half_bytes(); }
  const LoopBuffer& buffer() const { return *buffer_; }
  Sink& sink() { return *sink_; }

  bool write(std::size_t offset, const std::uint8_t* data, std::size_t n) { return buffer_->write(offset, data, n); }
  // Where the next play starts.
  void set_position(std::size_t p) { buffer_->set_position(p); }
  // Plays round and round from the position; false when the device refused (see error()).
  bool play();
  void stop();
  Status status() const { return sink_->status(); }
  std::string error() const { return sink_->error(); }

 signals:
  // 1: playback has passed byte 1; 2: it has passed byte half_bytes.
  void notified(int which);

 private:
  LoopOutput(Device device, std::shared_ptr<Sink> sink, std::shared_ptr<LoopBuffer> buffer);
  Device device_;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<LoopBuffer> buffer_;
  unsigned generation_ = 0;  // notifications of an earlier play are dropped
};

}  // namespace audio_out
