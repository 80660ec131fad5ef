#pragma once
// The serial control the programs talk to their devices through: a port chosen by its device
// path, a settings string ("38400,N,8,2"), an open flag, output of text or bytes, input as text or
// bytes in portions of all waiting bytes or one byte, the count of waiting bytes (setting it to 0
// empties the input), a receive event with its event codes, and the RTS and DTR lines.
//
// Ports come from a port source. The system source lists the ports QSerialPortInfo finds and the
// ports named in the environment variable EXTRA_SERIAL_PORTS ("path=description;..."), and opens
// them through QSerialPort. Tests install a source of in-process simulated ports instead.
//
// A USB serial device gets a new node (/dev/ttyUSB0, /dev/ttyACM1) by socket and plugging order,
// so the system source names it by its stable link in /dev/serial/by-id where one exists; a port
// stored under its plain node still opens and still matches (same_port).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serial {

// Event codes of the receive event.
enum CommEvents : int {
  comEvReceive = 2,
  comEventBreak = 1001,
  comEventFrame = 1004,
  comEventOverrun = 1006,
  comEventRxOver = 1008,
  comEventRxParity = 1009,
  comEventTxFull = 1010,
  comEventDCB = 1011,  // unexpected error
};

struct PortInfo {
  std::string path;
  // Descriptive name; nullopt when it cannot be read.
  std::optional<std::string> description;
};

// Why a port could not be opened.
enum class OpenFailure {
  None,
  NoPort,            // no port chosen
  NotFound,          // no such device
  PermissionDenied,  // the user may not open it
  Busy,              // another program holds it
  Other,             // see the message
};
struct OpenError {
  OpenFailure reason = OpenFailure::None;
  std::string message;  // the system's own words
};
// The reason an open() that failed with this errno gives.
OpenFailure open_failure_from_errno(int err);

// Low-latency mode of a serial driver: many USB serial adapters hold a short answer until their
// latency timer runs out, which adds up over a transfer of many small exchanges. Requested when a
// port opens; a driver that has no such setting (a pseudo-terminal) is left alone, and the close
// puts back what the open changed.
class LowLatency {
 public:
  // The driver's serial-info ioctl (TIOCGSERIAL / TIOCSSERIAL); tests pass a stand-in driver.
  using Ioctl = int (*)(int fd, unsigned long request, void* arg);
  static int system_ioctl(int fd, unsigned long request, void* arg);

  // Asks for low latency; true when the port now has it.
  bool request(int fd, Ioctl io = system_ioctl);
  // Switches it off again when request() switched it on.
  void restore(int fd, Ioctl io = system_ioctl);
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool changed_ = false;
};

// Line parameters parsed from a settings string.
struct LineSettings {
  int baud = 9600;
  char parity = 'N';  // N, E, O, M, S
  int data_bits = 8;
  double stop_bits = 1;
};
// Parses "38400,N,8,2"; nullopt when the text is not a valid settings string.
std::optional<LineSettings> parse_settings(const std::string& text);

// One open connection to a port. Notifications arrive on the thread of the event loop.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  virtual bool write(const std::vector<std::uint8_t>& bytes) = 0;
  // Blocks until every written byte has left the port.
  virtual bool drain() = 0;
  // Bytes that can be read now (asks the device, not only a buffer).
  virtual std::size_t available() = 0;
  // Reads up to max bytes (0 = all waiting).
  virtual std::vector<std::uint8_t> read(std::size_t max) = 0;
  virtual void clear_input() = 0;
  virtual bool set_rts(bool on) = 0;
  virtual bool set_dtr(bool on) = 0;
  virtual bool set_flow_control(bool rts_cts) = 0;
  virtual bool apply(const LineSettings& s) = 0;
  virtual bool is_open() const = 0;
  virtual void close() = 0;
  // The driver runs in low-latency mode.
  virtual bool low_latency() const { return false; }

  std::function<void()> on_data;             // bytes arrived
  std::function<void(int code)> on_event;    // a line error (codes 1001..1011)
  std::function<void()> on_lost;             // the device went away; the endpoint is closed
};

class PortSource {
 public:
  virtual ~PortSource() = default;
  // Ports in list order.
  virtual std::vector<PortInfo> list() = 0;
  // Opens a port; nullptr and the reason in *error when it cannot be opened.
  virtual std::unique_ptr<Endpoint> open(const std::string& path, const LineSettings& s,
                                         OpenError* error) = 0;
};

inline constexpr const char* kByIdFolder = "/dev/serial/by-id";

// A link of a by-id folder and the device node it leads to.
struct PortLink {
  std::string link;
  std::string node;  // canonical path
};
// The links of a folder that lead to an existing character device, in name order. A link whose
// node is gone is left out.
std::vector<PortLink> read_port_links(const std::string& folder);
// The ports with their links: a port whose node has a link is named by that link (the first in
// name order) and keeps its description; links to nodes that are not among the ports follow,
// described by their names.
std::vector<PortInfo> apply_port_links(std::vector<PortInfo> ports, const std::vector<PortLink>& links);
// Two names of the same port: equal, or leading to the same existing node (an empty name is no
// port).
bool same_port(const std::string& a, const std::string& b);

// The ports of a machine: QSerialPortInfo's, named by their links in the by-id folder, then the
// EXTRA_SERIAL_PORTS entries that exist, with the paths as given.
class SystemPortSource : public PortSource {
 public:
  explicit SystemPortSource(std::string by_id_folder = kByIdFolder) : by_id_(std::move(by_id_folder)) {}
  std::vector<PortInfo> list() override;
  std::unique_ptr<Endpoint> open(const std::string& path, const LineSettings& s, OpenError* error) override;

 private:
  std::string by_id_;
};

// The ports of this machine (a SystemPortSource on /dev/serial/by-id).
PortSource& system_ports();
// The source used by every SerialControl: a test's source while one is installed, else the system.
PortSource& port_source();
void set_port_source(std::shared_ptr<PortSource> source);  // nullptr = system again

// The current port list (sorted system ports, then the extra entries in their order).
std::vector<PortInfo> list_ports();
// Descriptive name of a port (any of its names): "" when the port does not exist, nullopt when
// it cannot be read.
std::optional<std::string> port_description(const std::string& path);

// Entries of EXTRA_SERIAL_PORTS as written, existing or not.
std::vector<PortInfo> parse_extra_ports(const std::string& value);

class SerialControl {
 public:
  SerialControl();
  ~SerialControl();
  SerialControl(const SerialControl&) = delete;
  SerialControl& operator=(const SerialControl&) = delete;

  // Port (device path). Changing it while open fails.
  const std::string& CommPort() const { return port_; }
  bool set_CommPort(const std::string& path);
  // Descriptive name of the selected port ("" when it does not exist, nullopt when unreadable).
  std::optional<std::string> CommName() const;

  const std::string& Settings() const { return settings_text_; }
  bool set_Settings(const std::string& text);  // false for an invalid string

  bool PortOpen() const;
  // Opens or closes the port; false (and LastError, LastOpenError) when it cannot be opened.
  bool set_PortOpen(bool open);
  const std::string& LastError() const { return last_error_; }
  // Why the last opening failed (reason None after a successful one).
  const OpenError& LastOpenError() const { return open_error_; }
  // The open port's driver runs in low-latency mode.
  bool LowLatency() const { return PortOpen() && ep_->low_latency(); }

  // Writes bytes or text; false when the port is closed or the write fails.
  bool Output(const std::vector<std::uint8_t>& bytes);
  bool Output(const std::string& text);
  // Blocks until the written bytes have left the port.
  bool Drain();

  // Input portion: 0 = all waiting bytes, 1 = one byte (any n = up to n bytes).
  int InputLen() const { return input_len_; }
  void set_InputLen(int n) { input_len_ = n < 0 ? 0 : n; }
  // Reads one portion.
  std::vector<std::uint8_t> InputBytes();
  std::string InputText();

  // Bytes waiting; set_InBufferCount(0) discards them.
  int InBufferCount();
  void set_InBufferCount(int n);

  // Receive events: 0 off, otherwise on (an event when at least this many bytes wait).
  int RThreshold() const { return rthreshold_; }
  void set_RThreshold(int n) { rthreshold_ = n; }

  bool RTSEnable() const { return rts_; }
  bool set_RTSEnable(bool on);
  bool DTREnable() const { return dtr_; }
  bool set_DTREnable(bool on);
  // 0 none, 2 RTS handshaking.
  int Handshaking() const { return handshaking_; }
  bool set_Handshaking(int mode);

  // The code of the last event (2 receive, 1001..1011 line errors).
  int CommEvent() const { return comm_event_; }
  // The receive event handler. Runs for receive events while RThreshold > 0 and for line errors.
  std::function<void()> OnComm;

  // Raises an event as if the port reported it (used by endpoints and tests).
  void raise_event(int code);

 private:
  void dispatch_receive();
  void attach(Endpoint& ep);
  bool set_line(bool& state, bool on, bool (Endpoint::*change)(bool), const char* name);

  std::string port_;
  std::string settings_text_ = "9600,N,8,1";
  LineSettings settings_;
  std::string last_error_;
  OpenError open_error_;
  int input_len_ = 0;
  int rthreshold_ = 0;
  bool rts_ = false;
  bool dtr_ = false;
  int handshaking_ = 0;
  int comm_event_ = 0;
  bool in_dispatch_ = false;
  std::uint64_t taken_ = 0;  // reads and discards, so the receive loop sees that a handler read
  std::unique_ptr<Endpoint> ep_;
  std::unique_ptr<Endpoint> retired_;  // closed inside its own notification; freed later
  std::shared_ptr<bool> alive_;
};

}  // namespace serial
