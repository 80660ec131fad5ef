#include "common/platform/audio_out.h"

#include "common/platform/ticks.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace audio_out {

bool Format::supported() const {
  return channels == 1 && (bits == 8 || bits == 16) &&
         (sample_rate == 11025 || sample_rate == 22050 || sample_rate == 44100);
}

PlayBuffer::PlayBuffer(Format format, std::vector<std::uint8_t> bytes)
    : format_(format), bytes_(std::move(bytes)) {}

// Clamping keeps position_ at most the size, which pull relies on so that size minus position
// never wraps below zero.
void PlayBuffer::set_position(std::size_t p) { position_ = std::min(p, bytes_.size()); }

std::size_t PlayBuffer::pull(std::uint8_t* out, std::size_t max) {
  const std::size_t n = std::min(max, bytes_.size() - position_);
  if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

LoopBuffer::LoopBuffer(Format format, std::size_t half_bytes)
    : format_(format), half_(half_bytes), bytes_(2 * half_bytes, format.bits == 8 ? 128 : 0) {}

bool LoopBuffer::write(std::size_t offset, const std::uint8_t* data, std::size_t n) {
  // Comparing n with the room left instead of adding offset and n cannot overflow; with 8820
  // bytes, offset 4410 takes up to 4410 bytes and 4411 is refused.
  if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
  if (n > 0) std::memcpy(bytes_.data() + offset, data, n);
  return true;
}

std::size_t LoopBuffer::pull(std::uint8_t* out, std::size_t max) {
  // An empty buffer (half_bytes 0) would otherwise loop forever, never advancing, and take the
  // modulo of zero.
  if (bytes_.empty()) return 0;
  std::size_t done = 0;
  // Wraps at the end until max bytes are copied. Size 8, half 4, position 6, max 5: first 2 bytes
  // (6, 7) cross nothing; then 3 bytes from 0 contain byte 1, so on_passed(1) fires and position
  // ends at 3.
  while (done < max) {
    const std::size_t n = std::min(max - done, bytes_.size() - position_);
    std::memcpy(out + done, bytes_.data() + position_, n);
    const std::size_t from = position_;
    position_ = (position_ + n) % bytes_.size();
    done += n;
    // Byte 1 comes before byte half in every pass.
    if (on_passed) {
      // A crossing means the byte lies in the range just copied, from up to from + n - 1, so a
      // pass that starts on byte 1 also reports it.
      if (from <= 1 && 1 < from + n) on_passed(1);
      if (from <= half_ && half_ < from + n) on_passed(2);
    }
  }
  return done;
}

Pacer::Pacer(std::function<void(std::size_t)> take) : take_(std::move(take)) {}

Pacer::~Pacer() = default;

void Pacer::start(const Format& format) {
  stop();
  bytes_per_s_ = static_cast<std::int64_t>(format.sample_rate) * format.frame_bytes();
  started_ms_ = ticks::now_ms();
  taken_ = 0;
  timer_ = std::make_unique<ticks::Timer>([this] { tick(); });
  timer_->start(10);
}

void Pacer::stop() { timer_.reset(); }

bool Pacer::running() const { return timer_ != nullptr; }

void Pacer::tick() {
  // Due bytes come from the whole time since start, not from the last tick, so integer truncation
  // never accumulates. At 44100 bytes/s: 10 ms gives 441, at 25 ms 1102 - 441 = 661 more.
  const std::int64_t due = (ticks::now_ms() - started_ms_) * bytes_per_s_ / 1000 - taken_;
  if (due <= 0) return;
  taken_ += due;
  take_(static_cast<std::size_t>(due));
}

NullSink::NullSink()
    : pacer_([this](std::size_t n) {
        // One scratch vector per thread is reused across ticks; the bytes are pulled only to move
        // the source on and are discarded.
        static thread_local std::vector<std::uint8_t> scrap;
        scrap.resize(n);
        // The pacer stops before buffer_ is reset, but the check keeps a late tick from reaching a
        // missing source.
        if (buffer_) buffer_->pull(scrap.data(), n);
      }) {}

bool NullSink::start(std::shared_ptr<Source> buffer) {
  stop();
  if (!buffer) return true;
  if (!buffer->looping()) {
    // A sound played once on no device has nothing to wait for.
    std::vector<std::uint8_t> scrap(buffer->size());
    buffer->pull(scrap.data(), scrap.size());
    return true;
  }
  // Only a looping buffer is kept, so status reports Playing for it alone and Stopped right after
  // a sound played once.
  buffer_ = std::move(buffer);
  pacer_.start(buffer_->format());
  return true;
}

void NullSink::stop() {
  pacer_.stop();
  buffer_.reset();
}

Status NullSink::status() const { return buffer_ ? Status::Playing : Status::Stopped; }

MemorySink::MemorySink(Device device)
    : device_(std::move(device)), pacer_([this](std::size_t n) { advance(n); }) {}

bool MemorySink::start(std::shared_ptr<Source> buffer) {
  // Counted before the refusal check, so starts() includes starts that returned false.
  ++starts_;
  stop();
  if (!error_.empty()) return false;
  buffer_ = std::move(buffer);
  if (clocked_ && buffer_) pacer_.start(buffer_->format());
  return true;
}

void MemorySink::stop() {
  pacer_.stop();
  buffer_.reset();
}

void MemorySink::fail(std::string reason) {
  error_ = std::move(reason);
  // buffer_ stays, but status now reports Failed and advance takes nothing.
  pacer_.stop();
}

Status MemorySink::status() const {
  if (!error_.empty()) return Status::Failed;
  return buffer_ && !buffer_->finished() ? Status::Playing : Status::Stopped;
}

std::size_t MemorySink::advance(std::size_t n) {
  if (!buffer_ || !error_.empty()) return 0;
  // Keep the source while it reports: a refill it causes may stop this sink.
  const std::shared_ptr<Source> source = buffer_;
  const std::size_t old = played_.size();
  // Grows the record by the amount asked, then shrinks it to what the source gave, so a sound
  // played once near its end records only its last bytes.
  played_.resize(old + n);
  const std::size_t got = source->pull(played_.data() + old, n);
  played_.resize(old + got);
  return got;
}

std::size_t MemorySink::drain() {
  if (!buffer_ || buffer_->looping()) return 0;
  // Asking for the whole size suffices: pull gives at most what is left after the position.
  return advance(buffer_->size());
}

std::shared_ptr<Sink> Backend::null_sink() {
  // Logged once per backend object, however many null sinks it makes.
  if (!null_logged_) {
    null_logged_ = true;
    qInfo("No sound output device found; sounds are not played.");
  }
  return std::make_shared<NullSink>();
}

namespace {

// QAudioSink pulls its bytes through a QIODevice.
class BufferDevice : public QIODevice {
 public:
  explicit BufferDevice(std::shared_ptr<Source> b) : buffer_(std::move(b)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    // A looping source never runs dry, so its whole size is always reported as available.
    if (buffer_->looping()) return static_cast<qint64>(buffer_->size()) + QIODevice::bytesAvailable();
    const auto& once = static_cast<const PlayBuffer&>(*buffer_);
    return static_cast<qint64>(once.bytes().size() - once.position()) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 max) override {
    if (max <= 0) return 0;
    // Each read goes straight to the source's pull; a LoopBuffer's crossing reports therefore
    // happen inside the device's read.
    return static_cast<qint64>(buffer_->pull(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max)));
  }
  // The reader only plays; any write is refused.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<Source> buffer_;
};

// Underrun is no failure: a sink that has played everything stands idle with it.
std::string describe(QAudio::Error e) {
  switch (e) {
    case QAudio::OpenError: return "the sound device cannot be opened";
    case QAudio::IOError: return "the sound device failed while playing";
    case QAudio::FatalError: return "the sound device is not available";
    // NoError and UnderrunError give an empty text, so error() is empty for a sink that is only
    // idle.
    default: return {};
  }
}

QAudioFormat qt_format(const Format& format) {
  QAudioFormat f;
  f.setSampleRate(format.sample_rate);
  f.setChannelCount(format.channels);
  // Bits other than 8 map to 16-bit signed, matching the two sizes Format::supported admits.
  f.setSampleFormat(format.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  return f;
}

class QtSink : public Sink {
 public:
  explicit QtSink(QAudioDevice device) : device_(std::move(device)) {
    // A device unplugged while it plays fails the sound instead of leaving it silent.
    QObject::connect(&devices_, &QMediaDevices::audioOutputsChanged, [this] {
      const auto now = QMediaDevices::audioOutputs();
      if (sink_ && std::none_of(now.begin(), now.end(), [&](const QAudioDevice& d) { return d.id() == device_.id(); }))
        error_ = "the sound device was removed";
    });
  }
  ~QtSink() override { stop(); }

  bool can_play(const Format& format) override {
    // Checked in order: format, device presence, device support; each failure is logged and leaves
    // its reason in error_.
    if (!format.supported()) return fail("the sound output plays only 8- or 16-bit mono PCM at 11025, 22050 or 44100 Hz");
    if (device_.isNull()) return fail("the sound device is no longer present");
    if (!device_.isFormatSupported(qt_format(format))) return fail("the sound device does not play this format");
    return true;
  }

  bool start(std::shared_ptr<Source> buffer) override {
    stop();
    // A failure of an earlier start must not remain once a new one is tried.
    error_.clear();
    buffer_ = std::move(buffer);
    if (device_.isNull()) return fail("the sound device is no longer present");
    const QAudioFormat f = qt_format(buffer_->format());
    if (!device_.isFormatSupported(f)) return fail("the sound device does not play this format");
    io_ = std::make_unique<BufferDevice>(buffer_);
    // Opened unbuffered so QIODevice keeps no buffer of its own between the sink and the source.
    io_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_ = std::make_unique<QAudioSink>(device_, f);
    // A looping buffer is refilled half by half: the device must never hold more than a half,
    // or it would take bytes of the half that still awaits its refill.
    if (const std::size_t limit = buffer_->read_ahead_limit(); limit > 0)
      sink_->setBufferSize(static_cast<qsizetype>(limit));
    // Taken just before start, as the base of duration_ms for a sound played once.
    started_ms_ = ticks::now_ms();
    sink_->start(io_.get());
    if (sink_->error() != QAudio::NoError) {
      // The reason is read before stop destroys sink_, whose error it comes from.
      const std::string why = describe(sink_->error());
      stop();
      return fail(why);
    }
    return true;
  }

  void stop() override {
    // The sink is stopped and destroyed before the reader it reads from.
    if (sink_) sink_->stop();
    sink_.reset();
    io_.reset();
  }

  Status status() const override {
    if (!error_.empty()) return Status::Failed;
    if (!sink_) return Status::Stopped;
    const QAudio::Error e = sink_->error();
    // Errors are checked before the state, so a sink that stopped on an error reports Failed, not
    // Stopped.
    if (e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError) return Status::Failed;
    if (sink_->state() == QAudio::StoppedState) return Status::Stopped;
    if (buffer_->looping()) return Status::Playing;
    // The sink takes the bytes long before they are heard, and reports idle whenever the sound
    // server ran dry, which may be at the start: the sound ends when its playing time has passed.
    if (buffer_->finished() && ticks::now_ms() - started_ms_ >= duration_ms()) return Status::Stopped;
    return Status::Playing;
  }

  std::string error() const override {
    // A recorded reason takes precedence; without one and without a sink the text is empty.
    if (!error_.empty() || !sink_) return error_;
    return describe(sink_->error());
  }

 private:
  // Returns false so that callers can return fail(...) directly.
  bool fail(std::string why) {
    error_ = std::move(why);
    qWarning("Sound output on \"%s\": %s", qPrintable(device_.description()), error_.c_str());
    return false;
  }

  std::int64_t duration_ms() const {
    const Format& f = buffer_->format();
    const auto bytes_per_s = static_cast<std::int64_t>(f.sample_rate) * f.frame_bytes();
    // Rounded up to a whole millisecond: 44100 bytes/s with 44101 bytes gives 1001 ms, exactly
    // 44100 bytes gives 1000.
    return (static_cast<std::int64_t>(buffer_->size()) * 1000 + bytes_per_s - 1) / bytes_per_s;
  }

  QAudioDevice device_;
  QMediaDevices devices_;
  std::shared_ptr<Source> buffer_;
  std::int64_t started_ms_ = 0;
  std::unique_ptr<BufferDevice> io_;  // declared before sink_: the sink goes first
  std::unique_ptr<QAudioSink> sink_;
  std::string error_;
};

class QtBackend : public Backend {
 public:
  std::vector<Device> devices() override {
    std::vector<Device> list;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
      list.push_back(Device{d.id().toStdString(), d.description().toStdString(), d.isDefault()});
    // The id of Qt's default output marks an entry only if no entry reports isDefault itself.
    return default_first(std::move(list), QMediaDevices::defaultAudioOutput().id().toStdString());
  }

  std::shared_ptr<Sink> create_sink(const Device& device) override {
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
      if (d.id().toStdString() == device.id) return std::make_shared<QtSink>(d);
    // An id no longer listed yields a sink with a null device, which then fails can_play and start
    // with a reason.
    return std::make_shared<QtSink>(QAudioDevice());
  }
};

std::shared_ptr<Backend>& installed() {
  // Empty until set_audio_backend installs a backend; resetting it to nullptr makes audio_backend
  // use the system's again.
  static std::shared_ptr<Backend> b;
  return b;
}

}  // namespace

std::unique_ptr<QIODevice> make_reader(std::shared_ptr<Source> source) {
  auto r = std::make_unique<BufferDevice>(std::move(source));
  r->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  return r;
}

Backend& system_backend() {
  // One Qt backend for the whole program, built on first use.
  static QtBackend b;
  return b;
}

Backend& audio_backend() { return installed() ? *installed() : system_backend(); }

void set_audio_backend(std::shared_ptr<Backend> b) { installed() = std::move(b); }

MemoryBackend::MemoryBackend(std::vector<std::string> descriptions) {
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    devices_.push_back(Device{"memory:" + std::to_string(i), std::move(descriptions[i]), i == 0});
}

std::shared_ptr<Sink> MemoryBackend::create_sink(const Device& device) {
  auto s = std::make_shared<MemorySink>(device);
  // A refused sink is still kept in sinks_, so a test sees the attempt.
  if (refusing.count(device.description)) s->set_refuse("the sound device cannot be opened");
  sinks_.push_back(s);
  return s;
}

std::vector<std::uint8_t> MemoryBackend::played_on(const std::string& description) const {
  std::vector<std::uint8_t> all;
  for (const auto& s : sinks_)
    if (s->device().description == description) all.insert(all.end(), s->played().begin(), s->played().end());
  return all;
}

std::vector<Device> default_first(std::vector<Device> devices, const std::string& default_id) {
  auto it = std::find_if(devices.begin(), devices.end(), [](const Device& d) { return d.is_default; });
  if (it == devices.end() && !default_id.empty()) {
    it = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.id == default_id; });
    if (it != devices.end()) it->is_default = true;
  }
  // Moves only the default to the front, keeping the others in order: [A, B, C] with C's id as
  // default_id becomes [C, A, B]. With no default found the list is unchanged; of several marked
  // the first wins.
  if (it != devices.end()) std::rotate(devices.begin(), it, it + 1);
  return devices;
}

int sound_card_position(long sound_card_number, std::size_t count) {
  if (count == 0) return -1;
  // With 3 devices: 2 gives 1, while 0, negative numbers or 5 give 0.
  if (sound_card_number >= 1 && static_cast<std::size_t>(sound_card_number) <= count)
    return static_cast<int>(sound_card_number - 1);
  return 0;
}

std::unique_ptr<Output> Output::open(int position, Backend& backend) {
  const std::vector<Device> list = backend.devices();
  // With no devices any position opens the null sink, with an empty Device.
  if (list.empty()) return std::unique_ptr<Output>(new Output(Device{}, backend.null_sink()));
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return nullptr;
  const Device& d = list[static_cast<std::size_t>(position)];
  return std::unique_ptr<Output>(new Output(d, backend.create_sink(d)));
}

Output::Output(Device device, std::shared_ptr<Sink> sink) : device_(std::move(device)), sink_(std::move(sink)) {}

Output::~Output() { sink_->stop(); }

bool Output::play_once(const Format& format, std::vector<std::uint8_t> bytes) {
  sink_->stop();
  format_error_.clear();
  // This reason is kept apart from the sink's, and status and error report it first until the next
  // play_once.
  if (!format.supported()) {
    format_error_ = "the sound output plays only 8- or 16-bit mono PCM at 11025, 22050 or 44100 Hz";
    buffer_.reset();
    return false;
  }
  buffer_ = std::make_shared<PlayBuffer>(format, std::move(bytes));
  return sink_->start(buffer_);
}

void Output::stop() { sink_->stop(); }

Status Output::status() const { return format_error_.empty() ? sink_->status() : Status::Failed; }

std::string Output::error() const { return format_error_.empty() ? sink_->error() : format_error_; }

std::unique_ptr<LoopOutput> LoopOutput::open(int position, const Format& format, std::size_t half_bytes,
                                             Backend& backend, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return std::unique_ptr<LoopOutput>();
  };
  if (!format.supported())
    return refuse("the sound output plays only 8- or 16-bit mono PCM at 11025, 22050 or 44100 Hz");
  // Halves must be whole frames so that a crossing falls on a sample; 16-bit mono (2-byte frames)
  // refuses 4411.
  if (half_bytes == 0 || half_bytes % static_cast<std::size_t>(format.frame_bytes()) != 0)
    return refuse("the sound buffer's halves must hold whole frames");
  const std::vector<Device> list = backend.devices();
  std::shared_ptr<Sink> sink;
  Device device;
  if (list.empty()) {
    sink = backend.null_sink();
  } else {
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return refuse("no such sound device");
    device = list[static_cast<std::size_t>(position)];
    sink = backend.create_sink(device);
    // Only a real device is asked; the null sink takes any format already checked above.
    if (!sink->can_play(format)) return refuse(sink->error());
  }
  return std::unique_ptr<LoopOutput>(
      new LoopOutput(std::move(device), std::move(sink), std::make_shared<LoopBuffer>(format, half_bytes)));
}

LoopOutput::LoopOutput(Device device, std::shared_ptr<Sink> sink, std::shared_ptr<LoopBuffer> buffer)
    : device_(std::move(device)), sink_(std::move(sink)), buffer_(std::move(buffer)) {
  buffer_->on_passed = [this](int which) {
    // The generation is read when the crossing happens, inside the pull; the queued call emits
    // only if no play or stop has bumped it since. With this as context, calls still queued when
    // the object is destroyed are not run.
    const unsigned g = generation_;
    QMetaObject::invokeMethod(
        this, [this, g, which] {
          if (g == generation_) emit notified(which);
        },
        Qt::QueuedConnection);
  };
}

LoopOutput::~LoopOutput() {
  // The buffer is shared with the sink, so the callback that captures this is removed before
  // anything else.
  buffer_->on_passed = nullptr;
  sink_->stop();
}

bool LoopOutput::play() {
  sink_->stop();
  // Bumped between stop and start so that crossings queued by the previous play are dropped.
  ++generation_;
  return sink_->start(buffer_);
}

void LoopOutput::stop() {
  sink_->stop();
  ++generation_;
}

}  // namespace audio_out
