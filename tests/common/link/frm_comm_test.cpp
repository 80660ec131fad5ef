/*
 * Drives the port search window against LinkTest's simulated serial bus, checking which ports it
 * lists, how lines are marked, which port lands in the context and when the window closes.
 * RecordingDevice wraps the update device and writes each new command and RTS change, prefixed
 * with its port path, into one event list owned by the fixture, so tests can compare what
 * different ports saw and in which order. The fixture opens the window, waits out the first search
 * cycle, then reads the list, clicks rows with real mouse events and advances the tick clock, one
 * tick being 10 ms.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "common/link/windows/frm_comm.h"
#include "common/ui/text_table.h"
#include "tests/common/link/link_fixture.h"

namespace {

using devsim::DeviceKind;
using devsim::Fault;

// Notes every byte and line change it sees in one shared list, so tests can check the order of
// what several devices saw.
class RecordingDevice : public devsim::UpdateDevice {
 public:
  RecordingDevice(DeviceKind k, std::string name, std::vector<std::string>* events)
      : UpdateDevice(k), name_(std::move(name)), events_(events) {}
  void receive(const devsim::Bytes& b) override {
    // The hook is moved out and cleared before it runs, so it fires on the first non-empty receive
    // only, even if running it makes more bytes arrive.
    if (on_first_byte && !b.empty()) {
      auto f = std::move(on_first_byte);
      on_first_byte = nullptr;
      f();
    }
    UpdateDevice::receive(b);
    // After the base class has handled the bytes, a grown command count logs one event naming the
    // newest command. seen_ keeps the count already logged, so a later call with no new command
    // adds nothing.
    if (!commands().empty() && commands().size() != seen_) {
      seen_ = commands().size();
      events_->push_back(name_ + " " + commands().back());
    }
  }
  void set_rts(bool on) override {
    // The RTS change is logged before the base class applies it, so the event order follows the
    // order in which the window set the line.
    events_->push_back(name_ + (on ? " rts on" : " rts off"));
    UpdateDevice::set_rts(on);
  }
  // A test sets this to run code at the moment the device first receives data, for example to read
  // the list while the probe is under way.
  std::function<void()> on_first_byte;

 private:
  std::string name_;
  // Not owned; it points at the fixture's event list.
  std::vector<std::string>* events_;
  std::size_t seen_ = 0;
};

class CommWindow : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Fill_Strings();
    common_ctx().Sprache = 1;
  }
  void TearDown() override {
    // The window is destroyed before the base fixture's teardown runs.
    w.reset();
    LinkTest::TearDown();
  }

  std::shared_ptr<RecordingDevice> device(const std::string& path, DeviceKind k, const std::string& description,
                                          devsim::PortOptions opt = {}) {
    // The port path doubles as the device's name, so its events read like /dev/ttyUSB0 rts on.
    auto d = std::make_shared<RecordingDevice>(k, path, &events);
    bus->add(path, description, d, opt);
    return d;
  }

  void open(bool autoclose) {
    w = std::make_unique<frm_comm>();
    w->Autoclose = autoclose;
    w->show();
    opened_at = now();
  }
  // Runs the window until its first search cycle has ended.
  void first_cycle() {
    // The button shows OK only once a cycle has ended; while the cycle runs it shows Txt(477). The
    // ASSERT turns a 1000-tick timeout into a failure.
    ticks::wait_until([this] { return w->cmd_ok->text() == "OK"; }, 1000);
    ASSERT_EQ(w->cmd_ok->text().toStdString(), "OK");
  }
  // The milliseconds are turned into 10 ms ticks, so run_ms(1100) runs 110 ticks.
  void run_ms(int ms) { ticks::wait_ticks(ms / 10); }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < w->List1->count(); ++i) out.push_back(w->List1->item(i)->text().toStdString());
    return out;
  }
  std::string selected() const {
    auto* item = w->List1->currentItem();
    // Empty when no row is current or the current row is not selected.
    return item && item->isSelected() ? item->text().toStdString() : "";
  }
  void click(int row) {
    QListWidget* l = w->List1;
    QPoint p = l->visualItemRect(l->item(row)).center();
    QPointF gp = l->viewport()->mapToGlobal(QPointF(p));
    // A press and a release at the row's centre are sent to the viewport, so the list receives
    // them as a user click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), gp, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), gp, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &press);
    QApplication::sendEvent(l->viewport(), &release);
  }
  // The line of a port that is present but carries no device mark.
  std::string present(const std::string& p) const { return p + " - " + Txt(470); }

  std::unique_ptr<frm_comm> w;
  std::vector<std::string> events;
  std::int64_t opened_at = 0;
};

TEST_F(CommWindow, NoPortWithAutocloseClosesAfterTheFirstCycleAndKeepsComport) {
  common_ctx().Comport = "/dev/ttyUSB9";
  open(true);
  EXPECT_EQ(w->windowTitle().toStdString(), Txt(61));
  EXPECT_EQ(w->cmd_ok->text().toStdString(), Txt(477));
  EXPECT_EQ(w->cmd_ok->objectName(), "cmd_ok");
  EXPECT_EQ(w->List1->objectName(), "List1");
  // With no ports, autoclose shuts the window exactly 100 ms after it opened, and the stored
  // Comport is left as it was.
  ticks::wait_until([this] { return !w->isVisible(); }, 100);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(now() - opened_at, 100);
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB9");
  EXPECT_TRUE(lines().empty());
}

TEST_F(CommWindow, TwoNewerDevicesAreBothMarkedAndTheLaterOneIsChosen) {
  auto a = device("/dev/ttyACM0", DeviceKind::Lodra, "USB Serial Port");
  auto b = device("/dev/ttyACM1", DeviceKind::Palo3, "USB Serial Port");
  open(false);
  first_cycle();
  // Both ports are marked from their replies. The later one becomes Comport and Lodra_Comport and
  // is the selected row.
  EXPECT_EQ(lines(), (std::vector<std::string>{"/dev/ttyACM0 - Lodra/Palo3", "/dev/ttyACM1 - Lodra/Palo3"}));
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyACM1");
  EXPECT_EQ(common_ctx().Lodra_Comport, "/dev/ttyACM1");
  EXPECT_TRUE(common_ctx().Lodra_Aktiv);
  EXPECT_EQ(selected(), "/dev/ttyACM1 - Lodra/Palo3");
  // Both stay in update mode; the older-device pulse does not run.
  EXPECT_EQ(a->mode(), devsim::UpdateDevice::Mode::Update);
  EXPECT_EQ(b->mode(), devsim::UpdateDevice::Mode::Update);
  // No rts on event for the first port confirms the pulse was skipped. Its command list is an
  // empty command followed by WFXFT_ARM.
  EXPECT_EQ(std::count(events.begin(), events.end(), "/dev/ttyACM0 rts on"), 0);
  EXPECT_EQ(a->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
}

TEST_F(CommWindow, NoDeviceMakesTheFirstPresentPortTheChoice) {
  common_ctx().Comport = "/dev/ttyUSB9";
  // A status byte of 0x00 keeps this device from being marked, and the second port has no device
  // at all. Both lines stay unmarked, and the first present port replaces the stored Comport.
  device("/dev/ttyS4", DeviceKind::Updra, "USB Serial Port")->status_byte = 0x00;
  bus->add("/dev/ttyS5", "Prolific USB-Serial");
  open(false);
  first_cycle();
  EXPECT_EQ(lines(), (std::vector<std::string>{present("/dev/ttyS4"), present("/dev/ttyS5")}));
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyS4");
  EXPECT_FALSE(common_ctx().Lodra_Aktiv);
  EXPECT_EQ(selected(), present("/dev/ttyS4"));
}

TEST_F(CommWindow, BluetoothPortsAreNeverListedOrProbed) {
  bus->add("/dev/rfcomm0", "Standard Serial over BlueTooth link");
  device("/dev/ttyUSB0", DeviceKind::Lodra, "USB Serial Port");
  open(false);
  first_cycle();
  EXPECT_EQ(lines(), std::vector<std::string>{"/dev/ttyUSB0 - Lodra/Palo3"});
  // The Bluetooth port is also never opened, not only left out of the list.
  EXPECT_EQ(bus->opens("/dev/rfcomm0"), 0);
}

TEST_F(CommWindow, AMakerNameMarksThePortBeforeAnyProbeAndItIsStillProbed) {
  bus->add("/dev/ttyS0", "Serial");
  auto k = device("/dev/ttyUSB2", DeviceKind::Lodra, "korva Lodra (USB)");
  std::string line_at_probe;
  // Reading row 1 when the device gets its first byte shows that the mark came from the
  // description alone, before any reply.
  k->on_first_byte = [&] { line_at_probe = w->List1->item(1)->text().toStdString(); };
  open(false);
  first_cycle();
  EXPECT_EQ(line_at_probe, "/dev/ttyUSB2 - Lodra/Palo3");
  EXPECT_EQ(k->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
  EXPECT_EQ(bus->opens("/dev/ttyS0"), 1);  // asked once; the answer of the other port ends the search
}

// One probe scenario: the device kind on ttyUSB0, the faults that shape its reply, the status byte
// it answers with, and the mark its line must get.
struct ProbeCase {
  const char* name;
  DeviceKind kind;
  std::vector<Fault> faults;
  int status;
  std::string mark;  // "" present only, else " - Lodra/Palo3" or " - Updra"
};

class ProbeReplies : public CommWindow, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeReplies, MarkThePortByTheReply) {
  const ProbeCase& c = GetParam();
  auto d = device("/dev/ttyUSB0", c.kind, "USB Serial Port");
  for (const Fault& f : c.faults) d->add_fault(f);
  d->status_byte = static_cast<std::uint8_t>(c.status);
  bus->add("/dev/ttyUSB1", "USB Serial Port");
  open(false);
  first_cycle();
  // An empty mark expects the plain present line; otherwise it expects the path followed by the
  // mark.
  std::string expect = c.mark.empty() ? present("/dev/ttyUSB0") : "/dev/ttyUSB0" + c.mark;
  EXPECT_EQ(lines().at(0), expect);
  EXPECT_EQ(common_ctx().Lodra_Aktiv, c.mark == " - Lodra/Palo3");
  EXPECT_EQ(common_ctx().Updra_Found, c.mark == " - Updra");
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB0");  // found, or the first present port
}

// The text reply passes as OK or ok followed by a carriage return. It fails without the carriage
// return, with other text, or when it comes later than 200 ms. Status bytes 0x40 and 0x7E pass,
// while 0x41, 0x3E and a status later than 100 ms fail. Each instance is named after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeReplies,
    ::testing::Values(
        ProbeCase{"ok_cr", DeviceKind::Lodra, {}, 0x40, " - Lodra/Palo3"},
        ProbeCase{"lower_ok_cr", DeviceKind::Lodra, {Fault::replace("text", {'o', 'k', '\r'})}, 0x40, " - Lodra/Palo3"},
        ProbeCase{"ok_without_cr", DeviceKind::Lodra, {Fault::replace("text", {'O', 'K'})}, 0x40, ""},
        ProbeCase{"other_text", DeviceKind::Lodra, {Fault::replace("text", {'E', 'R', 'R', '\r'})}, 0x40, ""},
        ProbeCase{"ok_after_200_ms", DeviceKind::Lodra, {Fault::late("text", 201)}, 0x40, ""},
        ProbeCase{"status_40", DeviceKind::Updra, {}, 0x40, " - Updra"},
        ProbeCase{"status_7e", DeviceKind::Updra, {}, 0x7E, " - Updra"},
        ProbeCase{"status_41", DeviceKind::Updra, {}, 0x41, ""},
        ProbeCase{"status_3e", DeviceKind::Updra, {}, 0x3E, ""},
        ProbeCase{"status_after_100_ms", DeviceKind::Updra, {Fault::late("status", 101)}, 0x40, ""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CommWindow, ClickingAnUnmarkedPortSwitchesTheNewerDeviceBackBeforeTheProbe) {
  auto lodra = device("/dev/ttyUSB0", DeviceKind::Lodra, "USB Serial Port");
  auto updra = device("/dev/ttyUSB1", DeviceKind::Updra, "USB Serial Port");
  open(false);
  first_cycle();
  ASSERT_TRUE(common_ctx().Lodra_Aktiv);
  // Events are cleared so that only what the click caused is compared.
  events.clear();
  click(1);
  EXPECT_FALSE(common_ctx().Lodra_Aktiv);
  EXPECT_EQ(lodra->mode(), devsim::UpdateDevice::Mode::Idle);
  // The first port must get OWNJK_LYC and drop to Idle before RTS rises on the clicked port; this
  // is checked by position in the event list.
  auto off = std::find(events.begin(), events.end(), "/dev/ttyUSB0 OWNJK_LYC");
  auto probe = std::find(events.begin(), events.end(), "/dev/ttyUSB1 rts on");
  ASSERT_NE(off, events.end());
  ASSERT_NE(probe, events.end());
  EXPECT_LT(off - events.begin(), probe - events.begin());
  EXPECT_EQ(lines().at(1), "/dev/ttyUSB1 - Updra");
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB1");
  EXPECT_TRUE(common_ctx().Updra_Found);
}

TEST_F(CommWindow, ClickingAMarkedPortOnlyStoresIt) {
  device("/dev/ttyUSB0", DeviceKind::Lodra, "Korva Lodra");
  device("/dev/ttyUSB1", DeviceKind::Palo3, "Korva Palo3");
  open(false);
  first_cycle();
  // The open count is taken after the search, so any extra open caused by the click would show.
  // on_port_chosen must fire exactly once.
  int opens = bus->opens("/dev/ttyUSB0"), chosen = 0;
  w->search().on_port_chosen = [&chosen] { ++chosen; };
  click(0);
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB0");
  EXPECT_EQ(chosen, 1);  // the program hears that the user chose
  EXPECT_EQ(bus->opens("/dev/ttyUSB0"), opens);
  EXPECT_TRUE(common_ctx().Lodra_Aktiv);
}

TEST_F(CommWindow, ASilentClickedPortIsStoredAndAnAnsweringOneLosesItsMark) {
  bus->add("/dev/ttyUSB0", "USB Serial Port");
  auto d = device("/dev/ttyUSB1", DeviceKind::Updra, "USB Serial Port");
  open(false);
  first_cycle();
  ASSERT_EQ(lines().at(1), "/dev/ttyUSB1 - Updra");
  click(0);
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB0");
  EXPECT_FALSE(common_ctx().Updra_Found);
  // With status 0x41, the probe on the second click gets an answer that does not mark the port, so
  // its line falls back to present.
  d->status_byte = 0x41;  // answers, but not as the older device
  click(1);
  EXPECT_EQ(lines().at(1), present("/dev/ttyUSB1"));
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB1");
}

TEST_F(CommWindow, AClickDuringTheProbeOfAClickedPortIsIgnored) {
  bus->add("/dev/ttyUSB0", "USB Serial Port");
  bus->add("/dev/ttyUSB1", "USB Serial Port");
  bus->add("/dev/ttyUSB2", "USB Serial Port");
  open(false);
  first_cycle();
  int opens0 = bus->opens("/dev/ttyUSB0"), opens2 = bus->opens("/dev/ttyUSB2"), chosen = 0;
  w->search().on_port_chosen = [&chosen] { ++chosen; };
  // click(0) returns only after its probe, as the open count shows. The click on row 2, scheduled
  // for 150 ms, therefore lands during that probe and must open nothing and choose nothing.
  ticks::single_shot(150, [this] { click(2); });
  click(0);
  EXPECT_EQ(bus->opens("/dev/ttyUSB0"), opens0 + 1);
  EXPECT_EQ(bus->opens("/dev/ttyUSB2"), opens2);
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB0");
  EXPECT_EQ(chosen, 1);
}

TEST_F(CommWindow, OkDuringACycleClosesTheWindowWhenTheCycleEnds) {
  bus->add("/dev/ttyUSB0", "USB Serial Port");
  open(false);
  std::int64_t clicked_at = -1;
  bool visible_after_click = false;
  // OK is pressed 200 ms in, while the first cycle is still running. The window must still be
  // visible right after the click and close only later.
  ticks::single_shot(200, [&] {
    clicked_at = now();
    w->cmd_ok->click();
    visible_after_click = w->isVisible();
  });
  ticks::wait_until([this] { return !w->isVisible(); }, 500);
  EXPECT_TRUE(visible_after_click);
  EXPECT_FALSE(w->isVisible());
  EXPECT_GT(now(), clicked_at);
  EXPECT_EQ(w->cmd_ok->text().toStdString(), "OK");  // the cycle ran to its end
}

TEST_F(CommWindow, TheCloseBoxIsRefusedDuringACycleAndClosesItAfterwards) {
  bus->add("/dev/ttyUSB0", "USB Serial Port");
  open(false);
  bool closed = true;
  // close() returns false while the cycle runs; the window then closes by itself when the cycle
  // ends.
  ticks::single_shot(200, [&] { closed = w->close(); });
  ticks::wait_until([this] { return !w->isVisible(); }, 500);
  EXPECT_FALSE(closed);
  EXPECT_FALSE(w->isVisible());
  // Between cycles OK closes at once.
  open(false);
  first_cycle();
  w->cmd_ok->click();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(CommWindow, APortPluggedInIsSearchedWithinASecondAndAGonePortLosesItsLine) {
  bus->add("/dev/ttyUSB0", "USB Serial Port");
  open(false);
  first_cycle();
  ASSERT_EQ(lines().size(), 1u);
  device("/dev/ttyUSB1", DeviceKind::Lodra, "USB Serial Port");
  std::int64_t plugged = now(), listed = -1;
  // The window's own view hook is kept and called first. The wrapper records the time at which the
  // second line first appears.
  auto show = w->search().on_view_change;
  w->search().on_view_change = [&, show] {
    show();
    if (listed < 0 && lines().size() == 2) listed = now();
  };
  ticks::wait_until([this] { return lines().size() == 2 && lines()[1].find("Lodra") != std::string::npos; }, 300);
  EXPECT_GE(listed, plugged);
  EXPECT_LE(listed - plugged, 1000);  // the next cycle's scan lists it and starts the search
  EXPECT_EQ(lines().at(1), "/dev/ttyUSB1 - Lodra/Palo3");
  // After the removal, 1100 ms (110 ticks) covers the next scan, which drops the line of the port
  // that is gone.
  bus->remove("/dev/ttyUSB0");
  run_ms(1100);
  EXPECT_EQ(lines(), std::vector<std::string>{"/dev/ttyUSB1 - Lodra/Palo3"});
}

TEST_F(CommWindow, APortWhoseNameCannotBeReadCountsAsAbsentAndTheScanGoesOn) {
  devsim::PortOptions unreadable;
  unreadable.unreadable_name = true;
  // An unreadable name makes the port count as absent: it gets no line and is never opened.
  bus->add("/dev/ttyUSB0", "USB Serial Port", nullptr, unreadable);
  device("/dev/ttyUSB1", DeviceKind::Lodra, "USB Serial Port");
  open(false);
  first_cycle();
  EXPECT_EQ(lines(), std::vector<std::string>{"/dev/ttyUSB1 - Lodra/Palo3"});
  EXPECT_EQ(bus->opens("/dev/ttyUSB0"), 0);
}

TEST_F(CommWindow, AtMost32PortsAreListed) {
  // Ports ttyX100 to ttyX139 all carry a maker description. Only the first 32, ttyX100 to ttyX131,
  // are listed, and ttyX132 is never opened.
  for (int i = 0; i < 40; ++i) bus->add("/dev/ttyX" + std::to_string(100 + i), "Korva Lodra");
  open(false);
  first_cycle();
  ASSERT_EQ(lines().size(), 32u);
  EXPECT_EQ(lines().back(), "/dev/ttyX131 - Lodra/Palo3");
  EXPECT_EQ(bus->opens("/dev/ttyX132"), 0);
}

TEST_F(CommWindow, APortThatCannotBeOpenedIsSilent) {
  devsim::PortOptions closed;
  closed.cannot_open = true;
  // The port holds a device but cannot be opened, so it is listed as present only. The Updra port
  // on ttyUSB1 becomes Comport.
  bus->add("/dev/ttyUSB0", "USB Serial Port", std::make_shared<devsim::UpdateDevice>(DeviceKind::Lodra), closed);
  device("/dev/ttyUSB1", DeviceKind::Updra, "USB Serial Port");
  open(false);
  first_cycle();
  EXPECT_EQ(lines(), (std::vector<std::string>{present("/dev/ttyUSB0"), "/dev/ttyUSB1 - Updra"}));
  EXPECT_EQ(common_ctx().Comport, "/dev/ttyUSB1");
}

}  // namespace
