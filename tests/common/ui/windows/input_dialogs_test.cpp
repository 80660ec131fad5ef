// The two-text dialog and the CV value input dialog, driven while they run modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "common/ui/windows/frm_Eingabe.h"
#include "common/ui/windows/frm_get_2_string.h"
#include "common/ui/windows/qt_dialogs.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"

namespace {

using testenv::ModalDriver;

class InputDialogsTest : public testenv::ContextTest {};

TEST_F(InputDialogsTest, TwoStringsOkHandsBackBothTextsAndCancelTwoEmptyOnes) {
  struct Case {
    bool ok;
    const char* first;
    const char* second;
  };
  // Cases: OK with two texts, Cancel after typing, and OK with both boxes empty, which must hand
  // back the same empty pair as Cancel.
  for (const Case& k : {Case{true, "Set A", "12"}, Case{false, "", ""}, Case{true, "", ""}}) {
    frm_get_2_string dlg;
    ModalDriver modal;
    modal.then([&](QWidget* w) {
      auto* d = static_cast<frm_get_2_string*>(w);
      // On Cancel the boxes still get text, so the empty results show that Cancel drops what was
      // typed.
      d->Text1->setText(k.ok ? k.first : "typed");
      d->Text2->setText(k.ok ? k.second : "typed too");
      ModalDriver::press(w, k.ok ? "cmd_ok" : "cmd_cancel");
    });
    // a and b start non-empty, so every case shows that both outputs are overwritten.
    std::string a = "x", b = "y";
    dlg.Get_2_Strings(a, b);
    EXPECT_EQ(a, k.first);
    EXPECT_EQ(b, k.second);
  }
}

TEST_F(InputDialogsTest, TwoStringsDialogIsWordedByTheCallerAndPutsTheCaretAfterTheStartText) {
  ModalDriver modal;
  QString caption, label2;
  int caret = -1;
  bool focused = false;
  modal.then([&](QWidget* w) {
    auto* d = static_cast<frm_get_2_string*>(w);
    caption = d->windowTitle();
    label2 = d->Label2->text();
    caret = d->Text1->cursorPosition();
    focused = QApplication::focusWidget() == d->Text1;
    // Closing the window without OK or Cancel, which must yield the Cancel result checked below.
    ModalDriver::dismiss(w);
  });
  // The start text "Name" has four characters, so a caret placed after it is at position 4.
  ui::TwoStringRequest req{"CV-Set Export", "Set-Name:", "Name", "Set-Nummer:", ""};
  const ui::TwoStrings got = ui::QtDialogs().two_strings(req);
  EXPECT_EQ(caption, "CV-Set Export");
  EXPECT_EQ(label2, "Set-Nummer:");
  EXPECT_EQ(caret, 4);
  EXPECT_TRUE(focused);
  EXPECT_EQ(got.first, "") << "closing the window is a Cancel";
  EXPECT_EQ(got.second, "");
}

TEST_F(InputDialogsTest, ValueDialogTakesOnlyAByte) {
  struct Case {
    const char* text;
    bool closes;
    Byte output;
  };
  // The dialog closes on "255", "12abc" (12), "" (0) and "2.5" (2). It stays open on "300", "256",
  // "-5" and "255.7", and Output then keeps its preset 7.
  for (const Case& k : {Case{"255", true, 255}, Case{"12abc", true, 12}, Case{"", true, 0}, Case{"2.5", true, 2},
                        Case{"300", false, 7}, Case{"256", false, 7}, Case{"-5", false, 7}, Case{"255.7", false, 7}}) {
    frm_Eingabe dlg;
    // Output is preset to 7 so rejected input can be seen to leave it unchanged.
    dlg.Output = 7;
    // "old" lets the test check that the dialog selects its existing text when shown.
    dlg.txt_Eingabe->setText("old");
    ModalDriver modal;
    bool still_open = false;
    bool selected_on_show = false;
    modal.then([&](QWidget* w) {
      auto* d = static_cast<frm_Eingabe*>(w);
      selected_on_show = d->txt_Eingabe->selectedText() == "old";
      d->txt_Eingabe->setText(k.text);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(d->txt_Eingabe, &enter);
      // Visibility is read right after Enter; a rejected value leaves the dialog open, and it is
      // then dismissed so exec returns.
      still_open = d->isVisible();
      if (still_open) ModalDriver::dismiss(w);
    });
    dlg.exec();
    EXPECT_TRUE(selected_on_show) << k.text;
    EXPECT_EQ(still_open, !k.closes) << k.text;
    EXPECT_EQ(dlg.Output, k.output) << k.text;
  }
}

}  // namespace
