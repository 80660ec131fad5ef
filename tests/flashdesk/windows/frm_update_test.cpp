#include "flashdesk/windows/frm_update.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "common/link/port_messages.h"
#include "flashdesk/windows/frm_du_file.h"
#include "tests/support/caption_fit.h"
#include "tests/flashdesk/update_fixture.h"

namespace {

using devsim::DeviceKind;

class UpdatePageTest : public fdtest::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    devlink::set_default_spacing(std::shared_ptr<devlink::ByteSpacing>(&spacing, [](auto*) {}));
  }
  void TearDown() override {
    page.reset();
    devlink::set_default_spacing(nullptr);
    UpdateTest::TearDown();
  }
  frm_update& open() {
    page = std::make_unique<frm_update>();
    c().update_page = page.get();
    page->show();
    page->Form_Activate();
    return *page;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->List2->count(); ++i) out.push_back(page->List2->item(i)->text().toStdString());
    return out;
  }
  std::unique_ptr<frm_update> page;
};

TEST_F(UpdatePageTest, OneIdUnlocksTheCheckBoxesMoreLockThem) {
  c().Decoder_IDs = {"200"};
  open();
  EXPECT_EQ(page->windowTitle(), "Update decoder");
  EXPECT_EQ(page->Command3->text(), "Start update!");
  EXPECT_TRUE(page->Check1->isEnabled());
  EXPECT_TRUE(page->Check2->isEnabled());
  EXPECT_TRUE(page->Label3->isHidden());
  page->Check1->setChecked(true);
  page->Check2->setChecked(true);
  page->Captions_Set = false;
  c().Decoder_IDs = {"200", "201"};
  page->Form_Activate();
  EXPECT_FALSE(page->Check1->isEnabled());
  EXPECT_FALSE(page->Check1->isChecked());
  EXPECT_FALSE(page->Check2->isChecked());
  EXPECT_FALSE(page->Label3->isHidden());
  EXPECT_TRUE(page->txt_timing->isHidden());
}

TEST_F(UpdatePageTest, ARunShowsItsResultAndCannotBeClosedMeanwhile) {
  add_device(DeviceKind::Lodra, 200, 64);
  const auto payload = devsim::software_pattern(64 * 4);
  choose_file({{.id = 200, .name = "PAGE", .type = 2, .payload = payload}});
  open();
  page->Check1->setChecked(true);
  bool busy_seen = false, still_open = false;
  ticks::single_shot(200, [&] {
    busy_seen = !page->Command3->isEnabled() && !page->cmd_beenden->isEnabled() && !page->cmd_zurueck->isEnabled();
    page->close();
    page->cmd_beenden->click();
    still_open = page->isVisible();
  });
  page->Command3->click();
  EXPECT_TRUE(busy_seen);
  EXPECT_TRUE(still_open);
  EXPECT_FALSE(c().Program_Ending);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Comm port open", "Connecting to decoder...", "PAGE found",
                                               "Update in progress", "Update finished", "Comm port closed"}));
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Green);
  EXPECT_EQ(page->List2->palette().color(QPalette::Base), QColor(0, 220, 0));
  EXPECT_EQ(page->ProgressBar1->value(), 100);  // full when the update is done, as the help text says
  EXPECT_TRUE(page->Command3->isEnabled());
  EXPECT_EQ(dev->loader.flashed(), payload);
  EXPECT_NE(page->txt_timing->text(), "100000");  // the calibrated counter stays for the next run
}

TEST_F(UpdatePageTest, AFailureIsRedAndFreesThePage) {
  add_device(DeviceKind::Lodra, 200, 32);
  dev->loader.faults.silent_block = 0;
  dev->loader.faults.silent_times = 1000;
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(320)}});
  open();
  page->Check1->setChecked(true);
  page->Command3->click();
  EXPECT_EQ(page->List2->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(lines().back(), "Comm port closed");
  EXPECT_TRUE(page->Command3->isEnabled());
  EXPECT_TRUE(page->cmd_zurueck->isEnabled());
  // The next run starts from a cleared list in the normal colour: a run the user stops keeps it.
  dev->loader.faults = {};
  page->Check1->setChecked(false);
  dialogs().answer_message(ui::MsgResult::No);
  page->Command3->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Comm port open", "Connecting to decoder...", "DEVSIM found",
                                               "Comm port closed"}));
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Normal);
  // No decoder answering is red as well, and names the port tried and the two causes.
  dev->loader.set_id(77);
  page->Command3->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Comm port open", "Connecting to decoder...", "Connection failed",
                                               "No decoder answered at the port " + port +
                                                   " (no device, or no decoder on the track).",
                                               "Comm port closed"}));
  EXPECT_EQ(page->List2->palette().color(QPalette::Base), QColor(255, 0, 0));
}

// Each run starts its bar at 0: a failure after a successful run is not shown red beside the full
// bar of the run before. The lines naming a port of a long path wrap and read whole, without a
// horizontal scroll bar.
TEST_F(UpdatePageTest, ARunAfterASuccessfulOneStartsItsBarAtZeroAndItsLongLinesReadWhole) {
  const std::string path = "/dev/serial/by-id/usb-Korva_Lodra_Update_Device_0123456789ABCDEF-if00-port0";
  dev = std::make_shared<devsim::LoaderDevice>(DeviceKind::Lodra, 200, 64);
  bus->add(path, "Korva Lodra", dev);
  c().Selected_Port = path;
  c().Lodra_Aktiv = true;
  choose_file({{.id = 200, .type = 2, .payload = devsim::software_pattern(64 * 6)}});
  open();
  page->Check1->setChecked(true);
  page->Command3->click();
  ASSERT_EQ(page->colour(), flashdesk::List_Colour::Green);
  ASSERT_EQ(page->ProgressBar1->value(), 100);

  const auto reads_whole = [this](const std::string& line) {
    const auto l = lines();
    EXPECT_NE(std::find(l.begin(), l.end(), line), l.end()) << line;
    EXPECT_TRUE(testenv::List_Lines_Read_Whole(*page->List2));
  };

  // No decoder answers: the run fails before any block, its bar stays at 0.
  dev->loader.faults.no_decoder = true;
  page->Command3->click();
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Red);
  EXPECT_EQ(page->ProgressBar1->value(), 0);
  reads_whole(devlink::link_message("link_no_decoder_rails", {path}));

  // The port goes away after the first block: the bar shows where this run stopped.
  dev->loader.faults = {};
  dev->loader.faults.vanish_after_block = 0;
  page->Command3->click();
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Red);
  EXPECT_LT(page->ProgressBar1->value(), 50);
  reads_whole(devlink::link_message("link_port_lost", {path}));
}

TEST_F(UpdatePageTest, ALastBlockNeverAcceptedIsRedAndNamed) {
  add_device(DeviceKind::Lodra, 200, 64);
  dev->loader.faults.nack_block = 63;
  dev->loader.faults.nack_times = 50;
  choose_file({{.id = 200, .name = "LAST", .type = 2, .payload = devsim::software_pattern(64 * 64)}});
  open();
  page->Check1->setChecked(true);
  page->Command3->click();
  const auto l = lines();
  EXPECT_EQ(std::count(l.begin(), l.end(), "Update finished"), 0);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 3].rfind("Update failed on position ", 0), 0u);
  EXPECT_EQ(l[l.size() - 2], "Update not completed, block not acknowledged by the decoder: 63");
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Red);
  EXPECT_EQ(page->List2->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(page->ProgressBar1->value(), 99);
  EXPECT_EQ(dev->loader.flashed().size(), 63u * 64);
}

// A block the decoder always refuses fills the list past its height with retry lines: the list
// follows each new line, so the lines that say what failed are in view without scrolling.
TEST_F(UpdatePageTest, TheListFollowsItsLastLineDuringTheRunAndAtItsEnd) {
  add_device(DeviceKind::Lodra, 200, 64);
  dev->loader.faults.nack_block = 20;
  dev->loader.faults.nack_times = 1000;
  choose_file({{.id = 200, .name = "REFUSED", .type = 2, .payload = devsim::software_pattern(64 * 40)}});
  open();
  page->Check1->setChecked(true);
  const auto last_line_in_view = [this] {
    const int n = page->List2->count();
    return n == 0 || page->List2->viewport()->rect().contains(page->List2->visualItemRect(page->List2->item(n - 1)));
  };
  // Looked at as each line comes: what the list would paint next.
  int looks_while_running = 0, hidden = 0;
  QObject::connect(page->List2->model(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
    if (!page->Command3->isEnabled()) ++looks_while_running;
    if (!last_line_in_view()) ++hidden;
  });
  page->Command3->click();
  QCoreApplication::processEvents();
  const auto l = lines();
  ASSERT_GE(l.size(), 30u);
  // More lines than the list shows at once: the first has gone out of view.
  EXPECT_FALSE(page->List2->viewport()->rect().intersects(page->List2->visualItemRect(page->List2->item(0))));
  EXPECT_EQ(l[l.size() - 2], "Update not completed, block not acknowledged by the decoder: 20");
  EXPECT_EQ(page->colour(), flashdesk::List_Colour::Red);
  EXPECT_GT(looks_while_running, 20);
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(last_line_in_view());
}

TEST_F(UpdatePageTest, ProgramEndingEndsTheWaits) {
  add_device(DeviceKind::Lodra, 200, 32);
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)}});
  open();
  c().Program_Ending = true;
  const auto t0 = ticks::now_ms();
  page->procedure().wait(1000);
  EXPECT_EQ(ticks::now_ms(), t0);
}

TEST_F(UpdatePageTest, BackShowsTheFilePage) {
  frm_Du_File file;
  file.Show_Download_Window = [] {};
  c().file_page = &file;
  open();
  page->cmd_zurueck->click();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(file.isVisible());
  EXPECT_FALSE(page->Captions_Set);
  c().file_page = nullptr;
}

}  // namespace
