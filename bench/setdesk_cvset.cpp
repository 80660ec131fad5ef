// setdesk's CV-set writing: the rail transport writes a set of 200 CVs into the simulated decoder
// behind a paced pseudo-terminal (38400 baud, 11 bits per byte), through the serial control and
// QSerialPort. The time of the whole set (start, 200 CVs, end) is compared with the line time of
// every byte exchanged (five out and one answer per packet), computed in the same run. The target
// is at most 1.2 times the line time.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "setdesk/setdesk_context.h"
#include "setdesk/transfer/cls_tq_schiene_soundload.h"
#include "tools/devsim/loading_device.h"
#include "tools/devsim/pty_server.h"

namespace {
std::int64_t cvset_now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  install_context(std::make_unique<SetdeskContext>());
  auto& c = setdesk::ctx();

  auto dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
  dev->decoder.set_manufacturer(13);
  dev->set_mode(devsim::UpdateDevice::Mode::Update);
  devsim::PtyServer::Options opt;
  opt.paced = true;
  opt.name = "ttyCVSET";
  devsim::PtyServer server(dev, opt);
  std::string err;
  if (!server.start(&err)) {
    std::fprintf(stderr, "setdesk_cvset: %s\n", err.c_str());
    return 1;
  }
  c.Comport = server.link_path();
  c.Lodra_Aktiv = true;

  setdesk::cls_TQ_Schiene_Soundload t;
  if (!t.Connect(nullptr)) {
    std::fprintf(stderr, "setdesk_cvset: no connection\n");
    return 1;
  }
  const int n = 200;
  const std::int64_t t0 = cvset_now_ns();
  bool ok = t.CVSetStart();
  for (int i = 0; i < n; ++i) ok = t.CVSetCV(static_cast<Integer>(i + 1), static_cast<Integer>(i % 256)) && ok;
  ok = t.CVSetEnd() && ok;
  const std::int64_t took = cvset_now_ns() - t0;
  t.Disconnect();
  server.stop();

  const std::int64_t bytes = static_cast<std::int64_t>(n + 2) * 6;
  const std::int64_t line_ns = bytes * 11 * 1000000000LL / 38400;
  const double ratio = static_cast<double>(took) / static_cast<double>(line_ns);
  const bool fast = ratio <= 1.2;
  std::printf("setdesk_cvset    %d CVs %8.3f s  line time %8.3f s  ratio %.3f  %s%s\n", n, took / 1e9, line_ns / 1e9,
              ratio, fast ? "ok" : "ABOVE 1.2", ok ? "" : "  (a packet was not acknowledged)");
  return ok && fast ? 0 : 1;
}
