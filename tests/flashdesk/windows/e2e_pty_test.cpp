// The main road end to end: the update device with a decoder waiting for firmware on a
// pseudo-terminal, found by the start page through the real serial control, the newest software
// file listed by the file page, and the firmware flashed by the update page; and the update
// page's failures on the same line. Real clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>

#include "common/link/port_messages.h"
#include "common/platform/mod_ini.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "flashdesk/windows/frm_du_com.h"
#include "flashdesk/windows/frm_du_file.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/windows/frm_update.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tools/devsim/loader_device.h"
#include "tools/devsim/pty_server.h"
#include "tests/support/pty_device.h"
#include "tests/flashdesk/update_fixture.h"

namespace {

// Each test gets a Lodra loader device, decoder id 200 with 64-byte blocks, behind a
// pseudo-terminal. Serial ports are drawn from testenv::ExtraPortsOnly, so the real serial control
// sees the pty link.
class MainRoad : public fdtest::FlashdeskTest {
 protected:
  void SetUp() override {
    FlashdeskTest::SetUp();
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    dev = std::make_shared<devsim::LoaderDevice>(devsim::DeviceKind::Lodra, 200, 64);
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyFLASH", "USB Serial Port"));
    ASSERT_NE(server, nullptr);
  }
  void TearDown() override {
    server.reset();
    serial::set_port_source(nullptr);
    // The environment variable is cleared so that no port list carries into the next test.
    unsetenv("EXTRA_SERIAL_PORTS");
    FlashdeskTest::TearDown();
  }
  // Runs the event loop until cond holds; the bound is for a busy machine, an idle one is done
  // within a second.
  static bool until(const std::function<bool()>& cond, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is checked once more after the loop, so one met right at the deadline still
    // counts.
    return cond();
  }

  std::shared_ptr<devsim::LoaderDevice> dev;
  std::unique_ptr<devsim::PtyServer> server;
};

TEST_F(MainRoad, FindFlashAndExit) {
  const auto payload = devsim::software_pattern(64 * 12);
  // The old file holds a small entry of its own and is dated a day back, so the file page picks
  // DS_new.
  testenv::write_file(c().DECSOFT_Path + "DS_old.kfw", "DF.H.1.1.2.OLD.0.1.2:\x01\x01");
  testenv::write_file(c().DECSOFT_Path + "DS_new.kfw",
                      devsim::software_file({{.id = 200, .name = "FLASHME", .type = 2, .start_byte = 0x42,
                                              .payload = payload}}));
  using namespace std::chrono;
  std::filesystem::last_write_time(c().DECSOFT_Path + "DS_old.kfw",
                                   std::filesystem::file_time_type::clock::now() - hours(24));

  auto* start = new frm_Du_Com;
  start->setAttribute(Qt::WA_DeleteOnClose);
  start->show();
  // The start page's row is the link path followed by the device kind.
  const std::string row = server->link_path() + " - Lodra/Palo3";
  ASSERT_TRUE(until([&] { return start->List1->count() == 1 && start->List1->item(0)->text().toStdString() == row; }));
  EXPECT_TRUE(start->List1->item(0)->isSelected());
  EXPECT_EQ(c().Selected_Port, server->link_path());

  ASSERT_TRUE(until([&] { return !start->search().link.MSComm1.PortOpen(); }));
  start->Command6->click();
  ASSERT_NE(c().file_page, nullptr);
  frm_Du_File* file = c().file_page;
  ASSERT_TRUE(until([&] { return file->Captions_Set; }));
  ASSERT_EQ(file->ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(file->ListView1->topLevelItem(0)->text(0), "FLASHME");
  EXPECT_TRUE(file->ListView1->topLevelItem(0)->isSelected());
  EXPECT_EQ(c().Software_File, c().DECSOFT_Path + "DS_new.kfw");

  file->Command3->click();
  frm_update* upd = c().update_page;
  ASSERT_NE(upd, nullptr);
  ASSERT_TRUE(until([&] { return upd->Captions_Set; }));
  EXPECT_TRUE(upd->Check1->isEnabled());
  // The next message box is answered Yes ahead of the click that raises it.
  dialogs().answer_message(ui::MsgResult::Yes);
  EXPECT_EQ(upd->Command3->text(), "Start update!");
  upd->Command3->click();
  ASSERT_GE(upd->List2->count(), 2);
  EXPECT_EQ(upd->List2->item(upd->List2->count() - 2)->text(), "Update finished");
  EXPECT_EQ(upd->List2->item(upd->List2->count() - 1)->text(), "Comm port closed");
  EXPECT_EQ(upd->colour(), flashdesk::List_Colour::Green);
  EXPECT_EQ(upd->ProgressBar1->value(), 100);
  {
    // The device's mutex is held while its recorded state is read.
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    EXPECT_EQ(dev->loader.flashed(), payload);
    EXPECT_EQ(dev->loader.start_bytes(), (std::vector<std::uint8_t>{0x41, 0x55, 0xAA}));
  }

  // Back to the start page and exit there.
  upd->cmd_zurueck->click();
  // Back on the start page, Exit is clicked. It is done once the last command the device received
  // is OWNJK_LYC.
  file->Command1->click();
  ASSERT_TRUE(start->isVisible());
  start->Command2->click();
  ASSERT_TRUE(until([&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return !dev->commands().empty() && dev->commands().back() == "OWNJK_LYC";
  }));
  // After exit, the settings file holds an empty last file and the language de.
  EXPECT_EQ(IniRead("LastFiles", "decsoftware", c().Inits_File, "?"), "");
  EXPECT_EQ(IniRead("Config", "language", c().Inits_File, "?"), "de");
  // Deferred deletes are run, so the start page, closed with WA_DeleteOnClose, is freed within the
  // test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A run that fails on the line says where and why, in red: no decoder answering names the port
// tried and the two causes; a port that goes away mid-transfer is named once, without the retries
// that could not reach it.
TEST_F(MainRoad, AFailedUpdateNamesThePortAndTheCause) {
  fdtest::StepSpacing spacing;
  // The spacing lives on the stack, so the shared_ptr gets a deleter that does nothing. The
  // default is reset to null at the end, before spacing goes out of scope.
  devlink::set_default_spacing(std::shared_ptr<devlink::ByteSpacing>(&spacing, [](auto*) {}));
  struct Case {
    const char* what;
    std::function<void(devsim::LoaderDevice&)> fault;
  };
  const Case cases[] = {
      {"no decoder", [](devsim::LoaderDevice& d) { d.loader.faults.no_decoder = true; }},
      {"port gone", [](devsim::LoaderDevice& d) { d.loader.faults.vanish_after_block = 1; }},
  };
  frm_update page;
  c().update_page = &page;
  for (const Case& k : cases) {
    // Each case makes a fresh device carrying its fault and a new pty server, so the link path is
    // read anew.
    server.reset();
    dev = std::make_shared<devsim::LoaderDevice>(devsim::DeviceKind::Lodra, 200, 64);
    k.fault(*dev);
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyFLASH", "USB Serial Port"));
    ASSERT_NE(server, nullptr);
    const std::string port = server->link_path();
    c().Selected_Port = port;
    c().Lodra_Aktiv = true;
    c().Software_File = c().DECSOFT_Path + "DS_fail.kfw";
    testenv::write_file(c().Software_File, devsim::software_file({{.id = 200, .type = 2,
                                                                   .payload = devsim::software_pattern(64 * 6)}}));
    c().Decoder_IDs = {"200"};
    page.show();
    page.Form_Activate();
    page.Check1->setChecked(true);
    page.Command3->click();
    std::vector<std::string> lines;
    for (int i = 0; i < page.List2->count(); ++i) lines.push_back(page.List2->item(i)->text().toStdString());
    ASSERT_GE(lines.size(), 3u) << k.what;
    EXPECT_EQ(page.colour(), flashdesk::List_Colour::Red) << k.what;
    EXPECT_TRUE(page.Command3->isEnabled()) << k.what;
    if (std::string(k.what) == "no decoder") {
      // With no decoder, the lines are texts 22, 23 and 26, then the message naming the port
      // tried, then text 33.
      EXPECT_EQ(lines, (std::vector<std::string>{flashdesk::Texts(22), flashdesk::Texts(23), flashdesk::Texts(26),
                                                 devlink::link_message("link_no_decoder_rails", {port}),
                                                 flashdesk::Texts(33)}));
    } else {
      EXPECT_EQ(lines[lines.size() - 2], devlink::link_message("link_port_lost", {port})) << k.what;
      // The last line begins with text 28 and a space, and no line mentions a block timeout from
      // retries after the port went away.
      EXPECT_EQ(lines.back().rfind(flashdesk::Texts(28) + " ", 0), 0u) << k.what;
      for (const std::string& line : lines) EXPECT_EQ(line.find("Timeout Block"), std::string::npos) << line;
    }
  }
  // The page is closed and update_page cleared before the page on the stack is destroyed.
  page.close();
  c().update_page = nullptr;
  devlink::set_default_spacing(nullptr);
}

}  // namespace
