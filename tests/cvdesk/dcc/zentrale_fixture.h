#pragma once
// Ground of the command-station window tests: a fresh cvdesk context on the virtual clock, the
// simulated DCC interface on an in-process port that the settings name, and test cabs made through
// the cab hook (the real cab window belongs to another part of the program).

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "common/dcc/dcc_station.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/fahrpult.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"
#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/inprocess.h"

namespace testdcc {

// A cab window as the command-station window keeps it; it leaves Fahrpulte when it closes.
class Test_Cab : public Fahrpult {
 public:
  Test_Cab(frm_zentrale* z, Integer index, Integer adresse) : zentrale(z), index(index), adresse(adresse) {
    setObjectName("frm_Fahrpult");
    setAttribute(Qt::WA_DeleteOnClose);
  }
  Integer Akt_Lokadresse() const override { return adresse; }
  Integer Speed() const override { return speed; }
  void RC_POM_CV(Integer v) override { rc.push_back("RC_POM_CV " + std::to_string(v)); }
  void RC_Speed(Integer) override {}
  void RC_Stat(Integer) override {}
  void RC_Alarm(Integer) override {}
  void RC_Temp(Integer) override {}
  void RC_Richtungsbyte(Integer) override {}
  void RC_Spannung(Integer) override {}

  QPointer<frm_zentrale> zentrale;
  Integer index;
  Integer adresse;
  Integer speed = 0;
  std::vector<std::string> rc;

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    if (zentrale) zentrale->Close_Cab(this);
  }
};

}  // namespace testdcc

class ZentraleTest : public testenv::ContextTest {
 protected:
  static constexpr const char* kPort = "/dev/ttyDCC";

  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
    Fill_Strings();
    clock = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    dev = std::make_shared<devsim::DccInterface>("lodra");
    dev->answer_delay_ms = 1;
    bus->add(kPort, "Korva Interface", dev);
    c().Comport = kPort;
    c().DCC_Hooks.Create_Cab = [this](Integer index, Integer adresse) {
      auto* cab = new testdcc::Test_Cab(cvdesk::ctx().Frm_Zentrale.get(), index, adresse);
      cabs.emplace_back(cab);
      return cab;
    };
  }
  void TearDown() override {
    for (auto& cab : cabs) delete cab.data();
    install<CvdeskContext>();
    settle();
    serial::set_port_source(nullptr);
    bus.reset();
    clock.reset();
    ContextTest::TearDown();
  }

  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  CvdeskContext& c() { return cvdesk::ctx(); }
  frm_zentrale& z() { return cvdesk::Zentrale(); }
  dcc::Command_Station& st() { return cvdesk::Station(); }
  std::string status() { return z().lab_status->text().toStdString(); }
  // The lines of the log window.
  std::vector<std::string> log_rows() {
    std::vector<std::string> out;
    if (Frm_Debug_List* w = cvdesk::Debug_Log().Window())
      for (int i = 0; i < w->List1->count(); ++i) out.push_back(w->List1->item(i)->text().toStdString());
    return out;
  }
  bool logged(const std::string& line) {
    const auto rows = log_rows();
    return std::find(rows.begin(), rows.end(), line) != rows.end();
  }
  void run_for(std::int64_t ms) { clock->advance(ms); }
  // Track power on by the user.
  void power_on() {
    z().chk_Spg->click();
    ASSERT_TRUE(st().Comm.Send_DCC_Active());
  }
  std::size_t lines_sent(const std::string& word) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    std::size_t n = 0;
    for (const auto& l : dev->commands()) n += l == word;
    return n;
  }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::DccInterface> dev;
  std::vector<QPointer<testdcc::Test_Cab>> cabs;
};
