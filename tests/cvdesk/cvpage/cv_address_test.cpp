// The decoder address box: showing the address of CVs 1, 17, 18 and 29 and writing a typed
// address back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "common/cv/cls_undo_coll.h"
#include "common/project/Module_ksq.h"
#include "common/cv/cv_address.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"

namespace cvpage_test {
namespace {

class CvAddressTest : public CvPageTest {
 protected:
  // The project starts with short address 3 in CV 1, long-address bytes 192 and 100, and CV 29 = 6
  // with bit 5 clear.
  void SetUp() override {
    CvPageTest::SetUp();
    make_project({{1, 3, "Adresse"}, {17, 192, "Lange Adresse hoch"}, {18, 100, "Lange Adresse tief"}, {29, 6, "Konfiguration"}});
    open_page();
  }
  // Selecting first makes the typed text replace what the field holds.
  void type_address(const QString& t) {
    focus(page->txt_adr);
    page->txt_adr->selectAll();
    type(page->txt_adr, t);
  }
  // Sets a CV straight in the project, outside the undo list.
  void set(Long n, Byte v) { P().set_CV(n, v); }
};

TEST_F(CvAddressTest, EnterWritesShortOrLongAddress) {
  struct Case {
    const char* typed;
    Byte cv1, cv17, cv18;
    bool long_address;
  };
  // From 128 up the address is long: CV 17 = 192 + address / 256 and CV 18 = address % 256, so
  // 10239 gives 192 + 39 = 231 and 255. CV 1 keeps its last short value, and only bit 5 of CV 29
  // changes.
  for (const Case& k : {Case{"100", 100, 192, 100, false}, Case{"127", 127, 192, 100, false},
                        Case{"128", 127, 192, 128, true}, Case{"10239", 127, 231, 255, true}}) {
    type_address(QString(k.typed) + "\r");
    EXPECT_EQ(P().CV(1), k.cv1) << k.typed;
    EXPECT_EQ(P().CV(17), k.cv17) << k.typed;
    EXPECT_EQ(P().CV(18), k.cv18) << k.typed;
    EXPECT_EQ((P().CV(29) & 32) != 0, k.long_address) << k.typed;
    EXPECT_EQ(P().CV(29) & ~32, 6) << k.typed;
    EXPECT_EQ(c->Lok_Adresse, std::stol(k.typed)) << k.typed;
  }
}

TEST_F(CvAddressTest, TextOutOfRangeIsCorrectedAndSelected) {
  struct Case {
    const char* typed;
    const char* box;
  };
  // 0, negatives and letters become 3, and values above 10239 become 10239. A number followed by
  // letters stays as typed, and Lok_Adresse takes its leading 12.
  for (const Case& k : {Case{"0", "3"}, Case{"-5", "3"}, Case{"abc", "3"}, Case{"20000", "10239"}, Case{"12abc", "12abc"}}) {
    focus(page->txt_adr);
    page->txt_adr->setText(k.typed);  // as a paste puts it there
    EXPECT_EQ(text("txt_adr"), k.box) << k.typed;
    if (std::string(k.typed) != k.box) {
      EXPECT_EQ(page->txt_adr->selectedText(), k.box) << k.typed;
    }
    EXPECT_EQ(c->Lok_Adresse, std::stol(k.box)) << k.typed;
  }
  // Typed key by key, letters turn into "3" at the first of them.
  type_address("ab");
  EXPECT_EQ(text("txt_adr"), "3");
}

TEST_F(CvAddressTest, BoxShowsTheAddressOfTheCvs) {
  set(29, 6 | 32);
  set(18, 200);
  // With bit 5 set, (192 − 192) × 256 + 200 gives 200.
  page->Update_txt_adr();
  EXPECT_EQ(text("txt_adr"), "200");
  EXPECT_EQ(c->Lok_Adresse, 200);

  set(17, 240);  // beyond 10239
  // (240 − 192) × 256 = 12288 lies beyond 10239, so the box empties and Lok_Adresse keeps 200.
  page->Update_txt_adr();
  EXPECT_EQ(text("txt_adr"), "");
  EXPECT_EQ(c->Lok_Adresse, 200);
  focus(page->txt_adr);
  focus(page->txt_cv_wert);
  EXPECT_EQ(P().CV(1), 3);
  EXPECT_EQ(P().CV(17), 240);
  EXPECT_EQ(P().CV(29), 38) << "tabbing through the empty box writes no CV";
  EXPECT_EQ(text("txt_adr"), "3");
  focus(page->txt_adr);
  focus(page->txt_cv_wert);
  EXPECT_EQ(P().CV(29), 38) << "nor does the 3 the box showed when it was left";

  set(29, 6);
  set(1, 0);
  // A short address of 0 shows as 3 but leaves CV 1 at 0.
  page->Update_txt_adr();
  EXPECT_EQ(text("txt_adr"), "3");
  EXPECT_EQ(c->Lok_Adresse, 3);
  EXPECT_EQ(P().CV(1), 0);
}

TEST_F(CvAddressTest, ACvChangeThroughTheUndoEntryRefreshesTheBox) {
  // A change made through the undo entry also refreshes the address box.
  SetCVWithUndo(1, 42, false);
  EXPECT_EQ(text("txt_adr"), "42");
  EXPECT_EQ(c->Lok_Adresse, 42);
}

TEST_F(CvAddressTest, CtrlZOfTheShownCvShowsTheUndoneValueInEveryBox) {
  set(29, 6 | 32);  // long address: CVs 17 and 18
  click_row(18);
  focus(page->txt_cv_wert);
  page->txt_cv_wert->selectAll();
  type(page->txt_cv_wert, "150");
  ASSERT_EQ(P().CV(18), 150);
  // Ctrl+Z arrives as a key press that carries the control character 26.
  QKeyEvent ctrl_z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  QCoreApplication::sendEvent(page->txt_cv_wert, &ctrl_z);

  EXPECT_EQ(P().CV(18), 100);
  EXPECT_EQ(row(18)->text(1), "100");
  EXPECT_EQ(text("txt_adr"), "100");
  EXPECT_EQ(text("txt_cv_wert"), "100");
  // The check boxes show the undone value 100 bit by bit.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(page->chk_CV_Bit[i]->isChecked(), ((100 >> i) & 1) == 1) << "bit " << i;

  // A change of another CV leaves the boxes of the shown one alone.
  click_row(18);
  SetCVWithUndo(1, 5, false);
  EXPECT_EQ(text("txt_cv_wert"), "100");
}

TEST_F(CvAddressTest, AnEarlierAddressIsNeverWrittenIntoAnotherProject) {
  // 500 is long: CV 17 = 193 and CV 18 = 244. CV 18 keeps that value after CV 17 is changed below.
  type_address("500\r");
  EXPECT_EQ(c->Lok_Adresse, 500);
  // Another project whose long address is out of range: the box is empty, Lok_Adresse stays.
  set(29, 6 | 32);
  set(17, 250);
  page->Update_txt_adr();
  focus(page->txt_adr);
  focus(page->txt_cv_wert);
  EXPECT_EQ(P().CV(17), 250);
  EXPECT_EQ(P().CV(18), 244);
}

TEST_F(CvAddressTest, EmptiedBoxWritesNothingAndShowsThree) {
  focus(page->txt_adr);
  page->txt_adr->selectAll();
  // Backspace over the selection empties the field.
  type(page->txt_adr, "\b");
  EXPECT_EQ(text("txt_adr"), "");
  focus(page->txt_cv_wert);
  EXPECT_EQ(text("txt_adr"), "3");
  EXPECT_EQ(c->Lok_Adresse, 3);
  EXPECT_EQ(P().CV(1), 3);
  EXPECT_EQ(P().CV(29), 6);
  EXPECT_FALSE(c->Project_Modified);
}

TEST_F(CvAddressTest, PageRefreshBusyIgnoresTheBox) {
  // While the page refresh flag is set, typing in the box writes no CV.
  c->Page_Update_Busy = true;
  type_address("77\r");
  c->Page_Update_Busy = false;
  EXPECT_EQ(P().CV(1), 3);
}

TEST_F(CvAddressTest, OpenedProjectTakesItsAddressFromTheLowSixBitsOfCv17) {
  struct Case {
    Byte cv29, cv17, cv18, cv1;
    const char* box;  // after Calc_Decoderadresse_from_CV, starting from "3"
    Long lok;         // an address out of range leaves the 3 that the box was given
  };
  // CV 17 is read by its low six bits: 100 & 63 = 36, and 36 × 256 + 16 = 9232. 230 & 63 = 38
  // gives 9735. 192 & 63 = 0 with CV 18 = 0 gives 0, which is out of range, so the box keeps 3.
  for (const Case& k : {Case{6, 192, 0, 55, "55", 55}, Case{38, 100, 16, 1, "9232", 9232}, Case{38, 192, 0, 9, "3", 3},
                        Case{38, 230, 7, 9, "9735", 9735}}) {
    set(29, k.cv29);
    set(17, k.cv17);
    set(18, k.cv18);
    set(1, k.cv1);
    page->txt_adr->setText("3");
    page->Calc_Decoderadresse_from_CV();
    EXPECT_EQ(text("txt_adr"), k.box) << int(k.cv17);
    EXPECT_EQ(c->Lok_Adresse, k.lok) << int(k.cv17);
  }
  // The two readings differ for CV 17 below 192.
  set(17, 100);
  set(18, 16);
  // Decoder_Address uses the low six bits, while Shown_Address gives no address when CV 17 is
  // below 192.
  EXPECT_EQ(cvaddr::Decoder_Address(), 36 * 256 + 16);
  EXPECT_EQ(cvaddr::Shown_Address(), std::nullopt);
}

}  // namespace
}  // namespace cvpage_test
