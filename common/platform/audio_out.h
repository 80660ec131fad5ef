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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

// The bytes being played and how far a sink has taken them.
class PlayBuffer {
 public:
  PlayBuffer(Format format, std::vector<std::uint8_t> bytes);

  const Format& format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // Offset of the next byte a sink will pull.
  std::size_t position() const { return position_; }
  void set_position(std::size_t p);
  // Every byte has been pulled.
  bool finished() const { return position_ >= bytes_.size(); }
  // Copies up to max of the next bytes to out and moves the position past them; the count copied,
  // 0 once the end is reached.
  std::size_t pull(std::uint8_t* out, std::size_t max);

 private:
  Format format_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// One output device end that plays a PlayBuffer.
class Sink {
 public:
  virtual ~Sink() = default;
  // Starts playing buffer from its position, replacing what played before. False (with a reason
  // in error()) when the device cannot be opened for the buffer's format.
  virtual bool start(std::shared_ptr<PlayBuffer> buffer) = 0;
  virtual void stop() = 0;
  virtual Status status() const = 0;
  virtual std::string error() const { return {}; }
  // A sink that makes no sound.
  virtual bool is_null() const { return false; }
};

// Stands in when the system has no output device: takes every byte at once and plays nothing.
class NullSink : public Sink {
 public:
  bool start(std::shared_ptr<PlayBuffer> buffer) override;
  void stop() override {}
  Status status() const override { return Status::Stopped; }
  bool is_null() const override { return true; }
};

// For tests: pulls only when asked and keeps every byte it pulled, in order, across starts.
class MemorySink : public Sink {
 public:
  explicit MemorySink(Device device = {}) : device_(std::move(device)) {}

  bool start(std::shared_ptr<PlayBuffer> buffer) override;
  void stop() override { buffer_.reset(); }
  Status status() const override;
  std::string error() const override { return error_; }

  // Pulls up to n bytes from the playing buffer; the count pulled.
  std::size_t advance(std::size_t n);
  // Pulls everything that is left.
  std::size_t drain();

  const Device& device() const { return device_; }
  const std::vector<std::uint8_t>& played() const { return played_; }
  int starts() const { return starts_; }
  // Makes the next starts fail as a device that cannot be opened.
  void set_refuse(std::string reason) { error_ = std::move(reason); }

 private:
  Device device_;
  std::shared_ptr<PlayBuffer> buffer_;
  std::vector<std::uint8_t> played_;
  std::string error_;
  int starts_ = 0;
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

}  // namespace audio_out
