// The loading window driven offscreen against the simulated update device under the virtual clock.

#include <QApplication>
#include <functional>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>

#include "common/link/port_messages.h"
#include "common/link/windows/frm_flash.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/form_registry.h"
#include "tests/common/link/flash_fixture.h"
#include "tests/support/caption_fit.h"

namespace {

using namespace flashtest;

class FlashWindow : public FlashTest {
 protected:
  void TearDown() override {
    holder.reset();
    FlashTest::TearDown();
  }

  frm_flash& window(QWidget* owner = nullptr) { return holder.instance(owner, project); }

  // Runs the event loop until a run of the window has ended (its end writes "Fertig", or
  // "Abbruch" for a run that failed, into Lab_FS), or the window is gone.
  void run_to_end(frm_flash& f, long ticks = 100000) {
    QPointer<frm_flash> w(&f);
    f.Display.Lab_FS.clear();
    auto end = ticks::wait_until(
        [&] { return !w || ((w->Display.Lab_FS == "Fertig" || w->Display.Lab_FS == "Abbruch") && !w->Flash_Gestartet); },
        ticks);
    ASSERT_EQ(end, ticks::WaitEnd::Condition);
  }

  static void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
    QApplication::sendEvent(target, &down);
  }

  static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  ui::FormInstance<frm_flash> holder;
};

TEST_F(FlashWindow, ControlsCarryTheirNames) {
  frm_flash& f = window();
  EXPECT_EQ(f.objectName(), "frm_flash");
  for (const char* name : {"List1", "Lab_FS", "lab_3", "lab_speed", "lab_restzeit"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_NE(f.findChild<QProgressBar*>("ProgressBar1"), nullptr);
  auto* ende = f.findChild<QPushButton*>("cmd_ende");
  ASSERT_NE(ende, nullptr);
  EXPECT_EQ(ende->text().toStdString(), Txt(94));
}

TEST_F(FlashWindow, ActivationStartsTheRunAndTheWindowShowsItsEnd) {
  rail_decoder();
  Bytes image = pattern_image(3 * 256);
  frm_flash& f = window();
  start_members(f, write_package({image, small_cv_list()}), false);
  f.Show_Modeless();
  EXPECT_FALSE(f.Flash_Gestartet);  // the run starts from a queued call
  run_to_end(f);
  EXPECT_TRUE(flash_holds(image));
  EXPECT_TRUE(cvs_hold(small_cv_list()));
  EXPECT_FALSE(f.Start_Anforderung);

  ASSERT_EQ(static_cast<std::size_t>(f.List1->count()), f.Display.List1.size());
  EXPECT_EQ(f.List1->item(f.List1->count() - 1)->text(), "Fertig");
  EXPECT_EQ(f.List1->currentRow(), f.List1->count() - 1);
  EXPECT_EQ(f.windowTitle(), "Ready");
  EXPECT_EQ(f.Lab_FS->text(), "Fertig");
  EXPECT_EQ(f.lab_3->text(), "(R=Reload)");
  EXPECT_EQ(f.cmd_ende->text().toStdString(), Txt(94));
  EXPECT_EQ(f.cmd_ende->palette().color(QPalette::Button), QColor(0, 255, 0));
  EXPECT_EQ(inhibitor->calls.size(), 2u);
  EXPECT_FALSE(inhibitor->held());
  EXPECT_TRUE(f.isVisible());
}

TEST_F(FlashWindow, ActivationWithoutStartRequestStartsNothing) {
  rail_decoder();
  frm_flash& f = window();
  f.show();
  ticks::wait_ticks(10);
  EXPECT_EQ(bus->opens(kPort), 0);
  EXPECT_EQ(f.List1->count(), 0);
}

TEST_F(FlashWindow, KeyRRunsTheLoadAgainBetweenRuns) {
  rail_decoder();
  frm_flash& f = window();
  start_members(f, write_package({pattern_image(256), {}}), false);
  f.Show_Modeless();
  run_to_end(f);
  ASSERT_EQ(device->erases, 1);
  press(f.List1, Qt::Key_R);
  run_to_end(f);
  EXPECT_EQ(device->erases, 2);
  EXPECT_EQ(f.windowTitle(), "Ready");
  press(f.List1, Qt::Key_A);  // other keys do nothing
  ticks::wait_ticks(10);
  EXPECT_EQ(device->erases, 2);
}

TEST_F(FlashWindow, DuringARunRAndTheCloseBoxDoNothingAndCmdEndeAborts) {
  rail_decoder();
  device->answer_delay_ms = 20;  // pages take a while
  frm_flash& f = window();
  start_members(f, write_package({pattern_image(40 * 256), small_cv_list()}), false);
  bool acted = false, refused = false, held = false, red = false;
  int erases_then = -1;
  ticks::Timer probe([&] {
    if (acted || f.Akt_Page < 5) return;
    acted = true;
    held = inhibitor->held();
    red = f.cmd_ende->palette().color(QPalette::Button) == QColor(255, 0, 0) &&
          f.cmd_ende->text().toStdString() == Txt(95);
    refused = !f.close() && f.isVisible();
    erases_then = device->erases;
    press(f.List1, Qt::Key_R);
    f.cmd_ende->click();
  });
  probe.start(50);
  f.Show_Modeless();
  QPointer<frm_flash> alive(&f);
  run_to_end(f);
  probe.stop();
  ASSERT_TRUE(acted);
  EXPECT_TRUE(held);
  EXPECT_TRUE(red);
  EXPECT_TRUE(refused);
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(f.List1->item(f.List1->count() - 1)->text(), "Abbruch");
  EXPECT_EQ(f.windowTitle(), "Abort");
  ticks::wait_ticks(10);  // a queued restart would run here
  EXPECT_EQ(device->erases, erases_then);
  EXPECT_TRUE(device->cv_writes.empty());
  EXPECT_FALSE(inhibitor->held());
  flush_deletes();
  EXPECT_TRUE(alive.isNull());  // the window unloaded itself
  EXPECT_EQ(holder.get(), nullptr);
}

// Failure roads as the window shows them: the last line of List1 (selected) and the caption.
struct Road {
  const char* name;
  bool susi;
  std::function<void(devsim::LoadingDevice&)> fault;
  const char* last;  // nullptr: the text of the last line does not matter
  const char* caption;
};

class FailureRoads : public FlashWindow, public ::testing::WithParamInterface<Road> {};

TEST_P(FailureRoads, EndAsTheWindowShowsThem) {
  const Road& r = GetParam();
  if (r.susi) susi_decoder(0);
  else rail_decoder();
  r.fault(*device);
  frm_flash& f = window();
  start_members(f, write_package({pattern_image(4 * 256), small_cv_list()}), r.susi);
  f.Show_Modeless();
  run_to_end(f);
  ASSERT_GT(f.List1->count(), 0);
  if (r.last) {
    EXPECT_EQ(f.List1->item(f.List1->count() - 1)->text().toStdString(), r.last);
  }
  EXPECT_EQ(f.List1->currentRow(), f.List1->count() - 1);
  EXPECT_EQ(f.windowTitle().toStdString(), r.caption);
  // A failed run says so in its labels and its button as in its caption.
  const bool ready = std::string(r.caption) == "Ready";
  EXPECT_EQ(f.Lab_FS->text().toStdString(), ready ? "Fertig" : "Abbruch");
  EXPECT_EQ(f.lab_3->text(), "(R=Reload)");
  EXPECT_EQ(f.cmd_ende->text().toStdString(), Txt(94));
  EXPECT_EQ(f.cmd_ende->palette().color(QPalette::Button), ready ? QColor(0, 255, 0) : QColor(255, 0, 0));
  EXPECT_FALSE(f.Flash_Gestartet);
  EXPECT_FALSE(inhibitor->held());
}

INSTANTIATE_TEST_SUITE_P(
    Window, FailureRoads,
    ::testing::Values(
        Road{"NoPageAnswered", false, [](devsim::LoadingDevice& d) { d.no_answer_from_page = 0; }, "Abbruch", "Abort"},
        Road{"LinkDiesAtPage2", false, [](devsim::LoadingDevice& d) { d.no_answer_from_page = 2; }, "Abbruch", "Abort"},
        Road{"RailEraseUnanswered", false, [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::drop("erase")); },
             "Fertig", "Ready"},
        Road{"SusiEraseRefused", true,
             [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::replace("erase", {0x15})); }, "Abbruch", "Abort"},
        Road{"SusiEraseUnanswered", true, [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::drop("erase")); },
             "Abbruch", "Abort"},
        Road{"SusiWriteUnacknowledged", true, [](devsim::LoadingDevice& d) { d.nack_write.insert(28); }, "Abbruch",
             "Abort"},
        Road{"RailAttemptsFail", false, [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); }, nullptr,
             "Abort"},
        Road{"SusiNoOk", true, [](devsim::LoadingDevice& d) { d.add_fault(devsim::Fault::replace("text", {'O', 'K'})); },
             nullptr, "Abort"},
        Road{"SusiForeignMaker", true, [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); }, nullptr,
             "Abort"}),
    [](const auto& info) { return std::string(info.param.name); });

// cmd_ende pressed while the CV pass writes its 40 CVs (CV 11 to 50): the run ends as stopped, with
// no "Fertig", the bar and Lab_FS left at the CV where the pass stopped, and a SUSI session closed
// with code 2.
struct CvStopCase {
  const char* name;
  bool susi;
  bool from_project;  // the CVs of the project instead of the package's CV list
};

class CvPassStop : public FlashWindow, public ::testing::WithParamInterface<CvStopCase> {};

TEST_P(CvPassStop, EndsStoppedWhereThePassStopped) {
  const CvStopCase& c = GetParam();
  if (c.susi) susi_decoder(0);
  else rail_decoder();
  device->answer_delay_ms = 20;  // each CV takes a while
  std::vector<std::pair<int, int>> cvs;
  for (int a = 10; a < 50; ++a) cvs.push_back({a, a});
  frm_flash& f = window();
  if (c.from_project) {
    for (auto [a, v] : cvs) project->cvs.push_back({a + 1, std::to_string(a + 1), static_cast<Integer>(v)});
    common_ctx().Temp_Project_Path = write_package({pattern_image(256), {}}, "temp.ksq");
    start_members(f, "", c.susi);
    f.Flash_RTU = false;
  } else {
    start_members(f, write_package({pattern_image(256), cvs}), c.susi);
  }
  std::vector<std::string> lab_fs;  // every figure Lab_FS showed, in order
  f.Display.on_change = [&f, &lab_fs, refresh = f.Display.on_change] {
    refresh();
    if (lab_fs.empty() || lab_fs.back() != f.Display.Lab_FS) lab_fs.push_back(f.Display.Lab_FS);
  };
  bool pressed = false;
  ticks::Timer probe([&] {
    if (pressed || device->cv_writes.size() < 8) return;
    pressed = true;
    f.cmd_ende->click();
  });
  probe.start(10);
  f.Show_Modeless();
  run_to_end(f);
  probe.stop();
  ASSERT_TRUE(pressed);
  ASSERT_FALSE(device->cv_writes.empty());
  EXPECT_LT(device->cv_writes.back().first, 49);  // stopped in its middle

  std::vector<std::string> lines;
  for (int i = 0; i < f.List1->count(); ++i) lines.push_back(f.List1->item(i)->text().toStdString());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Fertig"), 0);
  EXPECT_EQ(lines.back(), "Abbruch");
  EXPECT_EQ(f.windowTitle().toStdString(), "Abort");
  EXPECT_EQ(f.Lab_FS->text().toStdString(), "Abbruch");
  // The bar is not full; Lab_FS showed last the place the bar stands at (the package's entry
  // index, or the project's CV number).
  EXPECT_LT(f.ProgressBar1->value(), f.ProgressBar1->maximum());
  EXPECT_GT(f.ProgressBar1->value(), 0);
  ASSERT_GE(lab_fs.size(), 2u);
  EXPECT_EQ(lab_fs[lab_fs.size() - 2], std::to_string(f.ProgressBar1->value()));
  EXPECT_EQ(device->close_codes, c.susi ? std::vector<int>{2} : std::vector<int>{});
  flush_deletes();
}

INSTANTIATE_TEST_SUITE_P(Window, CvPassStop,
                         ::testing::Values(CvStopCase{"RailsPackage", false, false},
                                           CvStopCase{"SusiPackage", true, false},
                                           CvStopCase{"RailsProject", false, true},
                                           CvStopCase{"SusiProject", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines longer than the list is wide (a message naming a long port path) wrap, and a path wider
// than the list widens the window: each line reads whole, without a scroll bar.
TEST_F(FlashWindow, LongLinesReadWholeWithoutAScrollBar) {
  frm_flash& f = window();
  f.show();
  const std::string path = "/dev/serial/by-id/usb-Korva_Lodra_Update_Device_0123456789ABCDEF-if00-port0";
  for (const std::string& line : {devlink::link_message("link_no_decoder", {path}), path}) f.Display.add(line);
  EXPECT_TRUE(testenv::List_Lines_Read_Whole(*f.List1));
}

TEST_F(FlashWindow, CmdEndeClosesBetweenRuns) {
  frm_flash& f = window();
  f.show();
  QPointer<frm_flash> alive(&f);
  f.cmd_ende->click();
  flush_deletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(holder.get(), nullptr);
}

TEST_F(FlashWindow, CentredOverItsOwnerWhenItLoads) {
  QWidget owner;
  owner.setGeometry(200, 150, 800, 600);
  owner.show();
  frm_flash& f = window(&owner);
  f.show();
  QPoint c = f.frameGeometry().center();
  QPoint o = owner.frameGeometry().center();
  EXPECT_LE(std::abs(c.x() - o.x()), 2);
  EXPECT_LE(std::abs(c.y() - o.y()), 2);
}

}  // namespace
