/*
 * Checks testenv::ModalDriver, which answers modal windows as they open. Each window gets the next
 * action queued by then; press clicks a button by object name or by its text, and dismiss closes
 * the window. acted counts the actions run and pending those left. A modal window with no action
 * left, a window still open after its action, and actions never used each give a non-fatal test
 * failure.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/windows/qt_dialogs.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"

namespace {

using testenv::ModalDriver;

// A small dialog: a name box, OK asks "Save?" (Yes accepts, No keeps the dialog open), Cancel.
class NameDialog : public QDialog {
 public:
  NameDialog() {
    setObjectName("frm_name");
    auto* lay = new QVBoxLayout(this);
    name = new QLineEdit(this);
    name->setObjectName("txt_name");
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("btn_ok");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btn_cancel");
    lay->addWidget(name);
    lay->addWidget(ok);
    lay->addWidget(cancel);
    // OK asks through QtDialogs, which opens a modal message box of its own, and accepts only on
    // Yes; asked counts the questions.
    connect(ok, &QPushButton::clicked, this, [this] {
      ++asked;
      if (ui::QtDialogs().message("Save?", "frm_name", ui::MsgIcon::Question,
                                  ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  QLineEdit* name;
  int asked = 0;
};

// The message box answers by its English button texts.
class ModalDriverInEnglish : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    common_ctx().Sprache = 1;
  }
};

TEST_F(ModalDriverInEnglish, ActsOnEachModalWindowInTurn) {
  NameDialog dlg;
  ModalDriver modal;
  // The four actions are taken in the order the windows come up: the dialog, its question, the
  // dialog again after No, then the second question.
  modal
      .then([](QWidget* w) {
        w->findChild<QLineEdit*>("txt_name")->setText("BR 01");
        ModalDriver::press(w, "btn_ok");
      })
      .then([](QWidget* box) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(), "Save?");
        ModalDriver::press(box, "No");
      })
      .then([](QWidget* w) { ModalDriver::press(w, "OK"); })  // the dialog again; "&OK" by text
      .then([](QWidget* box) { ModalDriver::press(box, "Yes"); });
  // exec returns only after the Yes answer accepts the dialog.
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.name->text(), "BR 01");
  EXPECT_EQ(dlg.asked, 2);
  EXPECT_EQ(modal.acted(), 4);
  EXPECT_EQ(modal.pending(), 0u);
}

TEST(ModalDriver, SameWindowShownTwiceIsActedOnTwice) {
  NameDialog dlg;
  ModalDriver modal;
  // Cancel rejects the first run; the second exec shows the same dialog again and takes the next
  // action.
  modal.then([](QWidget* w) { ModalDriver::press(w, "btn_cancel"); })
      .then([](QWidget* w) { ModalDriver::dismiss(w); });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(modal.acted(), 2);
}

TEST(ModalDriver, UnexpectedModalWindowFailsAndIsClosed) {
  // No action is queued, so the box gets none and is closed; the given text must appear in the
  // reported failure.
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDriver modal(50);
        QMessageBox box(QMessageBox::Warning, "title", "Nobody answers this.", QMessageBox::Ok);
        box.exec();
      },
      "no action for it");
  // An action that leaves the dialog open fails, and exec still ends with Rejected once the window
  // is closed.
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDriver modal(50);
        modal.then([](QWidget*) {});  // does not close the window
        NameDialog dlg;
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
      },
      "still open after its action");
  // A queued action with no modal window to take it fails by the end of the block.
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDriver modal;
        modal.then([](QWidget*) {});
      },
      "found no modal window");
}

}  // namespace
