/*
 * Tests the port-selection page against an in-process simulated serial bus that a virtual clock
 * drives. Each test registers simulated devices at port paths, opens the page and advances the
 * clock so the periodic listing and the device search run. It then checks the list rows, the
 * shared configuration fields, the commands each device received and the log window. SetUp
 * installs the bus as the port source, and TearDown closes the page before removing it, so no test
 * sees another's ports. Rows are read back as text with a trailing star on the selected row, so
 * one comparison checks both the listing and the selection.
 */
#include "flashdesk/windows/frm_du_com.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "common/link/port_messages.h"
#include "common/platform/codepage.h"
#include "common/platform/mod_ini.h"
#include "common/ui/windows/frm_log.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/windows/frm_du_file.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/update_device.h"

namespace {

using devsim::DeviceKind;

class StartPageTest : public fdtest::FlashdeskTest {
 protected:
  void SetUp() override {
    FlashdeskTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    // Quit_Program is replaced with a counter so a test can see an immediate quit, such as the one
    // from the exit menu, instead of running the configured action.
    c().Quit_Program = [this] { ++quits; };
  }
  void TearDown() override {
    // The page is closed and destroyed while the bus is still the port source; only then are the
    // source, the bus and finally the clock released.
    if (page) {
      page->close();
      page.reset();
    }
    serial::set_port_source(nullptr);
    bus.reset();
    clock_.reset();
    FlashdeskTest::TearDown();
  }
  // An empty desc takes the kind's default description, so only tests where the description
  // matters (USB serial versus Bluetooth link) pass one.
  std::shared_ptr<devsim::UpdateDevice> add(const std::string& path, DeviceKind kind, std::string desc = "") {
    auto d = std::make_shared<devsim::UpdateDevice>(kind);
    bus->add(path, desc.empty() ? devsim::UpdateDevice::default_description(kind) : desc, d);
    return d;
  }
  frm_Du_Com& open() {
    page = std::make_unique<frm_Du_Com>();
    page->show();
    return *page;
  }
  // Lets the periodic listing run for ms of the virtual clock.
  void run_for(int ms) { clock_->advance(ms); }
  // Each row's text, with '*' appended when the row is selected, e.g. "/dev/ttyD - Lodra/Palo3*".
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->List1->count(); ++i)
      out.push_back(page->List1->item(i)->text().toStdString() + (page->List1->item(i)->isSelected() ? "*" : ""));
    return out;
  }
  static int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }

  std::shared_ptr<devsim::InProcessBus> bus;
  std::unique_ptr<frm_Du_Com> page;
  int quits = 0;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

// Two Lodra/Palo3 devices answer and the later port, ttyD, is selected and becomes the Lodra port.
// The Updra-kind device shows only as existing, and the port described as a Bluetooth link is
// neither opened nor listed.
TEST_F(StartPageTest, FindsTheNewerDevicesAndSelectsTheLaterOne) {
  auto a = add("/dev/ttyA", DeviceKind::Lodra, "USB Serial Port");
  add("/dev/ttyB", DeviceKind::Updra);
  auto d = add("/dev/ttyD", DeviceKind::Palo3, "USB Serial Port");
  add("/dev/ttyE", DeviceKind::Lodra, "Standard BlueTooth link");
  open();
  run_for(150);
  EXPECT_EQ(rows(), (std::vector<std::string>{"/dev/ttyA - Lodra/Palo3", "/dev/ttyB - exists",
                                              "/dev/ttyD - Lodra/Palo3*"}));
  EXPECT_EQ(c().Selected_Port, "/dev/ttyD");
  EXPECT_EQ(c().Lodra_Port, "/dev/ttyD");
  EXPECT_TRUE(c().Lodra_Aktiv);
  EXPECT_EQ(a->mode(), devsim::UpdateDevice::Mode::Update);  // both left in update mode
  EXPECT_EQ(d->mode(), devsim::UpdateDevice::Mode::Update);
  EXPECT_EQ(bus->opens("/dev/ttyE"), 0);  // a Bluetooth port is never opened
  EXPECT_TRUE(page->Command6->isEnabled());
}

TEST_F(StartPageTest, OlderDeviceByThePulseOnlyWhenNoNewerAnswers) {
  struct Case {
    int status;
    bool found;
  };
  // Status bytes 0x40 and 0xFE mark the older device on ttyB; with 0x41 or 0x00 nothing is found,
  // and the selection stays on the first listed port, ttyA.
  for (const Case k : {Case{0x40, true}, Case{0xFE, true}, Case{0x41, false}, Case{0x00, false}}) {
    add("/dev/ttyA", DeviceKind::Updra)->status_byte = 0x3E;  // not the older device
    add("/dev/ttyB", DeviceKind::Updra)->status_byte = static_cast<std::uint8_t>(k.status);
    c().Program_Ending = false;  // the page closed in the case before ended the program
    open();
    run_for(150);
    ASSERT_EQ(rows().size(), 2u) << k.status;
    EXPECT_EQ(c().Updra_Found, k.found) << k.status;
    EXPECT_EQ(c().Selected_Port, k.found ? "/dev/ttyB" : "/dev/ttyA") << k.status;
    EXPECT_EQ(rows()[1], k.found ? "/dev/ttyB - Updra*" : "/dev/ttyB - exists") << k.status;
    page->close();
    page.reset();
    // Both ports are removed so the next case starts from two fresh devices at the same paths.
    bus->remove("/dev/ttyA");
    bus->remove("/dev/ttyB");
  }
}

// Each WFXFT_ARM the Lodra device receives counts as one search. There is one on opening and none
// while the port set stays the same. One more follows within 1100 ms of a port being added and
// again of one being removed.
TEST_F(StartPageTest, APortThatComesOrGoesStartsOneNewSearch) {
  auto a = add("/dev/ttyA", DeviceKind::Lodra);
  open();
  run_for(150);
  EXPECT_EQ(count(a->commands(), "WFXFT_ARM"), 1);
  run_for(3000);  // same ports: no second search
  EXPECT_EQ(count(a->commands(), "WFXFT_ARM"), 1);
  add("/dev/ttyB", DeviceKind::Updra);
  run_for(1100);
  EXPECT_EQ(count(a->commands(), "WFXFT_ARM"), 2);
  bus->remove("/dev/ttyB");
  run_for(1100);
  EXPECT_EQ(count(a->commands(), "WFXFT_ARM"), 3);
  run_for(2000);
  EXPECT_EQ(count(a->commands(), "WFXFT_ARM"), 3);
}

TEST_F(StartPageTest, ClickingAPortNotMarkedSwitchesTheNewerDeviceBackAndProbesIt) {
  auto a = add("/dev/ttyA", DeviceKind::Lodra);
  add("/dev/ttyB", DeviceKind::Updra)->status_byte = 0x00;
  open();
  run_for(150);
  ASSERT_TRUE(c().Lodra_Aktiv);
  // ttyB's status 0x00 is not recognised, yet clicking its row sends OWNJK_LYC to the active
  // device on ttyA and clears Lodra_Aktiv before probing ttyB.
  page->List1_Click(1);
  EXPECT_EQ(a->commands().back(), "OWNJK_LYC");
  EXPECT_FALSE(c().Lodra_Aktiv);
  EXPECT_EQ(c().Selected_Port, "/dev/ttyB");  // kept although nothing recognised answered
  // Two opens of ttyB: one during the search and one for the probe this click started.
  EXPECT_EQ(bus->opens("/dev/ttyB"), 2);
  // A row marked as the newer device only stores the port.
  page->List1_Click(0);
  EXPECT_EQ(c().Selected_Port, "/dev/ttyA");
  // Clicking the marked row sends no second OWNJK_LYC.
  EXPECT_EQ(count(a->commands(), "OWNJK_LYC"), 1);
}

TEST_F(StartPageTest, NextDoesNothingWhileAProbeHoldsThePortOpen) {
  add("/dev/ttyA", DeviceKind::Updra);
  open();
  run_for(150);
  bool file_page_during_probe = true;
  ticks::single_shot(150, [&] {  // inside the probe: port open from 100 to 300 ms
    page->Command6_Click();
    file_page_during_probe = c().file_page != nullptr;
  });
  // The timer set above fires while this click's probe runs, since its effect is checked as soon
  // as the call returns.
  page->List1_Click(0);
  EXPECT_FALSE(file_page_during_probe);
  page->Command6_Click();
  ASSERT_NE(c().file_page, nullptr);
  // The file page created by Next gets a no-op download window and is deleted by the test.
  c().file_page->Show_Download_Window = [] {};
  EXPECT_FALSE(page->isVisible());
  delete c().file_page;
}

// German is read from the settings file, with the shared texts file copied in. Choosing language
// entry 1 sets Sprache to 1, recaptions the page in English and moves the check mark to that
// entry.
TEST_F(StartPageTest, LanguageMenuRecaptionsThePage) {
  std::filesystem::create_directories(c().Shared_Data_Path);
  std::filesystem::copy_file(std::string(KORVA_SOURCE_DATA_DIR) + "/KHB_Texte.txt", c().Texts_File);
  testenv::write_file(c().Inits_File, "[Config]\r\nLANGUAGE=de\r\n");
  open();
  EXPECT_EQ(page->Command2->text().toStdString(), "Beenden");
  EXPECT_EQ(page->Command6->text().toStdString(), "Weiter -->");
  ASSERT_EQ(page->mnu_sprachen.size(), 3u);
  EXPECT_EQ(page->mnu_sprachen[2]->text().toStdString(), "Français");
  EXPECT_TRUE(page->mnu_sprachen[0]->isChecked());
  page->mnu_sprachen[1]->trigger();
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(page->windowTitle().toStdString(), "Comm port selection");
  EXPECT_EQ(page->Label2->text().toStdString(), "The comm port should be located automatically.");
  EXPECT_EQ(page->mnu_sprache->title().toStdString(), "Language");
  EXPECT_TRUE(page->mnu_sprachen[1]->isChecked());
  EXPECT_FALSE(page->mnu_sprachen[0]->isChecked());
}

TEST_F(StartPageTest, NoTextsFileAndFrenchChecksNoItem) {
  // A language code of fr leaves every language entry unchecked, and without a texts file the
  // title stays English.
  testenv::write_file(c().Inits_File, "[Config]\r\nLANGUAGE=fr\r\n");
  open();
  EXPECT_EQ(page->windowTitle().toStdString(), "Comm port selection");
  for (auto* a : page->mnu_sprachen) EXPECT_FALSE(a->isChecked());
}

// Exit sends OWNJK_LYC, which returns the device to Idle, and marks the program as ending. It
// writes the language and software folder to the settings file and keeps the existing Setup key.
TEST_F(StartPageTest, ExitSwitchesTheDeviceBackAndWritesTheSettings) {
  testenv::write_file(c().Inits_File, "[Setup]\r\nKSQFIRST=0\r\n");
  auto a = add("/dev/ttyA", DeviceKind::Lodra);
  open();
  run_for(150);
  page->Command2->click();
  EXPECT_EQ(a->commands().back(), "OWNJK_LYC");
  EXPECT_EQ(a->mode(), devsim::UpdateDevice::Mode::Idle);
  EXPECT_TRUE(c().Program_Ending);
  EXPECT_TRUE(c().Prg_Closing);  // the program's end has begun, by either name
  EXPECT_EQ(IniRead("Config", "language", c().Inits_File, "?"), "de");
  EXPECT_EQ(IniRead("LastFolders", "decsoftware", c().Inits_File, "?"), c().DECSOFT_Path);
  EXPECT_EQ(IniRead("Setup", "ksqfirst", c().Inits_File, "?"), "0");
}

TEST_F(StartPageTest, TheExitMenuEndsAtOnceWithoutWriting) {
  // The exit menu calls Quit_Program once, sends nothing to the device and creates no settings
  // file.
  auto a = add("/dev/ttyA", DeviceKind::Lodra);
  open();
  run_for(150);
  page->men_ende->trigger();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(count(a->commands(), "OWNJK_LYC"), 0);
  EXPECT_FALSE(std::filesystem::exists(c().Inits_File));
  page.reset();  // the program ends without unloading the page
}

// A device that answers every text line with "ERR".
class Chatty : public devsim::DeviceModel {
 public:
  // Replies once for each carriage return in a received chunk, so two command lines give the
  // "ERR\rERR\r" seen in the log.
  void receive(const devsim::Bytes& bytes) override {
    for (auto b : bytes)
      if (b == '\r') answer("text", {'E', 'R', 'R', '\r'});
  }
};

TEST_F(StartPageTest, TheSearchLogsWhatItMeets) {
  bus->add("/dev/ttyA", "USB Serial Port", std::make_shared<Chatty>());
  add("/dev/ttyB", DeviceKind::Updra);
  open();
  // The log is opened before the clock runs, so the expected rows record the whole search in
  // order: listing, programmer search, the reply from ttyA, then the Updra fallback.
  page->Command3->click();
  run_for(150);
  EXPECT_EQ(c().log_window->rows(),
            (std::vector<std::string>{"Search_Comm", "Comm /dev/ttyA exist", "Comm /dev/ttyB exist",
                                      "Search Programmer", "Response on Comm /dev/ttyA: ERR\rERR\r",
                                      "No Lodra/Palo3 found, search Updra", "Updra on Comm /dev/ttyB found"}));
  c().log_window->lst_deb->clear();
  page->List1_Click(0);
  EXPECT_EQ(c().log_window->rows(),
            (std::vector<std::string>{"Select 0", "No Palo3/Lodra found, search Updra"}));
}

// A port refused with PermissionDenied is still listed as existing and gets selected. The two
// lines port_open_failure_lines builds for that failure appear in the search log and again in the
// probe after a click.
TEST_F(StartPageTest, APortThatDoesNotOpenStaysListedAndTheLogSaysWhy) {
  devsim::PortOptions refused;
  refused.cannot_open = true;
  refused.open_failure = serial::OpenFailure::PermissionDenied;
  bus->add("/dev/ttyA", "USB Serial Port", std::make_shared<devsim::UpdateDevice>(DeviceKind::Lodra), refused);
  open();
  page->Command3->click();
  run_for(150);
  const auto why = devlink::port_open_failure_lines("/dev/ttyA", {serial::OpenFailure::PermissionDenied, ""});
  ASSERT_EQ(why.size(), 2u);  // the reason, then the dialout group
  std::vector<std::string> expected{"Search_Comm", "Comm /dev/ttyA exist", "Search Programmer"};
  expected.insert(expected.end(), why.begin(), why.end());
  expected.insert(expected.end(), {"No Lodra/Palo3 found, search Updra", "No Programmer, select /dev/ttyA"});
  EXPECT_EQ(c().log_window->rows(), expected);
  EXPECT_EQ(rows(), std::vector<std::string>{"/dev/ttyA - exists*"});

  // The user picks it: the probe says why as well.
  c().log_window->lst_deb->clear();
  page->List1_Click(0);
  expected = {"Select 0", "No Palo3/Lodra found, search Updra"};
  expected.insert(expected.end(), why.begin(), why.end());
  EXPECT_EQ(c().log_window->rows(), expected);
}

// Lines are collected only while the log window exists. Opening it after the first search shows an
// empty list, and the search within the next 1500 ms is logged once.
TEST_F(StartPageTest, TheLogCollectsLinesOnlyWhileItIsOpen) {
  add("/dev/ttyA", DeviceKind::Lodra);
  open();
  run_for(150);  // searched with the log closed
  page->Command3->click();
  ASSERT_NE(c().log_window, nullptr);
  EXPECT_TRUE(c().Logging_On);
  EXPECT_EQ(c().log_window->lst_deb->count(), 0);
  run_for(1500);
  const auto lines = c().log_window->rows();
  EXPECT_EQ(count(lines, "Search_Comm"), 1);
  EXPECT_EQ(count(lines, "Comm /dev/ttyA exist"), 1);
  const std::string copied = c().log_window->copy_text();  // each row followed by CR alone
  // Twelve characters: "Search_Comm" followed by a single CR.
  EXPECT_EQ(copied.substr(0, 12), "Search_Comm\r");
  EXPECT_EQ(copied.find('\n'), std::string::npos);
  c().log_window->close();
  // The closed window is removed by deferred deletion, so those events are delivered before the
  // flag and pointer are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(c().Logging_On);
  EXPECT_EQ(c().log_window, nullptr);
  run_for(1500);  // nothing to write to, nothing kept
  // The window reopened after 1500 ms of searching with no log holds no rows.
  page->men_log->trigger();
  EXPECT_EQ(c().log_window->lst_deb->count(), 0);
}

}  // namespace
