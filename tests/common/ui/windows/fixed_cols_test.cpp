// The input box frm_get_string (also behind QtDialogs::input) and the fixed-columns window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/context.h"
#include "common/ui/windows/frm_fixed_cols.h"
#include "common/ui/windows/frm_get_string.h"
#include "common/ui/windows/qt_dialogs.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"

namespace {

using testenv::ModalDriver;

class InputBoxTest : public testenv::ContextTest {};

// Each case types a text into the box and then ends it one way. OK returns the typed text even
// when that text is empty, while Cancel or Escape returns no value.
TEST_F(InputBoxTest, ResultIsNoValueAfterCancelAndTheTextAfterOk) {
  struct Case {
    const char* typed;
    const char* button;  // nullptr: Escape
    std::optional<std::string> result;
  };
  // The second case shows that an empty string confirmed with OK is still a value, unlike the
  // nullopt of the two cancel cases.
  for (const Case& k : {Case{"Farbe", "cmd_ok", "Farbe"}, Case{"", "cmd_ok", ""}, Case{"Farbe", "cmd_cancel", std::nullopt},
                        Case{"Farbe", nullptr, std::nullopt}}) {
    frm_get_string box;
    box.set_Prompt("Neue fixe Spalte:");
    box.set_DefaultText("alt");
    bool selected = false;
    QString prompt;
    // The driver runs the lambda once the modal box is showing, so the checks happen while exec()
    // is still blocked.
    ModalDriver modal;
    modal.then([&](QWidget* w) {
      auto* b = static_cast<frm_get_string*>(w);
      // The default text must start fully selected with the edit field focused, so typing replaces
      // "alt" instead of appending to it.
      selected = b->Text1->selectedText() == "alt" && QApplication::focusWidget() == b->Text1;
      prompt = b->Label1->text();
      // The default is replaced first; the button or Escape then decides whether the typed text
      // counts.
      b->Text1->setText(k.typed);
      if (k.button) ModalDriver::press(w, k.button);
      else QTest::keyClick(b->Text1, Qt::Key_Escape);
    });
    // This returns only after the lambda has closed the box.
    box.exec();
    EXPECT_TRUE(selected) << k.typed;
    EXPECT_EQ(prompt, "Neue fixe Spalte:");
    // The streamed text names the failing case, with "Esc" standing for the nullptr button.
    EXPECT_EQ(box.Result(), k.result) << k.typed << " " << (k.button ? k.button : "Esc");
  }
}

// QtDialogs::input must open frm_get_string, checked by its object name, and must use its second
// argument as the window title.
TEST_F(InputBoxTest, QtDialogsInputShowsTheInputBoxWithTheCallersWording) {
  ModalDriver modal;
  QString caption, name;
  modal.then([&](QWidget* w) {
    caption = w->windowTitle();
    name = w->objectName();
    static_cast<frm_get_string*>(w)->Text1->setText("Kabel");
    // Return in the edit field accepts the box the same way OK does, so the result is "Kabel".
    QTest::keyClick(static_cast<frm_get_string*>(w)->Text1, Qt::Key_Return);
  });
  // The default text is empty; the returned optional holds whatever the lambda typed.
  EXPECT_EQ(ui::QtDialogs().input("Neue fixe Spalte:", "Eingabe", ""), std::optional<std::string>("Kabel"));
  EXPECT_EQ(name, "frm_get_string");
  EXPECT_EQ(caption, "Eingabe");
}

// These helpers read the fixed-column names straight from the shared context, and read or change
// the list view of a frm_fixed_cols.
class FixedColsTest : public testenv::ContextTest {
 protected:
  // It returns a reference, so a test can both seed the names before opening the window and
  // inspect them afterwards.
  std::vector<std::string>& names() { return common_ctx().Fixe_Spalten; }
  // This collects the column-0 text of each top-level item in display order, for direct comparison
  // with names().
  std::vector<std::string> list(const frm_fixed_cols& f) const {
    std::vector<std::string> out;
    for (int i = 0; i < f.lvw_fix_cols->topLevelItemCount(); ++i)
      out.push_back(f.lvw_fix_cols->topLevelItem(i)->text(0).toStdString());
    return out;
  }
  // It returns the index of the first selected item, or -1 when nothing is selected.
  static int selected(const frm_fixed_cols& f) {
    const auto sel = f.lvw_fix_cols->selectedItems();
    return sel.isEmpty() ? -1 : f.lvw_fix_cols->indexOfTopLevelItem(sel.front());
  }
  // Both the current item and the selection are set, because Del and F2 act only on a selected
  // item.
  static void select(frm_fixed_cols& f, int i) {
    f.lvw_fix_cols->setCurrentItem(f.lvw_fix_cols->topLevelItem(i));
    f.lvw_fix_cols->topLevelItem(i)->setSelected(true);
  }
  // Edits the selected name in place: F2 opens the editor, then the text and Enter (or Escape).
  static void edit_selected(frm_fixed_cols& f, const QString& text, Qt::Key end = Qt::Key_Return) {
    QTest::keyClick(f.lvw_fix_cols, Qt::Key_F2);
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // ASSERT inside a void helper leaves only the helper; the calling test carries on.
    ASSERT_NE(e, nullptr) << "F2 opens the editor";
    e->selectAll();
    // Backspace over the selected text empties the editor, since typing an empty string would
    // leave the old name in place.
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
    else QTest::keyClicks(e, text);
    QTest::keyClick(e, end);
    // Several event-loop passes let the editor close and the window store the committed text
    // before the test reads names().
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
};

// Four clicks use four queued answers in order. "Farbe" is added, no value and the empty string
// add nothing, and a second "A" is kept as a duplicate.
TEST_F(FixedColsTest, AddingAsksForANameAndStoresItAtOnceDuplicatesIncluded) {
  names() = {"A"};
  frm_fixed_cols f(nullptr);
  EXPECT_EQ(f.windowTitle(), "Fixe Spalten");
  EXPECT_EQ(list(f), std::vector<std::string>{"A"});
  // The answers wait in a queue for the next input prompts; the window asks through dialogs(), not
  // the real box.
  dialogs().answer_input("Farbe");
  dialogs().answer_input(std::nullopt);
  dialogs().answer_input("");
  dialogs().answer_input("A");
  for (int i = 0; i < 4; ++i) QTest::mouseClick(f.cmd_hinzu, Qt::LeftButton);
  // The context already holds the new names while the window is still open, with no OK needed.
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "Farbe", "A"}));
  EXPECT_EQ(list(f), names());
  // Every click asked for a name, including the two that added nothing.
  ASSERT_EQ(dialogs().records().size(), 4u);
  EXPECT_EQ(dialogs().records()[0].text, "Neue fixe Spalte:");
  EXPECT_EQ(dialogs().records()[0].title, "Eingabe");
}

TEST_F(FixedColsTest, DelDeletesTheSelectedNameAndSelectsTheOneBefore) {
  names() = {"A", "B", "C"};
  frm_fixed_cols f(nullptr);
  f.show();
  // The window is made active and the list focused so that the key clicks reach the list.
  QApplication::setActiveWindow(&f);
  f.lvw_fix_cols->setFocus();
  QTest::keyClick(f.lvw_fix_cols, Qt::Key_Delete);
  QTest::keyClick(f.lvw_fix_cols, Qt::Key_F2);
  EXPECT_EQ(names().size(), 3u) << "nothing selected: Del and F2 do nothing";
  // The ignored keys leave the focus on the list.
  EXPECT_EQ(QApplication::focusWidget(), f.lvw_fix_cols);

  select(f, 0);
  QTest::keyClick(f.lvw_fix_cols, Qt::Key_Delete);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
  // There is no name before the first one, so the new first entry "B" is selected.
  EXPECT_EQ(selected(f), 0);
  select(f, 1);
  QTest::keyClick(f.lvw_fix_cols, Qt::Key_Delete);
  // "C" at index 1 goes, and "B" at index 0 before it is selected.
  EXPECT_EQ(selected(f), 0);
  QTest::keyClick(f.lvw_fix_cols, Qt::Key_Delete);
  EXPECT_TRUE(names().empty());
  // Once the list is empty, selected() reports -1.
  EXPECT_EQ(selected(f), -1);
}

TEST_F(FixedColsTest, EditingInPlaceKeepsThePlaceAndAnEmptiedNameGoes) {
  names() = {"A", "B", "C"};
  frm_fixed_cols f(nullptr);
  f.show();
  QApplication::setActiveWindow(&f);
  f.lvw_fix_cols->setFocus();
  select(f, 1);
  // Replacing the middle name keeps it at index 1.
  edit_selected(f, "Kabel");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "Kabel", "C"}));
  select(f, 2);
  edit_selected(f, "Farbe");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "Kabel", "Farbe"}));
  select(f, 0);
  // Escape throws away the typed text.
  edit_selected(f, "nicht", Qt::Key_Escape);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "Kabel", "Farbe"})) << "Escape keeps the name";
  select(f, 0);
  // A name emptied in the editor removes its entry instead of storing "".
  edit_selected(f, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"Kabel", "Farbe"}));
  // The view is rebuilt to match the stored names.
  EXPECT_EQ(list(f), names());

  // A double-click starts the edit when the button is released.
  select(f, 1);
  // This is the centre of item 1, in the viewport's coordinates where the mouse events go.
  const QPoint p = f.lvw_fix_cols->visualItemRect(f.lvw_fix_cols->topLevelItem(1)).center();
  QTest::mouseDClick(f.lvw_fix_cols->viewport(), Qt::LeftButton, {}, p);
  // Right after the double-click, no editor has opened yet.
  EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  // The following release is what opens the editor.
  QTest::mouseRelease(f.lvw_fix_cols->viewport(), Qt::LeftButton, {}, p);
  EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

}  // namespace
