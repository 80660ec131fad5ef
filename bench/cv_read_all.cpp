// Reading all CVs of a decoder with 1024 CVs over the rails, through the simulator paced at the
// line rate on a pseudo-terminal: the CV window's Read_All_CVs (every log line written) against a
// minimal client that makes the same request/answer exchanges through the same paced terminal,
// measured in the same run. The target is at most 1.15 times the minimal client's time.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "common/cv/mod_decodertypen.h"
#include "common/link/cv_download.h"
#include "common/link/log_list.h"
#include "common/platform/context.h"
#include "tools/devsim/cv_device.h"
#include "tools/devsim/pty_server.h"

namespace {

std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The minimal client: raw terminal, one write per request, one blocking read per answer byte.
struct Minimal {
  int fd = -1;
  bool open_port(const std::string& path) {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B38400);
    t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
  }
  void put(const std::vector<std::uint8_t>& b) { (void)!::write(fd, b.data(), b.size()); }
  std::uint8_t get() {
    std::uint8_t b = 0;
    (void)!::read(fd, &b, 1);
    return b;
  }
  int read_cv(long address) {
    int v = 0;
    put({0x01, static_cast<std::uint8_t>(address / 256), static_cast<std::uint8_t>(address % 256)});
    for (int bit = 0; bit < 8; ++bit) {
      if (bit > 0) put({0xFF});
      if (get() == 0x1C) v |= 1 << bit;
    }
    return v;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto dev = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  const int kType = 160;  // line TQ with 1024 CVs: no page writes
  dev->decoder.type_id = kType;
  for (int n = 1; n <= 1024; ++n)
    if (n != 8) dev->decoder.cv[n - 1] = static_cast<std::uint8_t>((n * 13 + 5) % 256);
  dev->decoder.cv[30] = 0;  // the plain page: CV 257 to 512 are the decoder's own
  dev->decoder.cv[31] = 1;
  devsim::PtyServer::Options opt;
  opt.paced = true;
  opt.name = "ttyCVREAD";
  devsim::PtyServer server(dev, opt);
  std::string err;
  if (!server.start(&err)) {
    std::fprintf(stderr, "cv_read_all: %s\n", err.c_str());
    return 1;
  }

  // Minimal client.
  Minimal m;
  if (!m.open_port(server.pty_path())) {
    std::fprintf(stderr, "cv_read_all: cannot open %s\n", server.pty_path().c_str());
    return 1;
  }
  m.put({'W', 'F', 'X', 'F', 'T', '_', 'A', 'R', 'M', '\r'});
  for (int i = 0; i < 3; ++i) m.get();  // "OK" + CR
  std::int64_t t0 = now_ns();
  int wrong = 0;
  const long minimal_cvs = std::getenv("CV_READ_ALL_PROGRAM_ONLY") ? 0 : 1024;
  for (long a = 0; a < minimal_cvs; ++a) {
    int v1 = m.read_cv(a), v2 = m.read_cv(a);
    if (v1 != v2 || v1 != dev->decoder.cv[a]) ++wrong;
  }
  std::int64_t minimal_ns = now_ns() - t0;
  m.put({'R', 'E', 'S', 'E', 'T', '\r'});
  ::close(m.fd);
  if (wrong) std::fprintf(stderr, "cv_read_all: minimal client read %d CVs wrongly\n", wrong);

  // The program.
  auto& c = common_ctx();
  c.SUSI_Aktiv = false;
  c.Comport = server.link_path();
  devlink::CvDownload link;
  auto table = std::make_shared<devlink::Memory_CV_Table>();
  table->add(1, 1024, [](Long) { return 0; });
  link.Project = table;
  link.Connect_Decoder();
  if (!link.Verbunden) {
    std::fprintf(stderr, "cv_read_all: not connected\n");
    return 1;
  }
  DecoderTypeInfo(kType);
  devlink::link_log().clear();
  t0 = now_ns();
  link.Read_All_CVs();
  std::int64_t program_ns = now_ns() - t0;
  std::size_t lines = devlink::link_log().size();
  link.Send_Reset();
  int wrong_program = 0;
  for (int n = 1; n <= 1024; ++n)
    if (n != 7 && n != 8 && n != 65 && (n < 250 || n > 253) && table->value(n) != dev->decoder.cv[n - 1])
      ++wrong_program;

  const double line_s = static_cast<double>(1024 * 36) * 11 / 38400;
  const double ratio = static_cast<double>(program_ns) / static_cast<double>(minimal_ns);
  std::printf("cv_read_all: line time of the bytes %.3f s (%u bytes both ways)\n", line_s, 1024 * 36);
  std::printf("cv_read_all: minimal client %.3f s\n", minimal_ns / 1e9);
  std::printf("cv_read_all: Read_All_CVs  %.3f s, %zu log lines\n", program_ns / 1e9, lines);
  bool ok = ratio <= 1.15 && !link.Fehler && wrong_program == 0 && wrong == 0;
  std::printf("cv_read_all: ratio %.4f (target at most 1.15)  %s\n", ratio, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
