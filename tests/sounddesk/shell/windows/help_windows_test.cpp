// The info, author and online-help windows of sounddesk, and the help elements.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>

#include "common/ui/text_table.h"
#include "sounddesk/shell/col_Elemente.h"
#include "sounddesk/shell/windows/help_windows.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

// Adds nothing to SounddeskTest; each test uses its context c() and temporary folder tmp() as they
// are.
class SdHelp : public sdtest::SounddeskTest {};

// Keys match without regard to case. Adding "CMD_OK:0" therefore replaces the text of "cmd_ok:0"
// and returns nullptr instead of a new element, so the count stays 2. Index 3 is past the end and
// gives nullptr.
TEST_F(SdHelp, ElementsReplaceAKnownKeyWhateverItsCase) {
  col_Elemente e;
  EXPECT_NE(e.Add("cmd_ok:0", "eins"), nullptr);
  EXPECT_NE(e.Add("txt:1", "zwei"), nullptr);
  EXPECT_EQ(e.Add("CMD_OK:0", "neu"), nullptr);
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(e.Item(1)->Hilfetext, "neu");
  EXPECT_EQ(e.ItemKey("Txt:1")->Hilfetext, "zwei");
  EXPECT_EQ(e.Item(3), nullptr);
  e.Remove("txt:1");
  // Long{1} picks removal by position rather than by key. Once "txt:1" is gone, one element is
  // left, and removing position 1 empties the collection, so positions count from 1.
  e.Remove(Long{1});
  EXPECT_EQ(e.Count(), 0);
}

// The element box shows the key and number joined as "cmd_ok:2". Saving stores the help text under
// that joined key, so another key shows an empty text and going back to the first key shows the
// saved one.
TEST_F(SdHelp, HelpWindowShowsTheSavedTextOfAKey) {
  frm_help w;
  w.set_help_text("cmd_ok", 2);
  EXPECT_EQ(w.txt_element->text(), "cmd_ok:2");
  EXPECT_TRUE(w.txt_help->toPlainText().isEmpty());
  w.txt_help->setPlainText("Bestätigt");
  w.findChild<QPushButton*>("cmd_save")->click();
  w.set_help_text("other", 0);
  EXPECT_TRUE(w.txt_help->toPlainText().isEmpty());
  w.set_help_text("cmd_ok", 2);
  EXPECT_EQ(w.txt_help->toPlainText(), "Bestätigt");
  EXPECT_EQ(w.windowTitle().toStdString(), Txt(108));
}

// The program file is written in Program_Path just before, which makes today's date the expected
// one. Label6 is Txt(200) followed by that date in the locale's short format, with no time.
TEST_F(SdHelp, InfoShowsVersionAndDateWithoutTime) {
  c().Version_String = "1.24.07";
  c().Program_Path = tmp();
  testenv::write_file(tmp() + "sounddesk", "x");
  frm_info w;
  EXPECT_EQ(w.Label2->text(), "Version: 1.24.07");
  EXPECT_EQ(w.Label6->text().toStdString(),
            Txt(200) + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
}

// Closing the window leaves the stored name as it was. Only the OK button copies both the name and
// the e-mail into the context.
TEST_F(SdHelp, AuthorOkStoresAndClosingKeeps) {
  c().Author_Name = "Alt";
  {
    // The inner block destroys this window before the check, so the close has fully run before
    // Author_Name is read.
    frm_author w;
    EXPECT_EQ(w.txt_author->text(), "Alt");
    w.txt_author->setText("Neu");
    w.close();
  }
  EXPECT_EQ(c().Author_Name, "Alt");
  frm_author w;
  w.txt_author->setText("Neu");
  w.txt_email->setText("n@x");
  w.findChild<QPushButton*>("cmd_ok")->click();
  EXPECT_EQ(c().Author_Name, "Neu");
  EXPECT_EQ(c().Author_Email, "n@x");
}

}  // namespace
