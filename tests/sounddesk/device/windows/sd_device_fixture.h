#pragma once
// Test ground of sounddesk's device menus: the main window loaded (start menu answered "quit"), a
// small TR project with one loco set, and simulated devices on pseudo-terminals.

#include <QAction>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "sounddesk/device/windows/device_windows.h"
#include "tests/sounddesk/package/package_project.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/pty_device.h"

namespace sdtest {

class SdDeviceTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // Only the ports a test publishes, never the machine's own.
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    main = std::make_unique<sounddesk::Frm_Main>();
    sdtest::Load_Main(*main);
    // The start-up cleared the project: the test's project again.
    sample_project();
  }
  void sample_project() {
    c().Prj_Dir = tmp() + "prj/";
    c().Prj_File = "Lok.ksj";
    load_table(true);
    c().Akt_Flashtyp = 3;
    set(1).set_Name("Dampflok");
    make_current(1);
  }
  void TearDown() override {
    main.reset();
    servers.clear();
    unsetenv("EXTRA_SERIAL_PORTS");
    serial::set_port_source(nullptr);
    PackageTest::TearDown();
  }
  // A simulated device on a pseudo-terminal with that descriptive name.
  devsim::PtyServer& serve(std::shared_ptr<devsim::DeviceModel> device, const std::string& name,
                           const std::string& description) {
    servers.push_back(testenv::start_pty(std::move(device), tmp(), testenv::pty_options(name, description), false));
    if (!servers.back()) throw std::runtime_error("simulator did not start");
    return *servers.back();
  }
  // The ports the program sees: the simulated ones, then the extra "path=description" entries.
  void publish_ports(const std::vector<std::string>& extra = {}) {
    std::string list;
    for (const auto& s : servers) list += (list.empty() ? "" : ";") + s->extra_ports_entry();
    for (const auto& e : extra) {
      testenv::write_file(tmp() + e.substr(0, e.find('=')), "");
      list += (list.empty() ? "" : ";") + tmp() + e;
    }
    setenv("EXTRA_SERIAL_PORTS", list.c_str(), 1);
  }
  // Waits for the end of the loading window's next run (its Lab_FS is cleared first).
  sounddesk::Sound_Flash& run_to_end(const std::function<void()>& start) {
    if (auto* f = sounddesk::Device_Forms().flash.get()) f->Display.Lab_FS.clear();
    start();
    sounddesk::Sound_Flash* f = sounddesk::Device_Forms().flash.get();
    if (!f) throw std::runtime_error("no loading window");
    // A run's end writes "Fertig", or "Abbruch" after a failure, into Lab_FS.
    ticks::wait_until(
        [&] { return (f->Display.Lab_FS == "Fertig" || f->Display.Lab_FS == "Abbruch") && !f->Flash_Gestartet; }, 60000);
    return *f;
  }
  std::vector<std::unique_ptr<devsim::PtyServer>> servers;
  void trigger(const char* name) { main->findChild<QAction*>(name)->trigger(); }
  // The loading window as the entry left it; its queued run is called off.
  sounddesk::Sound_Flash* shown_flash() {
    sounddesk::Sound_Flash* f = sounddesk::Device_Forms().flash.get();
    if (f) f->Start_Anforderung = false;
    return f;
  }
  sounddesk::Sound_Flash& preset_flash() {
    sounddesk::Sound_Flash& f = sounddesk::Device_Forms().flash.instance(main.get());
    f.RTU_File = "kept";
    f.Verify_Flash = true;
    f.nur_cv = true;
    f.Flash_RTU = true;
    f.Write_RTU = true;
    f.Abbruch_Anforderung = true;
    return f;
  }
  std::string package(const std::string& name, const std::string& bytes) {
    testenv::write_file(tmp() + name, bytes);
    return tmp() + name;
  }
  std::unique_ptr<sounddesk::Frm_Main> main;
};

}  // namespace sdtest
