#include "tools/devsim/pty_server.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

namespace {
std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

PtyServer::PtyServer(std::shared_ptr<DeviceModel> device, Options options)
    : device_(std::move(device)), opt_(std::move(options)) {}

PtyServer::~PtyServer() { stop(); }

std::int64_t PtyServer::byte_ns() const {
  return static_cast<std::int64_t>(1e9 * opt_.bits_per_byte / opt_.baud);
}

std::string PtyServer::extra_ports_entry() const { return link_path_ + "=" + opt_.description; }

std::string PtyServer::extra_ports_line() const {
  // Double quotes keep blanks and semicolons; these four would still be read by the shell.
  std::string quoted;
  for (char ch : extra_ports_entry()) {
    if (ch == '"' || ch == '\\' || ch == '$' || ch == '`') quoted += '\\';
    quoted += ch;
  }
  return "EXTRA_SERIAL_PORTS=\"" + quoted + "\"";
}

namespace {
// A simulator that runs answers on its line socket; a socket file left by one that ended does not.
bool line_socket_served(const std::string& path) {
  sockaddr_un addr {};
  if (path.size() >= sizeof(addr.sun_path)) return false;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  bool served = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return served;
}

// A folder that exists (made when missing) and belongs to this user alone.
bool own_folder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 0077) == 0;
}
}  // namespace

std::string default_link_path(const std::string& device, const std::string& kind, std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? std::string(runtime) + "/devsim"
                                                 : "/tmp/devsim-" + std::to_string(::getuid());
  if (!own_folder(folder)) {
    if (error) *error = "the folder " + folder + " cannot be made, or belongs to someone else; pass --link";
    return {};
  }
  return folder + "/" + device + "-" + kind;
}

bool PtyServer::start(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    stop();
    return false;
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("grantpt");
  const char* name = ::ptsname(master_);
  if (!name) return fail("ptsname");
  pty_path_ = name;
  // The simulator keeps the terminal side open itself, so the pty lives on while the host closes
  // and opens its port; raw, so nothing is echoed or translated before the host sets it up.
  slave_ = ::open(pty_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return fail("open " + pty_path_);
  termios t {};
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B38400);
    ::cfsetospeed(&t, B38400);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::string link = opt_.link;
  if (link.empty()) {
    std::string dir = opt_.dir;
    if (dir.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/devsim-XXXXXX";
      std::vector<char> buf(templ.begin(), templ.end());
      buf.push_back('\0');
      if (!::mkdtemp(buf.data())) return fail("mkdtemp");
      dir = own_dir_ = buf.data();
    }
    link = dir + "/" + opt_.name;
  }
  // The link of a simulator that still runs, or a file that is no link, stays as it is.
  struct stat st {};
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      return fail(link + " is not a link and is left alone");
    }
    if (line_socket_served(link + ".ctl")) {
      errno = EADDRINUSE;
      return fail(link + " belongs to a simulator that is running");
    }
  }
  link_path_ = link;
  ctl_path_ = link_path_ + ".ctl";
  ::unlink(link_path_.c_str());
  if (::symlink(pty_path_.c_str(), link_path_.c_str()) != 0) return fail("symlink " + link_path_);

  ctl_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (ctl_ < 0) return fail("socket");
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (ctl_path_.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("line socket");
  }
  std::memcpy(addr.sun_path, ctl_path_.c_str(), ctl_path_.size());
  ::unlink(ctl_path_.c_str());
  if (::bind(ctl_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return fail("bind " + ctl_path_);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) return fail("eventfd");

  device_->attach([this](Bytes b, int delay) { send(std::move(b), delay); }, [this] { vanish(); });
  running_ = true;
  thread_ = std::thread([this] { run(); });
  return true;
}

void PtyServer::wake() {
  if (wake_ >= 0) {
    std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof(one));
  }
}

void PtyServer::send(Bytes bytes, int delay_ms) {
  {
    std::lock_guard<std::mutex> lock(tx_mutex_);
    std::int64_t due = now_ns() + std::int64_t(delay_ms) * 1000000;
    for (auto b : bytes) tx_.push_back(Out{due, b});
  }
  wake();
}

void PtyServer::vanish() {
  // The serving thread closes the pty (see run()); the link goes at once.
  if (gone_.exchange(true)) return;
  ::unlink(link_path_.c_str());
  ::unlink(ctl_path_.c_str());
  wake();
}

void PtyServer::stop() {
  if (running_.exchange(false)) {
    wake();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }
  if (device_) {
    std::lock_guard<std::recursive_mutex> lock(device_->mutex());
    device_->detach();
  }
  if (master_ >= 0) ::close(master_), master_ = -1;
  if (slave_ >= 0) ::close(slave_), slave_ = -1;
  if (ctl_ >= 0) ::close(ctl_), ctl_ = -1;
  if (wake_ >= 0) ::close(wake_), wake_ = -1;
  if (!link_path_.empty()) ::unlink(link_path_.c_str());
  if (!ctl_path_.empty()) ::unlink(ctl_path_.c_str());
  if (!own_dir_.empty()) ::rmdir(own_dir_.c_str()), own_dir_.clear();
}

namespace {
// Paced waits shorter than this spin instead of sleeping.
constexpr std::int64_t kSpinNs = 2000000;
}  // namespace

void PtyServer::run() {
  const std::int64_t bt = opt_.paced ? byte_ns() : 0;
  std::vector<std::uint8_t> buf(4096);
  while (running_) {
    if (gone_ && master_ >= 0) {
      // Closing both sides of the pty makes the host's port fail as an unplugged device does.
      ::close(master_), master_ = -1;
      if (slave_ >= 0) ::close(slave_), slave_ = -1;
    }
    std::int64_t now = now_ns();
    std::int64_t next_wake = now + 100000000;  // at most 100 ms asleep

    // To the host: every byte whose time has come (paced: one byte time after the previous).
    if (!gone_) {
      std::vector<std::uint8_t> out;
      {
        std::lock_guard<std::mutex> lock(tx_mutex_);
        while (!tx_.empty()) {
          const Out& o = tx_.front();
          std::int64_t done = (bt ? std::max(line_out_free_, o.due_ns) + bt : o.due_ns);
          if (done > now) {
            next_wake = std::min(next_wake, done);
            break;
          }
          if (bt) line_out_free_ = done;
          out.push_back(o.byte);
          tx_.pop_front();
        }
      }
      std::size_t off = 0;
      while (off < out.size() && master_ >= 0) {
        ssize_t n = ::write(master_, out.data() + off, out.size() - off);
        if (n > 0) off += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN) {
          pollfd pf{master_, POLLOUT, 0};
          ::poll(&pf, 1, 10);
        } else break;
      }
      if (!out.empty()) last_tx_ns_ = now_ns();
    }

    // From the host: paced, only the bytes the line could have carried by now.
    bool host_waiting = false;
    if (!gone_ && master_ >= 0) {
      pollfd pf{master_, POLLIN, 0};
      host_waiting = ::poll(&pf, 1, 0) > 0 && (pf.revents & POLLIN);
    }
    if (host_waiting) {
      std::size_t room = buf.size();
      if (bt) {
        // After an idle line the first byte starts now and is taken when it has crossed the line.
        if (!line_in_busy_) {
          line_in_free_ = now;
          line_in_busy_ = true;
        }
        std::int64_t can = (now - line_in_free_) / bt;
        room = static_cast<std::size_t>(std::min<std::int64_t>(can, static_cast<std::int64_t>(buf.size())));
      }
      if (room > 0) {
        ssize_t n = ::read(master_, buf.data(), room);
        if (n > 0) {
          if (bt) line_in_free_ += n * bt;
          Bytes got(buf.begin(), buf.begin() + n);
          rx_count_ += static_cast<std::uint64_t>(n);
          last_rx_ns_ = now_ns();
          std::lock_guard<std::recursive_mutex> lock(device_->mutex());
          device_->receive(got);
        }
        continue;
      }
      next_wake = std::min(next_wake, line_in_free_ + bt);
    } else {
      line_in_busy_ = false;
    }

    // Modem lines from the side channel.
    char msg[64];
    ssize_t m;
    while (ctl_ >= 0 && (m = ::recv(ctl_, msg, sizeof(msg) - 1, 0)) > 0) {
      msg[m] = '\0';
      std::string s(msg);
      bool on = s.size() > 4 && s[4] == '1';
      std::lock_guard<std::recursive_mutex> lock(device_->mutex());
      if (s.rfind("RTS", 0) == 0) device_->set_rts(on);
      else if (s.rfind("DTR", 0) == 0) device_->set_dtr(on);
    }

    std::vector<pollfd> fds;
    fds.push_back({wake_, POLLIN, 0});
    if (ctl_ >= 0) fds.push_back({ctl_, POLLIN, 0});
    if (!gone_ && master_ >= 0 && !host_waiting) fds.push_back({master_, POLLIN, 0});
    std::int64_t wait_ns = std::max<std::int64_t>(0, next_wake - now_ns());
    if (bt && wait_ns < kSpinNs) {
      // A paced byte is due within a few byte times: spin, so that it leaves within microseconds
      // of its time instead of whenever the sleep ends.
      timespec zero{0, 0};
      while (now_ns() < next_wake && ::ppoll(fds.data(), fds.size(), &zero, nullptr) == 0) {
      }
    } else {
      timespec ts{static_cast<time_t>(wait_ns / 1000000000), static_cast<long>(wait_ns % 1000000000)};
      ::ppoll(fds.data(), fds.size(), &ts, nullptr);
    }
    std::uint64_t v;
    while (::read(wake_, &v, sizeof(v)) > 0) {
    }
  }
}

}  // namespace devsim
