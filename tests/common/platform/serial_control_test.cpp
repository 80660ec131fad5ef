/*
 * Tests the serial layer. It covers parsing of line-setting strings and of the EXTRA_SERIAL_PORTS
 * variable, and port listing: entries from that variable follow the machine's ports, and USB ports
 * appear under their links in a by-id folder. It also covers opening ports and the reasons an
 * opening fails, the low-latency driver flag, and the receive event. Pseudo-terminals stand in for
 * device nodes, and test sources installed with set_port_source replace the system's listing and
 * opening until set back to nullptr.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/port_scan.h"
#include "common/platform/serial_control.h"
#include "tests/support/test_env.h"

namespace {

// One settings string and the fields it should parse to; the numeric fields are ignored when valid
// is false.
struct SettingsCase {
  const char* text;
  bool valid;
  int baud;
  char parity;
  int data;
  double stop;
};
class Settings : public ::testing::TestWithParam<SettingsCase> {};
TEST_P(Settings, Parse) {
  auto s = serial::parse_settings(GetParam().text);
  ASSERT_EQ(s.has_value(), GetParam().valid);
  if (!s) return;
  EXPECT_EQ(s->baud, GetParam().baud);
  EXPECT_EQ(s->parity, GetParam().parity);
  EXPECT_EQ(s->data_bits, GetParam().data);
  EXPECT_EQ(s->stop_bits, GetParam().stop);
}
// Parity is upper-cased, so 'e' becomes 'E', and 1.5 stop bits are accepted. No settings come from
// three fields, an unknown parity letter, a non-numeric baud rate, 9 data bits or 3 stop bits.
INSTANTIATE_TEST_SUITE_P(Texts, Settings,
                         ::testing::Values(SettingsCase{"38400,N,8,2", true, 38400, 'N', 8, 2},
                                           SettingsCase{"38400,N,8,1", true, 38400, 'N', 8, 1},
                                           SettingsCase{"9600,e,7,1.5", true, 9600, 'E', 7, 1.5},
                                           SettingsCase{"38400,N,8", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,X,8,1", false, 0, 0, 0, 0},
                                           SettingsCase{"fast,N,8,1", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,N,9,1", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,N,8,3", false, 0, 0, 0, 0}));

TEST(ExtraPorts, EntriesArePathEqualsDescriptionSeparatedBySemicolons) {
  // The empty entry between the two semicolons is skipped. Only the first '=' splits the path from
  // the description. An entry without '=' uses its path as its description.
  auto e = serial::parse_extra_ports("/tmp/a=Korva Lodra;;/tmp/b=USB = Serial;/tmp/c");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].path, "/tmp/a");
  EXPECT_EQ(*e[0].description, "Korva Lodra");
  EXPECT_EQ(*e[1].description, "USB = Serial");
  EXPECT_EQ(*e[2].description, "/tmp/c");
}

class SystemPorts : public testenv::ContextTest {
 protected:
  // The variable belongs to the whole process, so it is removed after each test to keep it out of
  // the next.
  void TearDown() override {
    unsetenv("EXTRA_SERIAL_PORTS");
    ContextTest::TearDown();
  }
};

TEST_F(SystemPorts, ExtraPortsFollowTheMachinesPortsInTheirOrderAndOnlyWhenTheyExist) {
  std::string b = tmp() + "portB", a = tmp() + "portA", gone = tmp() + "gone";
  std::ofstream(b).put('x');
  std::ofstream(a).put('x');
  // The entry for the missing path is dropped from the list. The other two follow in the order
  // given, b before a, rather than sorted.
  setenv("EXTRA_SERIAL_PORTS", (b + "=Second;" + gone + "=Missing;" + a + "=First").c_str(), 1);
  auto ports = serial::list_ports();
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports[ports.size() - 2].path, b);
  EXPECT_EQ(ports.back().path, a);
  EXPECT_EQ(*serial::port_description(a), "First");
  // A port that is not listed has an empty description.
  EXPECT_EQ(*serial::port_description(gone), "");
  // The machine's own ports come first, sorted by path.
  for (std::size_t i = 1; i + 2 < ports.size(); ++i) EXPECT_LT(ports[i - 1].path, ports[i].path);
}

// A test's source: counts its listings and notes the thread that asked.
class CountingSource : public serial::PortSource {
 public:
  // Counts each listing and records the calling thread, so the test can see when and on which
  // thread PortScan asks.
  std::vector<serial::PortInfo> list() override {
    ++lists;
    thread = std::this_thread::get_id();
    return {{"/dev/fake0", std::string("Fake")}};
  }
  std::unique_ptr<serial::Endpoint> open(const std::string&, const serial::LineSettings&, serial::OpenError*) override {
    return nullptr;
  }
  int lists = 0;
  std::thread::id thread;
};

TEST_F(SystemPorts, ABackgroundScanGivesTheListAsListingThenDoes) {
  const std::string a = tmp() + "portA";
  std::ofstream(a).put('x');
  setenv("EXTRA_SERIAL_PORTS", (a + "=First").c_str(), 1);
  // Only the system source is installed here, so the scan's result must match a direct list_ports
  // call entry for entry.
  auto scan = serial::PortScan::start();
  const auto expected = serial::list_ports();
  const auto taken = scan.take();
  ASSERT_EQ(taken.size(), expected.size());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].path, expected[i].path);
    EXPECT_EQ(taken[i].description, expected[i].description);
  }
  EXPECT_EQ(taken.back().path, a);

  // A test's source is asked when the list is taken, on the thread that takes it; so is the
  // system's when nothing was started.
  auto source = std::make_shared<CountingSource>();
  serial::set_port_source(source);
  auto later = serial::PortScan::start();
  // Starting the scan has not asked the source yet; take asks it once, on this thread.
  EXPECT_EQ(source->lists, 0);
  ASSERT_EQ(later.take().size(), 1u);
  EXPECT_EQ(source->lists, 1);
  EXPECT_EQ(source->thread, std::this_thread::get_id());
  // A default-constructed scan also asks the installed source when taken.
  EXPECT_EQ(serial::PortScan().take()[0].path, "/dev/fake0");
  serial::set_port_source(nullptr);
}

TEST_F(SystemPorts, AClosedOrMissingPortRefusesIOWithoutCrashing) {
  serial::SerialControl c;
  // Three fields are refused, and the default 9600,N,8,1 stays in force.
  EXPECT_FALSE(c.set_Settings("38400,N,8"));
  EXPECT_EQ(c.Settings(), "9600,N,8,1");
  EXPECT_TRUE(c.set_Settings("38400,N,8,2"));
  // Writing to a port that was never opened fails, and reading gives nothing.
  EXPECT_FALSE(c.Output(std::string("WFXFT_ARM\r")));
  EXPECT_EQ(c.InBufferCount(), 0);
  EXPECT_TRUE(c.InputBytes().empty());
  c.set_CommPort(tmp() + "nothing");
  // A path that does not exist has an empty name, and opening it fails with a message.
  EXPECT_EQ(*c.CommName(), "");
  EXPECT_FALSE(c.set_PortOpen(true));
  EXPECT_FALSE(c.LastError().empty());
  EXPECT_FALSE(c.PortOpen());
  EXPECT_TRUE(c.set_RTSEnable(true));  // kept for the next opening
  EXPECT_TRUE(c.RTSEnable());
}

// A pseudo-terminal whose terminal side stands in for a serial device node; the node goes away
// when the pty is closed.
struct Pty {
  // Opens and unlocks a pseudo-terminal. node stays empty if any step fails, which the fixture's
  // SetUp treats as fatal.
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) node = ::ptsname(master);
  }
  ~Pty() { close(); }
  // Closing the master removes the node. Setting master to -1 makes a second close, such as the
  // destructor's, do nothing.
  void close() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  int master = -1;
  std::string node;
};

void link(const std::string& target, const std::string& path) { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path; }

// The entries of a list that lie in a folder (the machine's own ports are left out).
std::vector<serial::PortInfo> within(const std::vector<serial::PortInfo>& ports, const std::string& folder) {
  std::vector<serial::PortInfo> out;
  for (const auto& p : ports)
    if (p.path.rfind(folder, 0) == 0) out.push_back(p);
  return out;
}

class PortNames : public SystemPorts {
 protected:
  // Two pseudo-terminals and an empty by-id folder stand in for the system's devices and its link
  // folder.
  void SetUp() override {
    SystemPorts::SetUp();
    ASSERT_FALSE(a.node.empty());
    ASSERT_FALSE(b.node.empty());
    by_id = tmp() + "by-id/";
    ASSERT_EQ(::mkdir(by_id.c_str(), 0700), 0);
  }
  void TearDown() override {
    // Tests in this fixture may install a port source; it is removed before the base class clears
    // the variable.
    serial::set_port_source(nullptr);
    SystemPorts::TearDown();
  }
  Pty a, b;
  std::string by_id;
};

TEST_F(PortNames, UsbPortsAreListedByTheirStableLinksOnlyWhileTheirNodeExists) {
  // This pty is closed after its link is made, so the link dangles and its device must not be
  // listed.
  Pty gone;
  link(a.node, by_id + "usb-Korva_Lodra_A100-if00");
  link(b.node, by_id + "usb-Korva_Lodra_B200-if00");  // a second device of the same kind
  link(gone.node, by_id + "usb-Korva_Lodra_C300-if00");
  gone.close();
  testenv::write_file(tmp() + "plain", "");
  link(tmp() + "plain", by_id + "not-a-device");
  link(a.node, tmp() + "ttyEXTRA");
  setenv("EXTRA_SERIAL_PORTS", (tmp() + "ttyEXTRA=Extra").c_str(), 1);

  auto ports = within(serial::SystemPortSource(by_id).list(), tmp());
  // Three entries remain: the A100 and B200 links, then the extra port. The dangling link and the
  // link to a plain file are dropped.
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].path, by_id + "usb-Korva_Lodra_A100-if00");
  EXPECT_EQ(*ports[0].description, "usb-Korva_Lodra_A100-if00");
  EXPECT_EQ(ports[1].path, by_id + "usb-Korva_Lodra_B200-if00");
  // An entry of EXTRA_SERIAL_PORTS keeps its path, even where a link leads to the same node.
  EXPECT_EQ(ports[2].path, tmp() + "ttyEXTRA");
  EXPECT_EQ(*ports[2].description, "Extra");
}

TEST_F(PortNames, AListedNodeTakesItsLinkAndKeepsItsDescription) {
  link(a.node, by_id + "usb-x-if00");
  link(a.node, by_id + "usb-y-if00");
  const std::string absent = tmp() + "ttyS99";
  // A listed node with links takes a link's path, here usb-x-if00, but keeps its own description.
  // A node with no link keeps its path.
  auto ports = serial::apply_port_links({{a.node, "Korva Lodra"}, {absent, "Serial"}}, serial::read_port_links(by_id));
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].path, by_id + "usb-x-if00");
  EXPECT_EQ(*ports[0].description, "Korva Lodra");
  EXPECT_EQ(ports[1].path, absent);
}

TEST_F(PortNames, APortStoredAsItsPlainNodeStillOpensAndMatches) {
  const std::string stable = by_id + "usb-Korva_Lodra_A100-if00";
  link(a.node, stable);
  serial::set_port_source(std::make_shared<serial::SystemPortSource>(by_id));
  // same_port follows links to compare the nodes they lead to; two empty names do not count as the
  // same port.
  EXPECT_TRUE(serial::same_port(a.node, stable));
  EXPECT_FALSE(serial::same_port(a.node, b.node));
  EXPECT_FALSE(serial::same_port("", ""));
  EXPECT_EQ(*serial::port_description(a.node), "usb-Korva_Lodra_A100-if00");

  serial::SerialControl c;
  c.set_CommPort(a.node);
  ASSERT_TRUE(c.set_PortOpen(true)) << c.LastError();
  // Opened by its plain node, the port still reports the name of its stable link.
  EXPECT_EQ(*c.CommName(), "usb-Korva_Lodra_A100-if00");
  // A pseudo-terminal refuses low-latency mode: the port works without it.
  EXPECT_FALSE(c.LowLatency());
  EXPECT_TRUE(c.Output(std::string("OK\r")));
  EXPECT_TRUE(c.Drain());
  char got[3] = {};
  EXPECT_EQ(::read(a.master, got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "OK\r");
  c.set_PortOpen(false);
}

TEST_F(PortNames, APortThatDoesNotOpenSaysWhy) {
  const std::string held = tmp() + "ttyHELD", dangling = tmp() + "ttyGONE";
  link(a.node, held);
  link(tmp() + "nothing", dangling);
  serial::SerialControl first, second, missing, none;
  first.set_CommPort(held);
  ASSERT_TRUE(first.set_PortOpen(true)) << first.LastError();
  second.set_CommPort(held);
  EXPECT_FALSE(second.set_PortOpen(true));
  // A second control opening a port that is already held gets Busy.
  EXPECT_EQ(second.LastOpenError().reason, serial::OpenFailure::Busy) << second.LastError();
  missing.set_CommPort(dangling);
  EXPECT_FALSE(missing.set_PortOpen(true));
  EXPECT_EQ(missing.LastOpenError().reason, serial::OpenFailure::NotFound);
  EXPECT_FALSE(none.set_PortOpen(true));
  EXPECT_EQ(none.LastOpenError().reason, serial::OpenFailure::NoPort);
  first.set_PortOpen(false);
  // Once the first control closes the port, the second opens it, and its last reason goes back to
  // None.
  ASSERT_TRUE(second.set_PortOpen(true));
  EXPECT_EQ(second.LastOpenError().reason, serial::OpenFailure::None);
}

TEST(OpenFailures, SystemErrorsGiveTheReason) {
  using serial::OpenFailure;
  const std::pair<int, OpenFailure> cases[] = {
      {ENOENT, OpenFailure::NotFound},         {ENODEV, OpenFailure::NotFound}, {ENXIO, OpenFailure::NotFound},
      {EACCES, OpenFailure::PermissionDenied}, {EPERM, OpenFailure::PermissionDenied},
      {EBUSY, OpenFailure::Busy},              {EIO, OpenFailure::Other}};
  // Missing-device errors map to NotFound, access errors to PermissionDenied, and EBUSY to Busy;
  // anything else gives Other.
  for (const auto& [err, reason] : cases) EXPECT_EQ(serial::open_failure_from_errno(err), reason) << err;
}

// A serial driver's flags as the ioctls see them.
struct FakeDriver {
  // Static state lets the plain function io stand in for ioctl. It holds the driver's flags,
  // whether every call fails, and how many times the flags were written.
  static inline int flags = 0;
  static inline bool refuses = false;
  static inline int sets = 0;
  static int io(int, unsigned long request, void* arg) {
    auto* info = static_cast<serial_struct*>(arg);
    if (refuses) return -1;
    if (request == TIOCGSERIAL) info->flags = flags;
    if (request == TIOCSSERIAL) flags = info->flags, ++sets;
    return 0;
  }
};

// With flags 0x10 and no low-latency bit, request sets the bit and restore clears it: two writes
// in all. With the bit already set, nothing is written and the bit stays set. A driver refusing
// every call leaves the mode inactive. In every case the flags end as they began.
TEST(LowLatencyMode, SwitchedOnAtOpenAndBackAtCloseOnlyWhereTheOpenChangedIt) {
  struct Case {
    bool refuses;
    int before;
    bool active;
    int sets;  // writes of the flags by open and close together
  };
  const Case cases[] = {{false, 0x10, true, 2}, {false, 0x10 | ASYNC_LOW_LATENCY, true, 0}, {true, 0, false, 0}};
  for (const Case& k : cases) {
    FakeDriver::flags = k.before;
    FakeDriver::refuses = k.refuses;
    FakeDriver::sets = 0;
    serial::LowLatency mode;
    EXPECT_EQ(mode.request(3, FakeDriver::io), k.active);
    EXPECT_EQ(mode.active(), k.active);
    if (k.active) { EXPECT_TRUE(FakeDriver::flags & ASYNC_LOW_LATENCY); }
    mode.restore(3, FakeDriver::io);
    EXPECT_FALSE(mode.active());
    EXPECT_EQ(FakeDriver::flags, k.before);
    EXPECT_EQ(FakeDriver::sets, k.sets);
  }
}

// A port whose answer comes back while the receive handler is still busy with the one before: the
// new bytes turn up when the control asks for the count after the handler read everything, and
// their arrival notice comes while the receive event still runs.
class QuickAnswers : public serial::PortSource {
 public:
  std::vector<serial::PortInfo> list() override { return {serial::PortInfo{"/sim/quick", std::string("Quick")}}; }
  std::unique_ptr<serial::Endpoint> open(const std::string&, const serial::LineSettings&, serial::OpenError*) override {
    auto h = std::make_unique<Handle>(this);
    current = h.get();
    return h;
  }

  serial::Endpoint* current = nullptr;
  std::vector<std::uint8_t> rx;
  std::vector<std::vector<std::uint8_t>> later;

 private:
  struct Handle : serial::Endpoint {
    explicit Handle(QuickAnswers* q) : p(q) {}
    // When the current answer has been read and another is queued, the next one moves in. on_data
    // then fires from inside this call, as if bytes arrived while the handler was still running.
    std::size_t available() override {
      if (p->rx.empty() && !p->later.empty()) {
        p->rx = p->later.front();
        p->later.erase(p->later.begin());
        if (on_data) on_data();
      }
      return p->rx.size();
    }
    std::vector<std::uint8_t> read(std::size_t) override { return std::exchange(p->rx, {}); }
    bool write(const std::vector<std::uint8_t>&) override { return true; }
    bool drain() override { return true; }
    void clear_input() override { p->rx.clear(); }
    bool set_rts(bool) override { return true; }
    bool set_dtr(bool) override { return true; }
    bool set_flow_control(bool) override { return true; }
    bool apply(const serial::LineSettings&) override { return true; }
    bool is_open() const override { return true; }
    void close() override {}
    QuickAnswers* p;
  };
};

TEST(SerialReceive, BytesArrivingWhileTheHandlerReadsRaiseTheEventAgain) {
  auto port = std::make_shared<QuickAnswers>();
  serial::set_port_source(port);
  {
    serial::SerialControl c;
    c.set_CommPort("/sim/quick");
    c.set_RThreshold(1);
    ASSERT_TRUE(c.set_PortOpen(true));
    std::vector<std::string> got;
    c.OnComm = [&] { got.push_back(c.InputText()); };
    port->rx = {'O', 'K', '\r'};
    port->later = {{'O', 'K', '\r'}, {'N', 'O', '\r'}};  // the same count as the first answer, then another
    port->current->on_data();
    // One on_data call yields three events, because each answer queued while the handler read the
    // one before raises the event again.
    EXPECT_EQ(got, (std::vector<std::string>{"OK\r", "OK\r", "NO\r"}));
    // A handler that reads nothing ends the event.
    port->rx = {'X'};
    int calls = 0;
    c.OnComm = [&] { ++calls; };
    port->current->on_data();
    // The handler leaves the byte unread, and the event runs once instead of repeating.
    EXPECT_EQ(calls, 1);
  }
  serial::set_port_source(nullptr);
}

}  // namespace
