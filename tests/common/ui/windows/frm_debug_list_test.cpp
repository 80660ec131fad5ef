// The command station's log window, offscreen on the virtual clock: lines only while logging,
// housekeeping once a second, reload after a close, placement beside the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "common/platform/twips.h"
#include "common/platform/ticks.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/window_placement.h"
#include "tests/support/test_env.h"

namespace {

// Each test gets a fresh VirtualClock and Debug_List. TearDown destroys the log first, while the
// main window and the clock still exist.
class DebugList : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // clock->advance on this clock drives the once-a-second housekeeping checked below.
    clock = std::make_unique<ticks::VirtualClock>();
    log = std::make_unique<Debug_List>();
  }
  void TearDown() override {
    // The log goes before main, which its Main_Window lambda refers to, and before the clock.
    log.reset();
    main.reset();
    clock.reset();
    ContextTest::TearDown();
  }
  // This list belongs to the loaded window and can only be reached while log->Window() is
  // non-null.
  QListWidget& list() { return *log->Window()->List1; }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < list().count(); ++i) out.push_back(list().item(i)->text().toStdString());
    return out;
  }
  // Lets a close (deferred deletion) finish.
  static void settle() {
    // Deletions queued for later run only when posted DeferredDelete events are sent, so a closed
    // window is really gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::unique_ptr<Debug_List> log;
  std::unique_ptr<QWidget> main;
};

// unload_now detaches the window from the log at once, but the widget lives on until deferred
// deletion; destroying the log must take that widget with it.
TEST_F(DebugList, AnUnloadedWindowNotYetDestroyedGoesWithTheLog) {
  // The QPointer turns null when the widget is destroyed, which is what the test checks.
  QPointer<Frm_Debug_List> window = &log->Load();
  ui::unload_now(window);  // forgotten at once, destroyed later
  EXPECT_EQ(log->Window(), nullptr);
  EXPECT_FALSE(window.isNull());
  log.reset();
  EXPECT_TRUE(window.isNull()) << "the window would reach into the log that is gone";
  // This flushes any remaining deferred deletions so none outlast the test.
  settle();
}

// Before Load there is no window and logging is off, so Print_List throws the line away.
TEST_F(DebugList, LinesBeforeTheFirstLoadAreDropped) {
  log->Print_List("early");
  EXPECT_EQ(log->Window(), nullptr);
  EXPECT_FALSE(log->Logging());

  // Load creates the window hidden and turns logging on, with the button reading Stop on a green
  // style.
  Frm_Debug_List& w = log->Load();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(log->Logging());
  EXPECT_EQ(w.windowTitle(), "Fahrpult Debug");
  EXPECT_EQ(w.cmd_start->text(), "Stop");
  EXPECT_NE(w.cmd_start->styleSheet().indexOf("rgb(100, 255, 100)"), -1);
  log->Print_List("RESET");
  log->Print_List("PING");
  EXPECT_EQ(rows(), (std::vector<std::string>{"RESET", "PING"}));
  EXPECT_FALSE(w.isVisible());
}

// cmd_start toggles logging, and lines printed while stopped never appear. Clear empties the list
// but leaves logging on.
TEST_F(DebugList, LinesWhileStoppedAreLostAndClearKeepsTheState) {
  Frm_Debug_List& w = log->Load();
  log->Print_List("one");
  w.cmd_start->click();
  EXPECT_FALSE(log->Logging());
  EXPECT_EQ(w.cmd_start->text(), "Start");
  EXPECT_NE(w.cmd_start->styleSheet().indexOf("rgb(255, 100, 100)"), -1);
  log->Print_List("lost");
  w.cmd_start->click();
  log->Print_List("two");
  EXPECT_EQ(rows(), (std::vector<std::string>{"one", "two"}));

  w.cmd_clr->click();
  EXPECT_EQ(list().count(), 0);
  EXPECT_TRUE(log->Logging());
  log->Print_List("three");
  EXPECT_EQ(rows(), (std::vector<std::string>{"three"}));
}

// Two cases around the limit: 30001 lines are cleared by the tick, while 30000 stay and the tick
// makes the last row current.
TEST_F(DebugList, HousekeepingEmptiesAboveThirtyThousandAndScrollsOncePerSecond) {
  struct Case {
    std::size_t lines;
    int after_tick;
  };
  for (const Case k : {Case{30001, 0}, Case{30000, 30000}}) {
    // A new log for each case, so the counts do not add up across cases.
    log = std::make_unique<Debug_List>();
    log->Load();
    for (std::size_t i = 0; i < k.lines; ++i) log->Print_List("line " + std::to_string(i));
    // Appending never moves the view.
    EXPECT_EQ(list().currentRow(), -1);
    // Neue_Zeilen marks appended lines until the next tick uses it up.
    EXPECT_TRUE(log->Neue_Zeilen);
    // One second on the virtual clock runs exactly one housekeeping tick.
    clock->advance(1000);
    EXPECT_EQ(list().count(), k.after_tick) << k.lines;
    // The current row is the last one: -1 for the emptied list, 29999 for the full one.
    EXPECT_EQ(list().currentRow(), k.after_tick - 1) << k.lines;
    EXPECT_FALSE(log->Neue_Zeilen);
  }
  // Without new lines a tick changes nothing.
  list().setCurrentRow(5);
  clock->advance(1000);
  // The row the test chose is left alone.
  EXPECT_EQ(list().currentRow(), 5);
}

// Closing the visible window keeps logging on. The next line loads a new hidden window holding
// only that line, since "before" went with the old window.
TEST_F(DebugList, ACloseWhileLoggingReloadsHiddenWithTheNextLineOnly) {
  log->Show();
  log->Print_List("before");
  log->Window()->close();
  settle();
  EXPECT_EQ(log->Window(), nullptr);
  EXPECT_TRUE(log->Logging());

  log->Print_List("after");
  ASSERT_NE(log->Window(), nullptr);
  EXPECT_FALSE(log->Window()->isVisible());
  EXPECT_EQ(rows(), (std::vector<std::string>{"after"}));
}

// Once the program's end has begun, a line still reaches the loaded window, but after its close
// the next line opens none: the shutdown that closed the windows would leave it behind.
TEST_F(DebugList, OnceTheProgramEndsALineOpensNoWindow) {
  log->Show();
  // This marks the program's end in the shared context.
  common_ctx().Prg_Closing = true;
  log->Print_List("closing");
  EXPECT_EQ(rows(), (std::vector<std::string>{"closing"}));
  log->Close();
  settle();
  log->Print_List("after");
  EXPECT_EQ(log->Window(), nullptr);
  // The check by name confirms that no window of this kind is loaded anywhere.
  EXPECT_FALSE(Is_Form_Loaded("Frm_Debug_List"));
}

// After a stop and a close, the next line loads nothing. A later Show creates a visible window
// with logging on and an empty list.
TEST_F(DebugList, AfterStopAndCloseNothingIsCollectedUntilShown) {
  log->Show();
  log->Window()->cmd_start->click();
  log->Close();
  settle();
  log->Print_List("dropped");
  EXPECT_EQ(log->Window(), nullptr);

  log->Show();
  EXPECT_TRUE(log->Window()->isVisible());
  EXPECT_TRUE(log->Logging());
  EXPECT_EQ(list().count(), 0);
  // Showing a loaded window leaves the logging state alone.
  log->Window()->cmd_start->click();
  log->Show();
  // The Stop clicked before Show stays in effect.
  EXPECT_FALSE(log->Logging());
}

// The main window is in normal state at 600,100, 500x400 px. The log window is 5000 twips wide,
// ends at the main window's left edge, and shares its top and height.
TEST_F(DebugList, LoadPlacesTheWindowLeftOfANormalMainWindow) {
  main = std::make_unique<QWidget>();
  main->setGeometry(600, 100, 500, 400);
  main->show();
  // Main_Window tells the log which widget to place itself against.
  log->Main_Window = [this] { return main.get(); };
  Frm_Debug_List& w = log->Load();
  const auto g = mod_monitor::Form_Geometry_Of(&w);
  const auto m = mod_monitor::Form_Geometry_Of(main.get());
  // The tolerance of 15 twips allows one pixel of rounding.
  EXPECT_NEAR(g.Width, 5000, 15);
  EXPECT_NEAR(g.Left, m.Left - g.Width, 15);
  EXPECT_NEAR(g.Top, m.Top, 15);
  EXPECT_NEAR(g.Height, m.Height, 15);
  // The list and the buttons follow the size.
  EXPECT_NEAR(twips::from_px(w.List1->width()), g.Width - 420, 15);
  EXPECT_NEAR(twips::from_px(w.cmd_start->y()), g.Height - 1095, 15);
}

TEST_F(DebugList, AMaximizedMainWindowOnlySetsTheWidth) {
  main = std::make_unique<QWidget>();
  main->showMaximized();
  log->Main_Window = [this] { return main.get(); };
  Frm_Debug_List& w = log->Load();
  EXPECT_NEAR(mod_monitor::Form_Geometry_Of(&w).Width, 5000, 15);
  // Only the width is set; the height does not copy the maximised main window.
  EXPECT_NE(mod_monitor::Form_Geometry_Of(&w).Height, mod_monitor::Form_Geometry_Of(main.get()).Height);
}

}  // namespace
