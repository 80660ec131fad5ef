#pragma once
// A simulated device on a pseudo-terminal, served from the library's own thread, so that a
// program (or a test) opens it as a serial port through QSerialPort while the test inspects the
// device directly (under the device's mutex).
//
// The pty is reached through a link ("<dir>/<name>", or a path of its own, pointing at /dev/pts/N).
// A link at a fixed path stays the same when the simulator starts again, so a port stored by a
// program stays valid. Pseudo-terminals carry no modem lines, so a datagram socket beside the link
// ("<link>.ctl") takes the RTS and DTR changes; the serial control finds it by that name. Optional
// pacing holds both directions to the line rate (38400 baud, 11 bits per byte at 8N2).

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/devsim/device_model.h"

namespace devsim {

class PtyServer {
 public:
  struct Options {
    std::string dir;          // folder of the link; empty = a new folder under the temp folder
    std::string name = "ttyDEVSIM";
    // The link's full path (dir and name are then not used). An existing link there is replaced
    // unless a running simulator serves it; anything else at that path is never replaced.
    std::string link;
    std::string description = "USB Serial Port";
    bool paced = false;
    int baud = 38400;
    int bits_per_byte = 11;
  };

  PtyServer(std::shared_ptr<DeviceModel> device, Options options);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pty, the link and the line socket and starts serving; false and a message when
  // it cannot.
  bool start(std::string* error = nullptr);
  void stop();

  const std::string& pty_path() const { return pty_path_; }
  const std::string& link_path() const { return link_path_; }
  // The EXTRA_SERIAL_PORTS entry of this port: "<link>=<description>".
  std::string extra_ports_entry() const;
  // The line that sets it in a shell: EXTRA_SERIAL_PORTS="<entry>".
  std::string extra_ports_line() const;

  // The device disappears: the pty closes and the link goes away.
  void vanish();
  bool gone() const { return gone_; }

  // Sends bytes to the host as the device would (paced when pacing is on).
  void send(Bytes bytes, int delay_ms = 0);
  // Bytes handed to the device so far.
  std::uint64_t bytes_received() const { return rx_count_; }
  // Nanoseconds on the steady clock when the last byte was handed to the device / reached the host.
  std::int64_t last_receive_ns() const { return last_rx_ns_; }
  std::int64_t last_send_ns() const { return last_tx_ns_; }
  // Nanoseconds one byte takes on the line.
  std::int64_t byte_ns() const;

  DeviceModel& device() { return *device_; }

 private:
  void run();
  void wake();

  std::shared_ptr<DeviceModel> device_;
  Options opt_;
  std::string pty_path_, link_path_, ctl_path_, own_dir_;
  int master_ = -1, slave_ = -1, ctl_ = -1, wake_ = -1;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> gone_{false};
  std::atomic<std::uint64_t> rx_count_{0};
  std::atomic<std::int64_t> last_rx_ns_{0}, last_tx_ns_{0};

  struct Out {
    std::int64_t due_ns;
    std::uint8_t byte;
  };
  std::mutex tx_mutex_;
  std::deque<Out> tx_;
  std::int64_t line_out_free_ = 0;  // pacing: when the line to the host is free again
  std::int64_t line_in_free_ = 0;   // pacing: when the next host byte may be taken
  bool line_in_busy_ = false;       // pacing: host bytes were waiting at the last look
};

// The default link of a simulated device for users: "<device>-<kind>" in a folder "devsim" of the
// user's runtime folder (XDG_RUNTIME_DIR), or in a private folder under /tmp when there is none.
// Creates the folder; "" and a message when it cannot be made safely.
std::string default_link_path(const std::string& device, const std::string& kind, std::string* error = nullptr);

}  // namespace devsim
