/*
 * Checks how windows are found, closed and released by object name. Is_Form_Loaded looks for any
 * live widget whose name matches exactly, and Unload_Form_By_Name sends a close to each such
 * widget, which may refuse it. ui::FormInstance holds one lazily made window and drops it when the
 * window closes or is destroyed. An accepted close leaves the widget to a deferred delete, so the
 * tests flush those events before checking that it is gone.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "common/ui/windows/form_registry.h"
#include "tests/support/test_env.h"

namespace {

// Counts close requests and accepts or ignores each by refuse, so a test can make the unload fail
// for one window.
class TestForm : public QWidget {
 public:
  explicit TestForm(const char* name) { setObjectName(name); }
  bool refuse = false;
  int close_calls = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    ++close_calls;
    if (refuse) e->ignore();
    else e->accept();
  }
};

// Windows released after a close are deleted through posted DeferredDelete events; sending them
// here runs those deletions without an event loop.
void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FormRegistry : public testenv::ContextTest {};

TEST_F(FormRegistry, LoadedWindowsByExactName) {
  ui::FormInstance<TestForm> frm;
  EXPECT_FALSE(Is_Form_Loaded("frm_test"));
  frm.instance("frm_test");  // loaded even while hidden
  EXPECT_TRUE(Is_Form_Loaded("frm_test"));
  EXPECT_FALSE(Is_Form_Loaded("FRM_TEST"));
  EXPECT_FALSE(Is_Form_Loaded("frm_tes"));
  // Once made, instance returns the same window and ignores the name it is given.
  EXPECT_EQ(&frm.instance("ignored"), frm.get());  // kept, not made again
}

TEST_F(FormRegistry, UnloadRunsTheCloseHandlerWhichMayRefuse) {
  ui::FormInstance<TestForm> frm;
  TestForm& w = frm.instance("frm_test");
  w.show();
  w.refuse = true;
  // The refused close leaves everything as it was: still loaded, still held and still visible.
  Unload_Form_By_Name("frm_test");
  EXPECT_EQ(w.close_calls, 1);
  EXPECT_TRUE(Is_Form_Loaded("frm_test"));
  EXPECT_EQ(frm.get(), &w);
  EXPECT_TRUE(w.isVisible());

  w.refuse = false;
  QPointer<TestForm> watch(&w);
  Unload_Form_By_Name("frm_test");
  // The holder is cleared as soon as the close is accepted, while the widget object lives on until
  // the deferred delete runs.
  EXPECT_EQ(frm.get(), nullptr);  // the owner forgot it at once
  EXPECT_FALSE(Is_Form_Loaded("frm_test"));
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->close_calls, 2);
  EXPECT_FALSE(watch->isVisible());
  run_deferred_deletes();
  EXPECT_TRUE(watch.isNull());

  TestForm& again = frm.instance("frm_test");  // the next use makes a fresh window
  EXPECT_EQ(again.close_calls, 0);
  EXPECT_TRUE(Is_Form_Loaded("frm_test"));
}

TEST_F(FormRegistry, UnloadsEveryWindowOfTheNameOnly) {
  ui::FormInstance<TestForm> a, b, other;
  a.instance("frm_x");
  // b refuses while a accepts, so only a is unloaded and the name still counts as loaded through
  // b.
  b.instance("frm_x").refuse = true;
  other.instance("frm_y");
  Unload_Form_By_Name("frm_x");
  EXPECT_EQ(a.get(), nullptr);
  ASSERT_NE(b.get(), nullptr);
  EXPECT_EQ(b.get()->close_calls, 1);
  ASSERT_NE(other.get(), nullptr);
  EXPECT_EQ(other.get()->close_calls, 0);
  EXPECT_TRUE(Is_Form_Loaded("frm_x"));
  Unload_Form_By_Name("frm_none");  // nothing of that name: nothing happens
  // Runs a's pending delete so it does not outlive the test.
  run_deferred_deletes();
}

TEST_F(FormRegistry, HolderIsEmptiedWhenTheWindowIsDestroyedOtherwise) {
  ui::FormInstance<TestForm> frm;
  // Deleting the window directly also clears the holder, so get returns nullptr rather than the
  // deleted window.
  delete &frm.instance("frm_test");
  EXPECT_EQ(frm.get(), nullptr);
  EXPECT_FALSE(Is_Form_Loaded("frm_test"));
}

TEST_F(FormRegistry, HolderDestroysItsWindow) {
  QPointer<TestForm> watch;
  {
    ui::FormInstance<TestForm> frm;
    // Leaving the scope destroys the holder, which destroys the window at once, with no deferred
    // delete to run.
    watch = &frm.instance("frm_test");
  }
  EXPECT_TRUE(watch.isNull());
  EXPECT_FALSE(Is_Form_Loaded("frm_test"));
}

TEST_F(FormRegistry, PlainWindowsCountWithoutAHolder) {
  // Two parentless widgets share one name; both are closed and deleted by the same unload.
  QPointer<QWidget> first(new QWidget), second(new QWidget);
  first->setObjectName("frm_plain");
  second->setObjectName("frm_plain");
  EXPECT_TRUE(Is_Form_Loaded("frm_plain"));
  Unload_Form_By_Name("frm_plain");
  EXPECT_FALSE(Is_Form_Loaded("frm_plain"));
  run_deferred_deletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

}  // namespace
