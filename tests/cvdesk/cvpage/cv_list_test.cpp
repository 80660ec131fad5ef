// The CV list presenter over lvw_cvs: filter rule, view modes, colours, check boxes, selection,
// double click and the characters typed into the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/cv/cls_undo_coll.h"
#include "common/platform/maker.h"
#include "common/platform/twips.h"
#include "common/script/mod_scripts.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"

namespace cvpage_test {
namespace {

class CvListTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    make_project({{1, 3, "Adresse"},
                  {8, 13, "Hersteller"},
                  {29, 6, "Konfiguration"},
                  {100, 0, "Lautstaerke Pfiff"},
                  {129, 0, "Helligkeit"},
                  {300, 0, "Volume Glocke"}});
    cv(129)->SetBitInfo(0, 3, "Blinkt 29 mal");
    cv(300)->SetBitInfo(0, 0, "Volumen Bit");
    open_page();
  }
  void filter(const QString& t) {
    page->Suche_changed = true;
    page->txt_filter->setText(t);
  }
};

TEST_F(CvListTest, FillsThreeColumnsWithTagsAndSelectsTheFirstRow) {
  EXPECT_EQ(rows(), QStringList({"1", "8", "29", "100", "129", "300"}));
  QTreeWidgetItem* r = row(29);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->data(0, Qt::UserRole).toString(), "29");
  EXPECT_EQ(r->text(1), "6");
  EXPECT_EQ(r->text(2), "Konfiguration");
  EXPECT_EQ(page->lvw_cvs->headerItem()->text(1), "Wert");
  EXPECT_EQ(selected_row(), "1");
  EXPECT_EQ(page->Akt_Sel_CV, 1);
  EXPECT_EQ(text("txt_cv_wert"), "3");
}

struct FilterCase {
  const char* filter;
  QStringList shown;
};

TEST_F(CvListTest, FilterMatchesDescriptionExactNumberAndBitTextsUpTo1024) {
  for (const FilterCase& fc : {FilterCase{"29", {"29", "129"}},  // 129 only through its bit text
                               FilterCase{"vol", {"300"}},        // case ignored, bit text of 300 too
                               FilterCase{"LAUT", {"100"}},
                               FilterCase{"nothing", {}}}) {
    filter(fc.filter);
    EXPECT_EQ(rows(), fc.shown) << fc.filter;
  }
  cv(129)->SetBitInfo(0, 3, "");
  filter("29");
  EXPECT_EQ(rows(), QStringList({"29"})) << "CV 129 is not listed for its number";
}

TEST_F(CvListTest, BitTextsCountOnlyUpTo1024) {
  auto big = P().CVC.Add_CV(13 * 65536 + 513);
  big->SetBitInfo(0, 1, "Filter");
  P().CVC.Akt_Refs();
  filter("Filter");
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(CvListTest, ViewModesShowChangedOrLocoSpecificCvs) {
  cv(29)->set_Wert(14);
  cv(100)->set_Lokspez(true);
  page->opt_alle_cvs[1]->click();
  EXPECT_EQ(c->CVListMode, 1);
  EXPECT_EQ(rows(), QStringList({"29"}));
  page->opt_alle_cvs[2]->click();
  EXPECT_EQ(rows(), QStringList({"100"}));
  filter("Hell");  // a filter text ignores the view mode
  EXPECT_EQ(rows(), QStringList({"129"}));
}

TEST_F(CvListTest, RefillKeepsTheSelectionOrSelectsAndReportsTheFirstRow) {
  click_row(129);
  EXPECT_EQ(page->Akt_Sel_CV, 129);
  filter("e");
  EXPECT_EQ(selected_row(), "129");
  filter("Adr");
  EXPECT_EQ(selected_row(), "1");
  EXPECT_EQ(page->Akt_Sel_CV, 1) << "the first row is reported";
  filter("none of these");
  EXPECT_EQ(selected_row(), "");
  EXPECT_EQ(page->Akt_Sel_CV, 1);
}

TEST_F(CvListTest, ColoursFollowTheCvStateAndTheLocomotiveCount) {
  cv(29)->set_Wert(7);
  cv(100)->set_Lokspez(true);
  cv(100)->set_Wert(9);
  page->Refresh();
  EXPECT_EQ(row(1)->foreground(1).color(), QColor(128, 128, 128));
  EXPECT_EQ(row(29)->foreground(1).color(), QColor(0, 0, 0));
  EXPECT_EQ(row(29)->checkState(0), Qt::Checked);
  // One locomotive: the refill colours the loco-specific CV like a common one...
  EXPECT_EQ(row(100)->foreground(1).color(), QColor(0, 0, 0));
  // ...a single-row redraw in red.
  page->CVListObj->Redraw_CV(*cv(100));
  EXPECT_EQ(row(100)->foreground(1).color(), QColor(255, 0, 0));
  P().Loksets.Get_Obj(2);
  page->Refresh();
  EXPECT_EQ(row(100)->foreground(1).color(), QColor(255, 0, 0));
  cv(129)->set_Lokspez(true);
  page->CVListObj->Redraw_CV(*cv(129));
  EXPECT_EQ(row(129)->foreground(1).color(), QColor(255, 128, 128));
}

TEST_F(CvListTest, TickingMarksChangedExceptCv8) {
  row(129)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(cv(129)->Aktiv());
  EXPECT_EQ(page->Akt_Sel_CV, 129);
  EXPECT_EQ(selected_row(), "129");
  row(8)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(row(8)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(cv(8)->Aktiv());
}

TEST_F(CvListTest, ChangedOnlyViewShowsANewlyChangedCvOnlyWithoutFilter) {
  page->opt_alle_cvs[1]->click();
  EXPECT_TRUE(rows().isEmpty());
  SetCVWithUndo(29, 14, false);
  EXPECT_EQ(rows(), QStringList({"29"}));
  filter("Adr");
  SetCVWithUndo(1, 4, false);
  EXPECT_EQ(rows(), QStringList({"1"})) << "the filtered list shows CV 1 by its text, unchanged by the redraw";
  filter("Hell");
  SetCVWithUndo(100, 5, false);
  EXPECT_EQ(rows(), QStringList({"129"}));
}

TEST_F(CvListTest, LocoSpecificViewDropsACvMadeCommonOnItsRowRedraw) {
  cv(100)->set_Lokspez(true);
  cv(129)->set_Lokspez(true);
  page->opt_alle_cvs[2]->click();
  EXPECT_EQ(rows(), QStringList({"100", "129"}));
  cv(100)->set_Lokspez(false);
  page->CVListObj->Redraw_CV(*cv(100));
  EXPECT_EQ(rows(), QStringList({"129"}));
}

TEST_F(CvListTest, SelectedDownAndUpMoveAndReport) {
  click_row(29);
  page->CVListObj->Selected_Down();
  EXPECT_EQ(page->Akt_Sel_CV, 100);
  EXPECT_EQ(text("txt_cv_nummer"), "100");
  page->CVListObj->Selected_Up();
  page->CVListObj->Selected_Up();
  EXPECT_EQ(page->Akt_Sel_CV, 8);
  click_row(300);
  page->CVListObj->Selected_Down();
  EXPECT_EQ(page->Akt_Sel_CV, 300);
  EXPECT_EQ(page->CVListObj->Akt_List_Sel_CV(), 300);
}

TEST_F(CvListTest, ItemClickSizesTheNumberColumn) {
  auto idx = P().CVC.Add_CV(16 * 65536 + 1);
  auto nine = P().CVC.Add_CV(900);
  P().CVC.Akt_Refs();
  page->Refresh();
  EXPECT_EQ(row(16 * 65536 + 1)->text(0), "257 (16.0)");
  for (auto [n, width] : {std::pair<Long, int>{29, 700}, {900, 800}, {16 * 65536 + 1, 1400}}) {
    click_row(n);
    EXPECT_EQ(page->lvw_cvs->columnWidth(0), twips::to_px(width)) << n;
  }
  (void)idx;
  (void)nine;
}

TEST_F(CvListTest, DoubleClickAsksForMappingOrFilterEditor) {
  const Long filter_cv = NMRA_Manufacturer_ID * 65536 + 513;
  for (Long n : {Long(430), Long(512), Long(811), Long(429), filter_cv, filter_cv + 23, filter_cv + 24}) P().CVC.Add_CV(n);
  P().CVC.Akt_Refs();
  page->Refresh();
  int smapp = 0, filt = 0;
  page->Show_SMapp = [&] { ++smapp; };
  page->Show_Filter = [&] { ++filt; };
  struct Case {
    Long n;
    int smapp, filter;
  };
  for (const Case& k : {Case{430, 1, 0}, Case{512, 1, 0}, Case{811, 1, 0}, Case{429, 0, 0}, Case{filter_cv, 0, 1},
                        Case{filter_cv + 23, 0, 1}, Case{filter_cv + 24, 0, 0}}) {
    smapp = filt = 0;
    double_click_row(k.n);
    EXPECT_EQ(smapp, k.smapp) << k.n;
    EXPECT_EQ(filt, k.filter) << k.n;
  }
}

TEST_F(CvListTest, ScriptCvsShowTheirScriptText) {
  P().CVC.Add_CV(985)->SetInfo(0, "Script-CV");
  P().CVC.Akt_Refs();
  page->Refresh();
  EXPECT_EQ(row(985)->text(2).toStdString(), Get_ScriptCV_Text(985, true));
}

TEST_F(CvListTest, TypedCharactersGoToFilterOrValueBox) {
  focus(page->lvw_cvs);
  EXPECT_EQ(page->Last_CV_Window, 0);
  type(page->lvw_cvs, "a");
  EXPECT_EQ(text("txt_filter"), "a");
  EXPECT_EQ(QApplication::focusWidget(), page->txt_filter);
  EXPECT_EQ(page->txt_filter->cursorPosition(), 1);
  EXPECT_EQ(rows(), QStringList({"1", "29", "100", "129"})) << "the typed letter filters at once";

  click_row(129);
  focus(page->lvw_cvs);
  type(page->lvw_cvs, "7");
  EXPECT_EQ(text("txt_cv_wert"), "7");
  EXPECT_EQ(value(129), 7);

  focus(page->lvw_cvs);
  type(page->lvw_cvs, " ");
  EXPECT_EQ(QApplication::focusWidget(), page->lvw_cvs);
  EXPECT_EQ(text("txt_filter"), "a");
}

TEST_F(CvListTest, RightButtonShowsThePopUpMenu) {
  QTreeWidgetItem* r = row(29);
  const QPoint p = page->lvw_cvs->visualItemRect(r).center();
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(page->lvw_cvs->viewport()->mapToGlobal(p)), Qt::RightButton,
                Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page->lvw_cvs->viewport(), &e);
  EXPECT_TRUE(page->mnu_pop_CV->isVisible());
  page->mnu_pop_CV->hide();
}

}  // namespace
}  // namespace cvpage_test
