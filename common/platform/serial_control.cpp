/*
 * Drives a serial port through a replaceable PortSource. The system source lists ports from Qt,
 * from folder links and from an environment variable, and opens each one as a QtEndpoint over
 * QSerialPort. SerialControl holds the chosen path, the parsed line settings and the RTS, DTR and
 * handshake state. It applies them when it opens an endpoint and again whenever they change while
 * the port is open. The endpoint reports arrivals and errors through callbacks, which
 * SerialControl turns into OnComm events with a code in comm_event_; a shared alive flag makes
 * callbacks that arrive after its destruction do nothing.
 */
#include "common/platform/serial_control.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace serial {

// ---- settings string ----

std::optional<LineSettings> parse_settings(const std::string& text) {
  // Splits at commas and drops every blank, so " 9600 , n , 8 , 1 " gives "9600", "n", "8", "1".
  // The last part is pushed after the loop, so a trailing comma makes an empty fifth part and the
  // text is refused.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  parts.push_back(cur);
  if (parts.size() != 4) return std::nullopt;
  LineSettings s;
  try {
    std::size_t used = 0;
    // stoi throws on a non-number, which is caught below as nullopt. used must cover the whole
    // part: "96x0" stops after 2 characters and is refused.
    s.baud = std::stoi(parts[0], &used);
    if (used != parts[0].size() || s.baud <= 0) return std::nullopt;
    if (parts[1].size() != 1) return std::nullopt;
    // Parity is one letter out of N, E, O, M or S, upper-cased, so "n" is stored as 'N'.
    char p = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
    if (std::string("NEOMS").find(p) == std::string::npos) return std::nullopt;
    s.parity = p;
    s.data_bits = std::stoi(parts[2], &used);
    if (used != parts[2].size() || s.data_bits < 4 || s.data_bits > 8) return std::nullopt;
    // Only these exact texts are accepted, so "1.0" or "2.0" fails.
    if (parts[3] == "1") s.stop_bits = 1;
    else if (parts[3] == "1.5") s.stop_bits = 1.5;
    else if (parts[3] == "2") s.stop_bits = 2;
    else return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return s;
}

// ---- why a port does not open ----

OpenFailure open_failure_from_errno(int err) {
  // Missing nodes and absent devices count as not found; permission and read-only errors count as
  // denied.
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return OpenFailure::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenFailure::PermissionDenied;
    case EBUSY:
      return OpenFailure::Busy;
    default:
      return OpenFailure::Other;
  }
}

// ---- low-latency mode ----

int LowLatency::system_ioctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }

// Turns ASYNC_LOW_LATENCY on through io, which is the real ioctl or one passed in. active_ reports
// that the flag is on, and changed_ that this call set it. When the flag was already on, changed_
// stays false, so restore leaves it alone.
bool LowLatency::request(int fd, Ioctl io) {
  active_ = changed_ = false;
  serial_struct info {};
  if (fd < 0 || io(fd, TIOCGSERIAL, &info) != 0) return false;
  if (info.flags & ASYNC_LOW_LATENCY) return active_ = true;
  info.flags |= ASYNC_LOW_LATENCY;
  if (io(fd, TIOCSSERIAL, &info) != 0) return false;
  return active_ = changed_ = true;
}

// The flags are read again before the bit is cleared, so other flags changed since request are
// kept. A failing ioctl is ignored, and both states are reset either way.
void LowLatency::restore(int fd, Ioctl io) {
  serial_struct info {};
  if (changed_ && fd >= 0 && io(fd, TIOCGSERIAL, &info) == 0) {
    info.flags &= ~ASYNC_LOW_LATENCY;
    io(fd, TIOCSSERIAL, &info);
  }
  active_ = changed_ = false;
}

// ---- the system's ports ----

namespace {

namespace fs = std::filesystem;

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A path that cannot be resolved gives an empty text, which every caller treats as no match.
std::string canonical_or_empty(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  return ec ? std::string() : p.string();
}

// Why QSerialPort could not open an existing or missing path. Qt reports a busy port as a
// permission error, so the permission is looked at first.
OpenError classify_failed_open(const std::string& path, QSerialPort::SerialPortError qt_error,
                               const std::string& message) {
  OpenError e{OpenFailure::Other, message};
  struct stat st {};
  // A failing stat or access leaves errno saying why; for example, EACCES gives PermissionDenied.
  if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), R_OK | W_OK) != 0) {
    e.reason = open_failure_from_errno(errno);
    return e;
  }
  if (qt_error == QSerialPort::DeviceNotFoundError) e.reason = OpenFailure::NotFound;
  // Allowed to open it, and still refused: another program holds the lock or the port itself.
  else if (qt_error == QSerialPort::PermissionError) e.reason = OpenFailure::Busy;
  return e;
}

// A simulator port carries a datagram socket beside it ("<path>.ctl") that takes the modem lines,
// since pseudo-terminals have none.
class LineSideChannel {
 public:
  // When the socket cannot be made, fd_ stays -1 and every send fails.
  explicit LineSideChannel(std::string path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  }
  ~LineSideChannel() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool send(const char* line, bool on) {
    if (fd_ < 0) return false;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path and a terminating zero, which the value-initialised addr already
    // supplies; a longer path is refused.
    if (path_.size() >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size());
    // Each datagram is a line name and a state, such as "RTS 1" or "DTR 0". Only a complete send
    // counts.
    std::string msg = std::string(line) + (on ? " 1" : " 0");
    return ::sendto(fd_, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&addr),
                    sizeof(addr)) == static_cast<ssize_t>(msg.size());
  }

 private:
  std::string path_;
  int fd_ = -1;
};

bool is_socket(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class QtEndpoint : public Endpoint {
 public:
  ~QtEndpoint() override { close(); }
  // The side channel is chosen once, here: a socket at path + ".ctl" marks a simulator port. Both
  // signals use port_ as their context, so they are disconnected when port_ is destroyed along
  // with this endpoint.
  QtEndpoint(const std::string& path) : path_(path) {
    port_.setPortName(QString::fromStdString(path));
    if (is_socket(path + ".ctl")) side_ = std::make_unique<LineSideChannel>(path + ".ctl");
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
      if (on_data) on_data();
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError e) {
      on_error(e);
    });
  }

  // Settings, flow control and low latency are applied only after a successful open, and their
  // results do not fail the open.
  bool open(const LineSettings& s, OpenError* error) {
    if (!port_.open(QIODevice::ReadWrite)) {
      if (error) *error = classify_failed_open(path_, port_.error(), port_.errorString().toStdString());
      return false;
    }
    apply(s);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    low_latency_.request(port_.handle());
    return true;
  }

  bool write(const std::vector<std::uint8_t>& bytes) override {
    if (!port_.isOpen()) return false;
    // flush pushes Qt's buffer toward the descriptor without waiting. The result only means that
    // Qt accepted every byte.
    qint64 n = port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    port_.flush();
    return n == static_cast<qint64>(bytes.size());
  }

  bool drain() override {
    if (!port_.isOpen()) return false;
    // Waits in one-second steps until Qt's buffer is empty and stops at the first step that writes
    // nothing. tcdrain then waits until the kernel has sent its bytes.
    while (port_.bytesToWrite() > 0) {
      if (!port_.waitForBytesWritten(1000)) break;
    }
    return ::tcdrain(port_.handle()) == 0 && port_.bytesToWrite() == 0;
  }

  std::size_t available() override {
    if (!port_.isOpen()) return 0;
    // Bytes already taken in answer at once; only an empty buffer asks the descriptor.
    if (port_.bytesAvailable() == 0) pull();
    return static_cast<std::size_t>(port_.bytesAvailable());
  }

  std::vector<std::uint8_t> read(std::size_t max) override {
    // A max of 0 reads everything. Pulling first whenever fewer than max bytes are buffered lets
    // one read also take bytes the kernel already holds.
    if (max == 0 || port_.bytesAvailable() < static_cast<qint64>(max)) pull();
    if (!port_.isOpen()) return {};
    QByteArray b = max ? port_.read(static_cast<qint64>(max)) : port_.readAll();
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }

  void clear_input() override {
    if (!port_.isOpen()) return;
    // Bytes held by the kernel are pulled into Qt first, so that readAll discards them as well.
    pull();
    port_.readAll();
    port_.clear(QSerialPort::Input);
  }

  bool set_rts(bool on) override {
    // A simulator port's lines go through the side channel, even while the port is closed.
    if (side_) return side_->send("RTS", on);
    return port_.isOpen() && port_.setRequestToSend(on);
  }
  bool set_dtr(bool on) override {
    if (side_) return side_->send("DTR", on);
    return port_.isOpen() && port_.setDataTerminalReady(on);
  }
  bool set_flow_control(bool rts_cts) override {
    if (side_) return true;  // a pseudo-terminal has no hardware handshake
    return port_.setFlowControl(rts_cts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
  }

  bool apply(const LineSettings& s) override {
    // Each setter runs even after an earlier one fails, and ok is true only when all four succeed.
    // Any other parity letter means none, and stop bits other than 2 or 1.5 mean one.
    bool ok = port_.setBaudRate(s.baud);
    QSerialPort::Parity p = QSerialPort::NoParity;
    switch (s.parity) {
      case 'E': p = QSerialPort::EvenParity; break;
      case 'O': p = QSerialPort::OddParity; break;
      case 'M': p = QSerialPort::MarkParity; break;
      case 'S': p = QSerialPort::SpaceParity; break;
      default: break;
    }
    ok = port_.setParity(p) && ok;
    ok = port_.setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits)) && ok;
    QSerialPort::StopBits sb = s.stop_bits == 2 ? QSerialPort::TwoStop
                               : s.stop_bits == 1.5 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop;
    ok = port_.setStopBits(sb) && ok;
    return ok;
  }

  bool is_open() const override { return port_.isOpen(); }
  void close() override {
    if (!port_.isOpen()) return;
    // The low-latency flag is restored while the handle is still valid.
    low_latency_.restore(port_.handle());
    port_.close();
  }
  bool low_latency() const override { return port_.isOpen() && low_latency_.active(); }

 private:
  // Takes bytes the descriptor holds into Qt's buffer, so a count is never behind the line.
  void pull() {
    // FIONREAD gives the count of bytes waiting in the kernel, and waitForReadyRead(0) moves them
    // into Qt's buffer without blocking. pulling_ keeps a readyRead handler that counts bytes from
    // re-entering pull.
    if (!port_.isOpen() || pulling_) return;
    int n = 0;
    if (::ioctl(port_.handle(), FIONREAD, &n) == 0 && n > 0) {
      pulling_ = true;
      port_.waitForReadyRead(0);
      pulling_ = false;
    }
  }

  void on_error(QSerialPort::SerialPortError e) {
    // Open, timeout and unsupported-call errors raise nothing. ResourceError means the device is
    // gone.
    switch (e) {
      case QSerialPort::NoError:
      case QSerialPort::TimeoutError:
      case QSerialPort::OpenError:
      case QSerialPort::DeviceNotFoundError:
      case QSerialPort::PermissionError:
      case QSerialPort::NotOpenError:
      case QSerialPort::UnsupportedOperationError:
        return;
      case QSerialPort::ResourceError:
        // The device vanished: leave a closed port.
        close();
        if (on_lost) on_lost();
        return;
      default:
        break;
    }
    // The error is cleared so that the next one is reported. A hung-up terminal is handled as
    // lost; any other error becomes an event, comEventTxFull for a write error and comEventDCB for
    // the rest.
    port_.clearError();
    if (hung_up()) {
      // A terminal whose other side went away reports plain read or write errors.
      close();
      if (on_lost) on_lost();
      return;
    }
    if (on_event) on_event(e == QSerialPort::WriteError ? comEventTxFull : comEventDCB);
  }

  bool hung_up() {
    if (!port_.isOpen()) return false;
    termios t {};
    // A tcgetattr that fails with EIO is taken as the other side hanging up.
    return ::tcgetattr(port_.handle(), &t) != 0 && errno == EIO;
  }

  std::string path_;
  QSerialPort port_;
  std::unique_ptr<LineSideChannel> side_;
  LowLatency low_latency_;
  bool pulling_ = false;
};

// The machine's serial ports as QSerialPortInfo lists them, sorted by path.
std::vector<PortInfo> qt_ports() {
  std::vector<PortInfo> out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    PortInfo p;
    p.path = info.systemLocation().toStdString();
    // The caption is the description, with the manufacturer added when the description does not
    // already contain it: "USB Serial" and "Maker" give "USB Serial Maker".
    std::string d = info.description().trimmed().toStdString();
    std::string m = info.manufacturer().trimmed().toStdString();
    std::string name = d;
    if (!m.empty() && name.find(m) == std::string::npos) name += (name.empty() ? "" : " ") + m;
    // A port without any description still exists: it is named after its device.
    if (name.empty()) name = info.portName().toStdString();
    p.description = name;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(), [](const PortInfo& a, const PortInfo& b) { return a.path < b.path; });
  return out;
}

// Stays empty until set_port_source installs a source; port_source falls back to the system source
// meanwhile.
std::shared_ptr<PortSource>& installed_source() {
  static std::shared_ptr<PortSource> s;
  return s;
}

}  // namespace

// Entries are split at ';'. Each entry is either "path=description" or a bare path that also
// serves as its caption, and empty entries and empty paths are skipped. "/dev/a=Lab;;/dev/b" gives
// (/dev/a, Lab) and (/dev/b, /dev/b). start may reach size(), so the last entry is still read.
std::vector<PortInfo> parse_extra_ports(const std::string& value) {
  std::vector<PortInfo> out;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    std::string entry = value.substr(start, end - start);
    if (!entry.empty()) {
      std::size_t eq = entry.find('=');
      PortInfo p;
      p.path = entry.substr(0, eq);
      p.description = eq == std::string::npos ? p.path : entry.substr(eq + 1);
      if (!p.path.empty()) out.push_back(p);
    }
    start = end + 1;
  }
  return out;
}

std::vector<PortLink> read_port_links(const std::string& folder) {
  std::vector<PortLink> out;
  std::error_code ec;
  // A missing folder sets ec and leaves the list empty. Only links whose resolved target is a
  // character device are kept, and the list is sorted by link path.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::error_code link_ec, node_ec;
    if (!e.is_symlink(link_ec)) continue;
    const std::string node = canonical_or_empty(e.path().string());
    if (node.empty() || !fs::is_character_file(node, node_ec)) continue;
    out.push_back(PortLink{e.path().string(), node});
  }
  std::sort(out.begin(), out.end(), [](const PortLink& a, const PortLink& b) { return a.link < b.link; });
  return out;
}

// A listed port whose resolved node has a link takes that link's path; when several links name one
// node, the first in sorted order wins. Links to unlisted nodes are appended with their file name
// as the caption, and named keeps any node from being added twice.
std::vector<PortInfo> apply_port_links(std::vector<PortInfo> ports, const std::vector<PortLink>& links) {
  std::vector<std::string> named;  // nodes that already have their name in the list
  for (PortInfo& p : ports) {
    const std::string node = canonical_or_empty(p.path);
    if (node.empty()) continue;
    auto link = std::find_if(links.begin(), links.end(), [&](const PortLink& l) { return l.node == node; });
    if (link != links.end()) p.path = link->link;
    named.push_back(node);
  }
  for (const PortLink& l : links) {
    if (std::find(named.begin(), named.end(), l.node) != named.end()) continue;
    named.push_back(l.node);
    ports.push_back(PortInfo{l.link, fs::path(l.link).filename().string()});
  }
  return ports;
}

bool same_port(const std::string& a, const std::string& b) {
  // Empty paths never match. Two paths match when their texts are equal or when both resolve to
  // the same existing file.
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  const std::string na = canonical_or_empty(a);
  return !na.empty() && na == canonical_or_empty(b);
}

std::vector<PortInfo> SystemPortSource::list() {
  // Qt's ports, renamed by the links in by_id_, are followed by the extra ports that exist. An
  // extra port is skipped when its path text is already listed.
  std::vector<PortInfo> out = apply_port_links(qt_ports(), read_port_links(by_id_));
  const char* extra = std::getenv("EXTRA_SERIAL_PORTS");
  if (extra) {
    for (const PortInfo& e : parse_extra_ports(extra)) {
      if (!path_exists(e.path)) continue;
      bool dup = std::any_of(out.begin(), out.end(), [&](const PortInfo& p) { return p.path == e.path; });
      if (!dup) out.push_back(e);
    }
  }
  return out;
}

std::unique_ptr<Endpoint> SystemPortSource::open(const std::string& path, const LineSettings& s, OpenError* error) {
  // A missing path fails before any Qt object is made: stat's errno gives the reason, and strerror
  // gives the message.
  if (!path_exists(path)) {
    const int err = errno;
    if (error) *error = OpenError{open_failure_from_errno(err), std::strerror(err)};
    return nullptr;
  }
  auto ep = std::make_unique<QtEndpoint>(path);
  if (!ep->open(s, error)) return nullptr;
  return ep;
}

PortSource& system_ports() {
  static SystemPortSource s;
  return s;
}

PortSource& port_source() {
  auto& s = installed_source();
  return s ? *s : system_ports();
}

void set_port_source(std::shared_ptr<PortSource> source) { installed_source() = std::move(source); }

std::vector<PortInfo> list_ports() { return port_source().list(); }

// Exact path matches are tried before resolved ones. An empty path, or one that matches no listed
// port, gives an empty caption.
std::optional<std::string> port_description(const std::string& path) {
  if (path.empty()) return std::string();
  const std::vector<PortInfo> ports = list_ports();
  for (const PortInfo& p : ports)
    if (p.path == path) return p.description;
  // A port stored under another of its names (its plain node, say).
  for (const PortInfo& p : ports)
    if (same_port(p.path, path)) return p.description;
  return std::string();
}

// ---- SerialControl ----

SerialControl::SerialControl() : alive_(std::make_shared<bool>(true)) {
  // The default settings text has to parse, because the result is dereferenced without a check.
  settings_ = *parse_settings(settings_text_);
}

// Clearing the flag first makes any callback already captured by the endpoint return at once.
SerialControl::~SerialControl() {
  *alive_ = false;
  if (ep_) {
    ep_->on_data = nullptr;
    ep_->on_event = nullptr;
    ep_->on_lost = nullptr;
    ep_->close();
  }
}

bool SerialControl::set_CommPort(const std::string& path) {
  if (PortOpen()) {
    last_error_ = "Port already open";
    return false;
  }
  port_ = path;
  return true;
}

std::optional<std::string> SerialControl::CommName() const { return port_description(port_); }

bool SerialControl::set_Settings(const std::string& text) {
  auto s = parse_settings(text);
  if (!s) {
    last_error_ = "Invalid property value";
    return false;
  }
  // An open port takes the new settings immediately; the result of apply is not reported.
  settings_text_ = text;
  settings_ = *s;
  if (ep_ && ep_->is_open()) ep_->apply(settings_);
  return true;
}

bool SerialControl::PortOpen() const { return ep_ && ep_->is_open(); }

// Each callback holds a weak copy of alive_ and does nothing once this object is gone. A lost
// device closes its endpoint by itself, so PortOpen turns false without raising an event.
void SerialControl::attach(Endpoint& ep) {
  std::weak_ptr<bool> alive = alive_;
  ep.on_data = [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    dispatch_receive();
  };
  ep.on_event = [this, alive](int code) {
    if (alive.expired() || !*alive.lock()) return;
    raise_event(code);
  };
  ep.on_lost = [] {};
}

bool SerialControl::set_PortOpen(bool open) {
  // An endpoint retired by an earlier close is destroyed only here, on the next call. That way a
  // close made from inside the endpoint's own notification never destroys it while its code is
  // still running.
  retired_.reset();
  if (!open) {
    if (ep_) {
      ep_->on_data = nullptr;
      ep_->on_event = nullptr;
      ep_->on_lost = nullptr;
      ep_->close();
      // The close may come from inside one of the endpoint's own notifications.
      retired_ = std::move(ep_);
    }
    return true;
  }
  if (PortOpen()) {
    last_error_ = "Port already open";
    return false;
  }
  // Drops a held endpoint that is no longer open, such as one that closed itself after its device
  // vanished.
  ep_.reset();
  if (port_.empty()) {
    last_error_ = "No port selected";
    open_error_ = OpenError{OpenFailure::NoPort, last_error_};
    return false;
  }
  OpenError err;
  ep_ = port_source().open(port_, settings_, &err);
  if (!ep_) {
    // A source that fails without a reason or a message still gives Other and a generic text.
    if (err.reason == OpenFailure::None) err.reason = OpenFailure::Other;
    if (err.message.empty()) err.message = "Port cannot be opened";
    last_error_ = err.message;
    open_error_ = err;
    return false;
  }
  open_error_ = OpenError{};
  attach(*ep_);
  // Handshaking mode 2 means RTS/CTS. The stored line states are then applied to the new endpoint,
  // and any failure there is ignored.
  ep_->set_flow_control(handshaking_ == 2);
  // A port without modem lines logs nothing here: the line state is applied where it can be.
  ep_->set_rts(rts_);
  ep_->set_dtr(dtr_);
  last_error_.clear();
  return true;
}

bool SerialControl::Output(const std::vector<std::uint8_t>& bytes) {
  if (!PortOpen()) {
    last_error_ = "Port not open";
    return false;
  }
  return ep_->write(bytes);
}

bool SerialControl::Output(const std::string& text) {
  return Output(std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool SerialControl::Drain() { return PortOpen() && ep_->drain(); }

std::vector<std::uint8_t> SerialControl::InputBytes() {
  if (!PortOpen()) return {};
  // An input_len_ of 0 reads everything waiting. taken_ counts reads so that dispatch_receive can
  // tell whether a handler consumed anything.
  std::vector<std::uint8_t> b = ep_->read(static_cast<std::size_t>(input_len_));
  taken_ += b.size();
  return b;
}

std::string SerialControl::InputText() {
  auto b = InputBytes();
  return std::string(b.begin(), b.end());
}

int SerialControl::InBufferCount() {
  if (!PortOpen()) return 0;
  return static_cast<int>(ep_->available());
}

void SerialControl::set_InBufferCount(int n) {
  // Only 0 has an effect: all input is discarded, and taken_ is bumped so that a handler which
  // clears the buffer counts as having read.
  if (n == 0 && PortOpen()) {
    ep_->clear_input();
    ++taken_;
  }
}

// The state is stored even while the port is closed, so that set_PortOpen can apply it later.
// change selects set_rts or set_dtr.
bool SerialControl::set_line(bool& state, bool on, bool (Endpoint::*change)(bool), const char* name) {
  state = on;
  if (!PortOpen()) return true;
  if (!((*ep_).*change)(on)) {
    // A port without that line (a plain pseudo-terminal) goes on without it; the program is told.
    last_error_ = std::string(name) + " line cannot be changed";
    qWarning("%s on %s", last_error_.c_str(), port_.c_str());
    return false;
  }
  return true;
}

bool SerialControl::set_RTSEnable(bool on) { return set_line(rts_, on, &Endpoint::set_rts, "RTS"); }
bool SerialControl::set_DTREnable(bool on) { return set_line(dtr_, on, &Endpoint::set_dtr, "DTR"); }

// Stored for the next open; mode 2 turns RTS/CTS on, and any other value turns it off.
bool SerialControl::set_Handshaking(int mode) {
  handshaking_ = mode;
  if (!PortOpen()) return true;
  return ep_->set_flow_control(mode == 2);
}

void SerialControl::raise_event(int code) {
  comm_event_ = code;
  if (OnComm) OnComm();
}

void SerialControl::dispatch_receive() {
  // A handler reads until nothing waits; a notification arriving inside it finds nothing new.
  if (in_dispatch_ || rthreshold_ <= 0 || !OnComm) return;
  in_dispatch_ = true;
  std::weak_ptr<bool> alive = alive_;
  while (PortOpen() && InBufferCount() >= rthreshold_) {
    const std::uint64_t before = taken_;
    comm_event_ = comEvReceive;
    OnComm();
    // The handler may destroy this object; in that case in_dispatch_ is not touched again.
    if (alive.expired() || !*alive.lock()) return;
    // A handler that does not read ends the loop; the next arrival raises the event again. Bytes
    // that turned up while it read (their arrival was swallowed here) raise it once more.
    if (!PortOpen() || taken_ == before) break;
  }
  in_dispatch_ = false;
}

}  // namespace serial
