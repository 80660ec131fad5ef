// The CV page's boxes: value and number boxes with their key rules, characters moved to the
// filter, bit boxes, the loco-specific box, the detail frame and the help box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QPushButton>
#include <QTreeWidget>

#include "common/cv/cls_undo_coll.h"
#include "common/platform/twips.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"

namespace cvpage_test {
namespace {

class CvPageBoxTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    make_project({{1, 3, "Adresse"}, {8, 13, "Hersteller"}, {29, 6, "Konfiguration"}, {100, 0, "Lautstaerke"},
                  {1024, 0, "Letzte"}});
    open_page();
  }
  // Types into the number box as a user does: the old text selected first.
  void number(const QString& t) {
    focus(page->txt_cv_nummer);
    page->txt_cv_nummer->selectAll();
    type(page->txt_cv_nummer, t);
  }
  void value_typed(const QString& t) {
    focus(page->txt_cv_wert);
    page->txt_cv_wert->selectAll();
    type(page->txt_cv_wert, t);
  }
};

TEST_F(CvPageBoxTest, ValueBoxAppliesEveryChangeWithinTheByteRange) {
  struct Case {
    const char* typed;
    const char* box;
    Integer cv;
  };
  for (const Case& k : {Case{"300", "255", 255}, Case{"25", "25", 25}, Case{"0", "0", 0}}) {
    click_row(29);
    value_typed(k.typed);
    EXPECT_EQ(text("txt_cv_wert"), k.box) << k.typed;
    EXPECT_EQ(value(29), k.cv) << k.typed;
  }
}

TEST_F(CvPageBoxTest, DigitsTypedOneByOneAreOneUndoStep) {
  click_row(29);
  const Long before = Undo_Coll().Count();
  value_typed("25");
  EXPECT_EQ(Undo_Coll().Count(), before + 1);
  Undo_Coll().Undo();
  EXPECT_EQ(value(29), 6);
  EXPECT_EQ(row(29)->text(1), "6") << "the undo redraws the CV's row";
}

TEST_F(CvPageBoxTest, ValueBoxDropsLettersButMovesThemToTheFilter) {
  click_row(29);
  value_typed("k");
  EXPECT_EQ(text("txt_filter"), "k") << "the first letter replaces \"Suche CVs\"";
  EXPECT_EQ(QApplication::focusWidget(), page->txt_filter);
  EXPECT_EQ(page->txt_filter->cursorPosition(), 1);
  EXPECT_EQ(rows(), QStringList({"29", "100"}));
  value_typed("o");
  EXPECT_EQ(text("txt_filter"), "ko") << "later letters are appended";
  EXPECT_EQ(rows(), QStringList({"29"}));
  value_typed(QString::fromUtf8("ü"));
  EXPECT_EQ(text("txt_filter"), "ko");
  EXPECT_EQ(value(29), 6);
}

TEST_F(CvPageBoxTest, NumberBoxSelectsTheCvOrKeepsTheSelection) {
  number("29");
  EXPECT_EQ(page->Akt_Sel_CV, 29);
  EXPECT_EQ(page->Last_CV_Window, 1);
  EXPECT_EQ(selected_row(), "29");
  EXPECT_EQ(text("txt_cv_wert"), "6");
  number("55");  // no such CV
  EXPECT_EQ(page->Akt_Sel_CV, 29);
  EXPECT_EQ(text("txt_cv_wert"), "6");
  number("0");
  EXPECT_EQ(text("txt_cv_wert"), "");
  EXPECT_EQ(page->Akt_Sel_CV, 29);
  page->txt_cv_nummer->clear();
  EXPECT_EQ(text("txt_cv_wert"), "");
  EXPECT_EQ(page->Akt_Sel_CV, 29);
}

TEST_F(CvPageBoxTest, NumberBoxLettersGoToTheFilterAndEnterGoesToTheValue) {
  number("a");
  EXPECT_EQ(text("txt_filter"), "a");
  EXPECT_EQ(text("txt_cv_nummer"), "1") << "the letter never reaches the number box";
  number("8\r");
  EXPECT_EQ(QApplication::focusWidget(), page->txt_cv_wert);
  EXPECT_EQ(page->txt_cv_wert->selectedText(), "13");
}

TEST_F(CvPageBoxTest, UpAndDownInNumberModeStepTheNumberBox) {
  struct Case {
    const char* start;
    int key;
    const char* after;
  };
  for (const Case& k : {Case{"1024", Qt::Key_Down, "1024"}, Case{"1", Qt::Key_Up, "1"}, Case{"28", Qt::Key_Down, "29"},
                        Case{"30", Qt::Key_Up, "29"}}) {
    number(k.start);
    key(page->txt_cv_wert, k.key);
    EXPECT_EQ(text("txt_cv_nummer"), k.after) << k.start;
  }
  EXPECT_EQ(page->Akt_Sel_CV, 29);
  EXPECT_EQ(page->txt_cv_wert->selectedText(), "6") << "the arrow keys select the value";
}

TEST_F(CvPageBoxTest, UpAndDownInListModeMoveTheListSelection) {
  click_row(8);
  key(page->txt_cv_wert, Qt::Key_Down);
  EXPECT_EQ(page->Akt_Sel_CV, 29);
  key(page->txt_cv_wert, Qt::Key_Up);
  EXPECT_EQ(page->Akt_Sel_CV, 8);
}

TEST_F(CvPageBoxTest, EnterInTheValueBoxMovesToTheNextCv) {
  click_row(29);
  focus(page->lvw_cvs);
  type(page->txt_cv_wert, "\r");
  EXPECT_EQ(page->Akt_Sel_CV, 100) << "list mode: the next row";
  number("100");
  type(page->txt_cv_wert, "\r");
  EXPECT_EQ(page->Akt_Sel_CV, 1024);
  EXPECT_EQ(text("txt_cv_nummer"), "1024");
  type(page->txt_cv_wert, "\r");
  EXPECT_EQ(page->Akt_Sel_CV, 1024) << "the last CV stays selected";
  EXPECT_EQ(text("txt_cv_wert"), "0");
  EXPECT_EQ(page->txt_cv_wert->selectedText(), "0");
}

TEST_F(CvPageBoxTest, BitBoxesWriteTheValueExceptForCv8) {
  click_row(29);
  EXPECT_TRUE(page->chk_CV_Bit[1]->isChecked());
  EXPECT_TRUE(page->chk_CV_Bit[2]->isChecked());
  page->chk_CV_Bit[5]->click();
  EXPECT_EQ(value(29), 38);
  EXPECT_EQ(text("txt_cv_wert"), "38");
  page->chk_CV_Bit[1]->click();
  EXPECT_EQ(value(29), 36);
  click_row(8);
  page->chk_CV_Bit[7]->click();
  EXPECT_EQ(text("txt_cv_wert"), "141");
  EXPECT_EQ(value(8), 13);
}

TEST_F(CvPageBoxTest, DetailShowsBitTextsAndSizesTheHelpBox) {
  cv(29)->SetBitInfo(0, 5, "Lange Adresse");
  cv(29)->SetHelp(0, "Zeile eins\r\nZeile zwei\r\nZeile drei");
  click_row(29);
  EXPECT_EQ(page->Frame_CV_detail->title(), "Bits CV# 29 - Konfiguration");
  EXPECT_EQ(page->lab_bit_info[5]->text(), "Lange Adresse");
  EXPECT_EQ(twips::from_px(page->txt_Hilfe->height()), 585);
  EXPECT_EQ(twips::from_px(page->Frame_CV_info->height()), 1005);
  EXPECT_EQ(static_cast<QPlainTextEdit*>(page->txt_Hilfe)->toPlainText(), "Zeile eins\nZeile zwei\nZeile drei");

  // A line longer than the box counts as the lines it wraps into.
  cv(1)->SetHelp(0, std::string(400, 'x').insert(200, " "));
  click_row(1);
  EXPECT_GE(page->Get_LineCount(), 2);
  EXPECT_EQ(twips::from_px(page->txt_Hilfe->height()), 195 * page->Get_LineCount());
}

TEST_F(CvPageBoxTest, HelpBoxShowsEveryLineWholeInTheFontsLineHeight) {
  auto* box = static_cast<QPlainTextEdit*>(page->txt_Hilfe);
  cv(29)->SetHelp(0, "Zeile eins\r\nZeile zwei\r\nZeile drei");
  const auto text_height = [box] {
    qreal h = 2 * box->document()->documentMargin();
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
      h += box->document()->documentLayout()->blockBoundingRect(b).height();
    return h;
  };
  // The program's font: its lines fit the designed 195 twips.
  click_row(29);
  EXPECT_EQ(twips::from_px(box->height()), 585);
  EXPECT_LE(text_height(), box->viewport()->height()) << "the last line is cut";

  // A font with taller lines: the box grows by its line spacing.
  QFont big = box->font();
  big.setPixelSize(20);
  box->setFont(big);
  const int spacing = QFontMetrics(big).lineSpacing();
  ASSERT_GT(spacing, 13);
  click_row(1);
  click_row(29);
  EXPECT_EQ(box->height(), 3 * spacing);
  EXPECT_EQ(page->Frame_CV_info->height(), 3 * spacing + 28);
  EXPECT_LE(text_height(), box->viewport()->height()) << "the last line is cut";
}

TEST_F(CvPageBoxTest, IndexedCvShowsNumberOnlyAndEmptyTexts) {
  cv(29)->SetBitInfo(0, 0, "Richtung");
  cv(29)->SetHelp(0, "Hilfe");
  const Long n = 13 * 65536 + 513;
  P().CVC.Add_CV(n)->SetInfo(0, "Filter");
  P().CVC.Akt_Refs();
  page->Refresh();
  click_row(29);
  click_row(n);
  EXPECT_EQ(page->Frame_CV_detail->title().toStdString(), "Bits CV# " + std::to_string(n));
  EXPECT_EQ(page->lab_bit_info[0]->text(), "");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(page->txt_Hilfe)->toPlainText(), "");
  EXPECT_EQ(twips::from_px(page->txt_Hilfe->height()), 195);
}

TEST_F(CvPageBoxTest, LocoSpecificBoxFollowsTheLineRule) {
  click_row(100);
  page->chk_Lokspez->click();
  EXPECT_TRUE(page->chk_Lokspez->isChecked()) << "every CV may be loco-specific on the TR line";
  EXPECT_TRUE(cv(100)->Lokspez());
  EXPECT_EQ(row(100)->foreground(1).color(), QColor(255, 128, 128));
}

class CvPageTqTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    make_project({{100, 0, "Lautstaerke"}, {320, 0, "Volumen"}}, /*tq=*/true);
    open_page();
  }
};

TEST_F(CvPageTqTest, CheckingACvOutsideTheTqRangesUnchecksItself) {
  click_row(100);
  page->chk_Lokspez->click();
  EXPECT_FALSE(page->chk_Lokspez->isChecked());
  EXPECT_FALSE(cv(100)->Lokspez());
  click_row(320);  // 320 lies in a TQ loco-specific range
  page->chk_Lokspez->click();
  EXPECT_TRUE(page->chk_Lokspez->isChecked());
  EXPECT_TRUE(cv(320)->Lokspez());
  page->chk_Lokspez->click();
  EXPECT_FALSE(cv(320)->Lokspez());
}

TEST_F(CvPageBoxTest, FilterBoxEmptiesOnFirstFocusAndClearButtonShowsAll) {
  EXPECT_EQ(text("txt_filter"), "Suche CVs");
  focus(page->txt_filter);
  EXPECT_EQ(text("txt_filter"), "");
  EXPECT_EQ(rows().size(), 5);
  type(page->txt_filter, "Laut");
  EXPECT_EQ(rows(), QStringList({"100"}));
  click(page->filter_clr);
  EXPECT_EQ(text("txt_filter"), "");
  EXPECT_EQ(rows().size(), 5);
  EXPECT_EQ(QApplication::focusWidget(), page->txt_filter);
}

TEST_F(CvPageBoxTest, HandlersDoNothingUnderEventLock) {
  click_row(29);
  ++c->Event_Lock;
  page->txt_cv_wert->setText("99");
  page->chk_CV_Bit[7]->click();
  page->txt_cv_nummer->setText("100");
  --c->Event_Lock;
  EXPECT_EQ(value(29), 6);
  EXPECT_EQ(page->Akt_Sel_CV, 29);
}

TEST_F(CvPageBoxTest, SwitchInputDurationBoxLeftEmptyReadsZero) {
  auto* box = new QLineEdit(host.get());
  box->setObjectName("txt_Reed_Dauer(2)");
  Attach_Reed_Dauer_Validate(host.get());
  box->show();
  focus(box);
  box->clear();
  focus(page->txt_cv_wert);
  EXPECT_EQ(box->text(), "0");
}

}  // namespace
}  // namespace cvpage_test
