// The CV clipboard export window: its four formats, both scopes, and the set header.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "common/platform/mod_zwischenablage.h"
#include "common/ui/text_table.h"
#include "common/cv/cv_clip_text.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"

namespace cvpage_test {
namespace {

constexpr Long kIndexed = 16 * 65536 + 1;

class ExportCvsTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    make_project({{1, 0, "Adresse"}, {8, 13, "Hersteller"}, {29, 6, "Konfiguration"}, {300, 0, "Volumen"},
                  {kIndexed, 0, "Servo"}});
    cv(1)->set_Wert(3);
    cv(kIndexed)->set_Wert(12);
    open_page();
  }
  // Opens the window from the File menu, chooses scope and format and presses the button.
  std::string export_text(int scope, int format) {
    host->findChild<QAction*>("mnu_export_cv_clip")->trigger();
    frm_export_CVs* w = c->Frm_Export_CVs.get();
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->opt_Alle[scope]->setChecked(true);
    w->opt_format[format]->setChecked(true);
    Set_Clipboard_Text(0, "old", true);
    w->cmd_export->click();
    EXPECT_FALSE(w->isVisible()) << "the window closes after the export";
    return Get_Clipboard_Text(0);
  }
};

TEST_F(ExportCvsTest, CsvFormatLeavesOutExcludedCvs) {
  EXPECT_EQ(export_text(1, 3), "CV,value\r\n1,3\r\n29,6\r\n300,0\r\n" + std::to_string(kIndexed) + ",12\r\n");
}

TEST_F(ExportCvsTest, ReadableListPadsNumbersAndValuesAndShowsPages) {
  EXPECT_EQ(export_text(1, 0),
            "CV#   1 =   3  Adresse\r\n"
            "CV#   8 = ---\r\n"
            "CV#  29 =   6  Konfiguration\r\n"
            "CV# 300 =   0  Volumen\r\n"
            "Page 16:0 CV# 257 =  12  Servo\r\n");
}

TEST_F(ExportCvsTest, SpreadsheetFormatSeparatesByTabs) {
  EXPECT_EQ(export_text(0, 1), "1\t3\t\"Adresse\"\r\n" + std::to_string(kIndexed) + "\t12\t\"Servo\"\r\n");
}

TEST_F(ExportCvsTest, SetFileWithCancelledHeaderUsesDefaults) {
  dialogs().answer_two_strings_cancel();
  const std::string t = export_text(1, 2);
  EXPECT_EQ(t.substr(0, 33), "SetName,Name\r\nSetNr,10\r\nObj,Set\r\n");
  EXPECT_NE(t.find("CVPageHi,0\r\nCVPageLo,1\r\nCVNr,300\r\nCVWert,0\r\nObj,CV\r\n"), std::string::npos);
  EXPECT_NE(t.find("CVPageHi,16\r\nCVPageLo,0\r\nCVNr,257\r\nCVWert,12\r\nObj,CV\r\n"), std::string::npos);
  EXPECT_EQ(t.find("CVNr,8\r\n"), std::string::npos);
  const auto& rec = dialogs().records().back();
  EXPECT_EQ(rec.kind, ui::ScriptedDialogs::Kind::TwoStrings);
  EXPECT_EQ(rec.two.caption, "CV-Set Export");
  EXPECT_EQ(rec.two.label1, "Set-Name:");
  EXPECT_EQ(rec.two.label2, "Set-Nummer:");

  dialogs().answer_two_strings("Rangierlok", "12");
  EXPECT_EQ(export_text(0, 2).substr(0, 39), "SetName,Rangierlok\r\nSetNr,12\r\nObj,Set\r\n");
}

TEST_F(ExportCvsTest, ChangedScopeFollowsTheChangedFlagNotTheValue) {
  cv(29)->set_Aktiv(true);    // value equal to its reset value, flag set
  cv(300)->set_Wert(5);
  cv(300)->set_Aktiv(false);  // a different value, flag cleared
  EXPECT_EQ(export_text(0, 3), "CV,value\r\n1,3\r\n29,6\r\n" + std::to_string(kIndexed) + ",12\r\n");
}

TEST_F(ExportCvsTest, WindowCaptionsAndStartChoice) {
  host->findChild<QAction*>("mnu_pop_CV_clipboard")->trigger();
  frm_export_CVs* w = c->Frm_Export_CVs.get();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), Txt(134));
  EXPECT_EQ(w->Frame2->title().toStdString(), Txt(136));
  EXPECT_EQ(w->opt_format[2]->text(), QString::fromUtf8("für TL CV-Set"));
  EXPECT_TRUE(w->opt_Alle[0]->isChecked());
  EXPECT_TRUE(w->opt_format[0]->isChecked());
  EXPECT_EQ(w->parentWidget(), nullptr) << "shown without an owner";
  w->close();
}

TEST(CvClipText, PageNumbers) {
  EXPECT_EQ(cvclip::Page_High_Text(kIndexed), "16");
  EXPECT_EQ(cvclip::Page_Low_Text(kIndexed), "0");
  EXPECT_EQ(cvclip::Window_Number(kIndexed), 257);
  EXPECT_EQ(cvclip::Set_Number(300), 300);
  EXPECT_EQ(cvclip::Page_Low_Text(300), "1");
  EXPECT_EQ(cvclip::Set_Number(13 * 65536 + 536), 280);
  EXPECT_EQ(cvclip::CV_Text(0, 1000, 1000, "x"), "CV#1000 = 1000  x\r\n") << "no padding for wide numbers";
}

}  // namespace
}  // namespace cvpage_test
