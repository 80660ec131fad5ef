#pragma once
// A simulated device behind a serial port: it takes the bytes the host writes and the host's
// modem lines, and answers through a sink with bytes and a delay. Faults on demand act on the
// answers: dropped, late, corrupted or replaced, selected by the answer's frame kind and count; a
// device can stop answering or disappear after a number of answers.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devsim {

using Bytes = std::vector<std::uint8_t>;

struct Fault {
  enum class Action { Drop, Late, Corrupt, Replace };
  std::string kind;  // frame kind of the answers it hits ("" = every answer)
  int first = 1;     // the first answer of that kind it hits (1-based)
  int count = 1;     // answers hit from there on (0 = all)
  Action action = Action::Drop;
  int late_ms = 0;   // Late: extra delay
  Bytes bytes;       // Replace: the answer sent instead

  static Fault drop(std::string kind, int first = 1, int count = 1);
  static Fault late(std::string kind, int ms, int first = 1, int count = 1);
  static Fault corrupt(std::string kind, int first = 1, int count = 1);
  static Fault replace(std::string kind, Bytes bytes, int first = 1, int count = 1);
};

class DeviceModel {
 public:
  using Sink = std::function<void(Bytes bytes, int delay_ms)>;
  virtual ~DeviceModel() = default;

  // Bytes from the host, in order.
  virtual void receive(const Bytes& bytes) = 0;
  // Modem lines from the host.
  virtual void set_rts(bool on) { rts_ = on; }
  virtual void set_dtr(bool on) { dtr_ = on; }
  bool rts() const { return rts_; }
  bool dtr() const { return dtr_; }

  // The endpoint that carries the device: where answers go and how it disappears.
  void attach(Sink sink, std::function<void()> vanish);
  void detach();

  void add_fault(const Fault& f) { faults_.push_back(f); }
  void clear_faults() { faults_.clear(); }
  // After this many answers the device answers nothing more (-1 = never).
  int stop_after = -1;
  // After this many answers the device disappears instead of answering (-1 = never).
  int vanish_after = -1;
  // Answers the device decided on so far (before faults), and per frame kind.
  int answers() const { return answers_; }
  int answers(const std::string& kind) const;

  // Everything the host sent, in order.
  const Bytes& received() const { return received_; }
  void clear_received() { received_.clear(); }

  // Serialises access when the device runs on a simulator thread (pty); a test takes it to
  // inspect or change the device while it runs.
  std::recursive_mutex& mutex() { return mutex_; }

 protected:
  // Sends an answer of a frame kind after delay_ms, through the faults.
  void answer(const std::string& kind, Bytes bytes, int delay_ms = 0);
  // An answer known by several kind names: each name counts it, a fault of any name hits it.
  void answer(const std::vector<std::string>& kinds, Bytes bytes, int delay_ms = 0);
  void note_received(const Bytes& bytes) { received_.insert(received_.end(), bytes.begin(), bytes.end()); }
  // The device disappears at once (its port closes), whatever it still had to answer.
  void disappear();

 private:
  Sink sink_;
  std::function<void()> vanish_;
  std::vector<Fault> faults_;
  std::map<std::string, int> kind_count_;
  int answers_ = 0;
  bool gone_ = false;
  bool rts_ = false;
  bool dtr_ = false;
  Bytes received_;
  std::recursive_mutex mutex_;
};

}  // namespace devsim
