// End to end: a package written by the package writer, loaded by the loading window through the
// real serial control and QSerialPort into the simulated decoder on a pseudo-terminal, on the
// real clock.

#include <gtest/gtest.h>

#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "common/link/flash_package.h"
#include "common/link/port_messages.h"
#include "common/link/windows/frm_flash.h"
#include "common/platform/context.h"
#include "common/platform/serial_control.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "tests/support/test_env.h"
#include "tools/devsim/loading_device.h"
#include "tools/devsim/pty_server.h"
#include "tests/support/pty_device.h"

namespace {

// Points the context at the CSV data files, installs a recording sleep inhibitor and serves a
// Lodra-kind loading device on a pseudo-terminal. The terminal's link path becomes the Comport, so
// the window under test opens that terminal.
class FlashPty : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    auto& c = common_ctx();
    c.TQ_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TQ_CVs.csv";
    c.TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
    c.CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
    platform::set_sleep_inhibitor(std::make_shared<platform::RecordingSleepInhibitor>());
    device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    device->decoder.set_manufacturer(13);
    server = testenv::start_pty(device, tmp(), testenv::pty_options("ttyLOAD", "Korva Lodra"));
    ASSERT_NE(server, nullptr);
    c.Comport = server->link_path();
  }

  // The server goes first, so the terminal is closed before the environment variable, the
  // inhibitor and the base context are reset. EXTRA_SERIAL_PORTS is cleared so it does not reach
  // later tests.
  void TearDown() override {
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    platform::set_sleep_inhibitor(nullptr);
    ContextTest::TearDown();
  }

  // The current project written by the package writer: an empty project of the given flash type.
  std::string write_project(Long flashtyp) {
    // The flash type is set on the current project after Leer_ksq_file and before saving, so the
    // saved package carries it. The file goes in the test's temporary directory.
    cls_ksq_file ksq;
    ksq.Leer_ksq_file();
    Akt_Project().CDecoder.set_Flashtyp(flashtyp);
    std::string path = tmp() + "projekt.ksq";
    EXPECT_TRUE(ksq.Save_ksq_file(path));
    return path;
  }

  // Loads the package through the window as the device menu starts it and checks the decoder.
  void load_and_check(const std::string& path, bool susi) {
    // The package is opened here on its own to get the expected flash bytes and CV entries. The
    // size checks make sure the comparisons below have real content.
    devlink::LoadPackage pkg;
    ASSERT_TRUE(pkg.Open(path));
    ASSERT_TRUE(pkg.Image_Fits() && pkg.CV_List_Fits());
    ASSERT_GT(pkg.Flash_Len, 0);
    ASSERT_GT(pkg.CV_Anzahl, 1000);

    auto f = std::make_unique<frm_flash>();
    f->Prepare_Sound_Load(path, susi);
    f->Show_Modeless();
    // The label is cleared after the window is shown so an earlier value cannot end the wait. The
    // wait ends only when the label reads Fertig and the run flag is down, and the ASSERT after it
    // catches a timeout.
    f->Display.Lab_FS.clear();
    ticks::wait_until([&] { return f->Display.Lab_FS == "Fertig" && !f->Flash_Gestartet; }, 12000);
    ASSERT_FALSE(f->Flash_Gestartet);
    EXPECT_EQ(f->Display.List1.last(), "Fertig");
    EXPECT_EQ(f->windowTitle(), "Ready");
    EXPECT_FALSE(f->MSComm1.PortOpen());

    // The device is shared with the server started in SetUp, so its state is read only under its
    // mutex.
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    const auto& file = pkg.Bytes();
    // Flash is compared in whole 256-byte pages. With Flash_Len 1000, pages is (1000 + 255) / 256
    // = 4: bytes 0 to 999 must match the file from Flash_Start, and bytes 1000 to 1023 must still
    // be 0xFF. The check after the loop shows byte 1024 was not written either.
    long pages = (pkg.Flash_Len + 255) / 256;
    for (long i = 0; i < pages * 256; ++i) {
      std::uint8_t want = i < pkg.Flash_Len ? file[pkg.Flash_Start + i] : 0xFF;
      ASSERT_EQ(device->decoder.read_flash(static_cast<std::size_t>(i)), want) << "flash byte " << i;
    }
    EXPECT_EQ(device->decoder.read_flash(static_cast<std::size_t>(pages * 256)), 0xFF);
    // Entry addresses are one below the CV number, so the entry at address 0 is read back as CV 1.
    // Addresses 6 and 7 are skipped; CV 8 must keep the value given to set_manufacturer in SetUp,
    // and the recorded writes must never name 6 or 7.
    for (long i = 0; i < pkg.CV_Anzahl; ++i) {
      auto e = pkg.CV_Entry(i);
      if (e.Address == 6 || e.Address == 7) continue;
      ASSERT_EQ(device->decoder.read_cv(e.Address + 1), e.Value) << "CV " << e.Address + 1;
    }
    EXPECT_EQ(device->decoder.read_cv(8), 13);
    for (auto [a, v] : device->cv_writes) EXPECT_TRUE(a != 6 && a != 7) << a;
  }

  std::shared_ptr<devsim::LoadingDevice> device;
  std::unique_ptr<devsim::PtyServer> server;
};

TEST_F(FlashPty, RailLoadIntoTqDecoder) {
  {
    // The decoder's identity is set under the lock before any load starts.
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->decoder.type_id = 160;
    device->decoder.protocol_version = 1;
    device->decoder.set_version(5, 1);
  }
  std::string path = write_project(1);
  load_and_check(path, false);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  // One erase for the whole load, and CV 7 still holds the first number given to set_version.
  EXPECT_EQ(device->erases, 1);
  EXPECT_EQ(device->decoder.read_cv(7), 5);
}

TEST_F(FlashPty, SusiLoadIntoTrDecoderOfTypeIdZero) {
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->decoder.type_id = 0;
    device->decoder.cv[249] = 0;
    device->decoder.set_version(4, 229);
  }
  std::string path = write_project(3);
  load_and_check(path, true);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  // The device must have seen exactly one close, with code 0.
  EXPECT_EQ(device->close_codes, (std::vector<int>{0}));
  EXPECT_EQ(device->decoder.read_cv(7), 4);
}

// The port goes away in the middle of the SUSI pages: through the real serial control the run
// notices it and ends within seconds with the port named, instead of running its retry schedule.
TEST_F(FlashPty, SusiLoadWhosePortVanishesEndsAtOnce) {
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->decoder.type_id = 0;
    device->decoder.cv[249] = 0;
    device->decoder.set_version(4, 229);
    // The cut is placed at page frame 2; the final check confirms that at least two page frames
    // arrived before the port went.
    device->cut = {devsim::LoadingDevice::CutFrame::Page, 2, true};
  }
  std::string path = write_project(3);
  auto f = std::make_unique<frm_flash>();
  f->Prepare_Sound_Load(path, true);
  // t0 is taken before the window starts, so the 30000 ms bound covers the whole run.
  const std::int64_t t0 = ticks::now_ms();
  f->Show_Modeless();
  f->Display.Lab_FS.clear();
  ticks::wait_until([&] { return !f->Display.Lab_FS.empty() && !f->Flash_Gestartet; }, 6000);
  ASSERT_FALSE(f->Flash_Gestartet);
  EXPECT_LT(ticks::now_ms() - t0, 30000);
  EXPECT_EQ(f->windowTitle(), "Abort");
  EXPECT_EQ(f->Display.Lab_FS, "Abbruch");
  const auto& l = f->Display.List1.lines();
  EXPECT_NE(std::find(l.begin(), l.end(), devlink::link_message("link_port_lost", {server->link_path()})), l.end());
  // Progress below its maximum shows that the load stopped short instead of finishing.
  EXPECT_LT(f->Display.Progress_Value, f->Display.Progress_Max);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_GE(device->page_frames.size(), 2u);
}

}  // namespace
