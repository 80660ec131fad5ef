// The audio-filter editor live through a carrier and on a project, its files and its help window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <map>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/frm_TR_Filter_hilfe.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"
#include "tests/support/write_failure.h"

namespace {

// The carrier's calls as "page 13/2", "cv 267=40", "reset", "std".
struct Recording_Carrier : filter_ui::Filter_Carrier {
  std::vector<std::string> calls;
  void FP_Send_CV_Page(Integer h, Integer l) override { calls.push_back("page " + std::to_string(h) + "/" + std::to_string(l)); }
  bool FP_Send_CV(Long cv, Integer v) override {
    calls.push_back("cv " + std::to_string(cv) + "=" + std::to_string(v));
    // A false return tells the editor that the write was not queued; the editor resends it with
    // the next change.
    return link_on;
  }
  bool link_on = true;
  void FP_Reset_CV_Page() override { calls.push_back("reset"); }
  void FP_Std_CV_Page() override { calls.push_back("std"); }
};

struct Map_Project : filter_ui::Filter_Project {
  std::map<Long, Integer> cvs;
  int redraws = 0, modified = 0;
  std::string filter_dir = "/f/", last_dir;
  // CVs missing from the map read as 0.
  Integer Wert(Long n) const override { auto it = cvs.find(n); return it == cvs.end() ? 0 : it->second; }
  void SetCVWithUndo(Long n, Integer v) override { cvs[n] = v; }
  void Redraw_CV_List() override { ++redraws; }
  // Counts calls and ignores the flag.
  void Set_Modified(bool) override { ++modified; }
  std::string Filter_Path() const override { return filter_dir; }
  std::string Desktop_Path() const override { return "/desk/"; }
  std::string StdFilterdir() const override { return ""; }
  std::string LastFilterdir() const override { return last_dir; }
  void set_LastFilterdir(const std::string& f) override { last_dir = f; }
};

class FilterEditorTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    common_ctx().Sprache = 0;
    project = std::make_shared<Map_Project>();
    // The editor is built against the map project; values are read from it in SetUp (in project
    // mode) and written back by mnu_set_project_Click.
    editor = std::make_unique<frm_TR_Filter>(project);
  }
  void TearDown() override {
    // The editor is destroyed before the default locale is restored, while the test's locale is
    // still set.
    editor.reset();
    QLocale::setDefault(QLocale::c());
    ContextTest::TearDown();
  }
  void open_live() {
    editor->Online = vb::True;
    editor->show();
    editor->Set_Fahrpult(&cab);
    cab.calls.clear();
  }
  std::string stage_file(const std::string& path) { return testenv::read_file(path); }

  std::shared_ptr<Map_Project> project;
  std::unique_ptr<frm_TR_Filter> editor;
  Recording_Carrier cab;
};

using Calls = std::vector<std::string>;

TEST_F(FilterEditorTest, LiveSendsThePageThenOnlyChangedCvs) {
  editor->Online = vb::True;
  editor->show();
  editor->Set_Fahrpult(&cab);
  // In live mode, attaching the carrier only resets the page; no CVs go out yet.
  EXPECT_EQ(cab.calls, Calls{"reset"});
  cab.calls.clear();
  editor->combo_Filtertyp[2]->setCurrentIndex(1);  // Peak: the stage's four CVs go out once
  // Stage 2 uses CVs 265 to 268 (type, fc, Q, gain), and each write is preceded by selecting page
  // 13/2.
  EXPECT_EQ(cab.calls, (Calls{"page 13/2", "cv 265=7", "cv 266=128", "cv 267=90", "cv 268=127"}));
  cab.calls.clear();
  editor->sli_qfactor[2]->setValue(40);
  EXPECT_EQ(cab.calls, (Calls{"page 13/2", "cv 267=40"}));
  cab.calls.clear();
  editor->sli_qfactor[2]->setValue(40);
  // Setting the value the slider already has sends nothing.
  EXPECT_TRUE(cab.calls.empty());
  editor->Reset_Filter();
  cab.calls.clear();
  editor->sli_gain[0]->setValue(130);
  // After Reset_Filter, stage 0's first change sends all four of its CVs, 257 to 260.
  EXPECT_EQ(cab.calls, (Calls{"page 13/2", "cv 257=0", "cv 258=128", "cv 259=90", "cv 260=130"}));
  cab.calls.clear();
  // Writes the carrier could not queue are sent again with the next change.
  cab.link_on = false;
  editor->sli_gain[0]->setValue(131);
  cab.link_on = true;
  cab.calls.clear();
  editor->sli_fc[0]->setValue(129);
  // The fc change sends 258, and the failed gain write 260=131 is retried alongside it.
  EXPECT_EQ(cab.calls, (Calls{"page 13/2", "cv 258=129", "cv 260=131"}));
  cab.calls.clear();
  editor->close();
  // Closing a live editor restores the carrier's standard page.
  EXPECT_EQ(cab.calls, Calls{"std"});
  EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(FilterEditorTest, InputsFollowTheTypeAndOffLeavesTheCurve) {
  editor->show();
  // Curve_Points(255, 100) yields points indexed 0 to 255 for a curve 100 units high; flat is the
  // curve with every stage at its start value.
  const auto flat = editor->Curve_Points(255, 100);
  editor->combo_Filtertyp[0]->setCurrentIndex(4);  // Lowpass
  EXPECT_FALSE(editor->sli_gain[0]->isEnabled());
  EXPECT_TRUE(editor->sli_fc[0]->isEnabled());
  // A lowpass stage changes the curve's end point relative to the starting curve.
  EXPECT_NE(editor->Curve_Points(255, 100)[255], flat[255]);
  editor->combo_Filtertyp[0]->setCurrentIndex(1);  // Peak
  EXPECT_TRUE(editor->sli_gain[0]->isEnabled());
  editor->combo_Filtertyp[0]->setCurrentIndex(0);  // Off
  EXPECT_FALSE(editor->sli_fc[0]->isEnabled());
  EXPECT_FALSE(editor->sli_qfactor[0]->isEnabled());
  EXPECT_FALSE(editor->lab_qf_wert[0]->isEnabled());
  // With every stage off, the curve lies flat at half the height (50 of 100).
  for (int k = 0; k < 256; ++k) EXPECT_DOUBLE_EQ(editor->Curve_Points(255, 100)[k].y(), 50.0);
}

TEST_F(FilterEditorTest, LabelsInTheUsersNumberFormatAndFrequencyScale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  editor->show();
  // Under the German locale, values show a decimal comma.
  EXPECT_EQ(editor->lab_qf_wert[0]->text(), "0,71");
  EXPECT_EQ(editor->lab_fc[0]->text(), "1024 Hz");
  editor->sli_gain[0]->setValue(0);
  EXPECT_EQ(editor->lab_gain_wert[0]->text(), "-12");
  editor->sli_gain[0]->setValue(130);
  EXPECT_EQ(editor->lab_gain_wert[0]->text(), "0,2");
  const char* want[10] = {"43", "86", "172", "344", "689", "1378", "2756", "5512", "11025", "22050"};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(editor->lab_frequ[k]->text(), want[k]);
    // The ten frequency labels sit on grid lines that divide Pic1's width into 9 equal gaps.
    const int grid_x = editor->Pic1->x() + editor->Pic1->width() * k / 9;
    // 240 twips left of its line; the last one ends at its line, inside the window.
    const int at = k == 9 ? editor->lab_frequ[k]->geometry().right() + 1 : editor->lab_frequ[k]->x() + 16;
    EXPECT_NEAR(at, grid_x, 2) << k;
  }
  EXPECT_EQ(editor->windowTitle().toStdString(), Txt(322));
}

TEST_F(FilterEditorTest, ProjectModeTakesAndStoresTheProjectsValues) {
  // Project CVs are keyed from this base: stage k uses base+4k to base+4k+3 for type, fc, Q and
  // gain, so stage 2 starts at base+8.
  const Long base = 13 * 65536 + 513;
  project->cvs = {{base + 8, 7}, {base + 9, 150}, {base + 10, 60}, {base + 11, 200}};
  editor->show();
  // Type CV 7 shows as combo index 1 (Peak), the same value live mode sends for Peak.
  EXPECT_EQ(editor->combo_Filtertyp[2]->currentIndex(), 1);
  EXPECT_EQ(editor->sli_fc[2]->value(), 150);
  EXPECT_EQ(editor->Filterstufen[2].Gain_CV(), 200);
  editor->sli_qfactor[0]->setValue(10);
  editor->mnu_set_project_Click();
  // Stage 0's Q is stored at base+2; the untouched gain of stage 2 is written back unchanged.
  EXPECT_EQ(project->cvs[base + 2], 10);
  EXPECT_EQ(project->cvs[base + 11], 200);
  EXPECT_EQ(project->redraws, 1);
  editor->close();  // nothing changed since storing: no question
  EXPECT_TRUE(dialogs().records().empty());
  editor->show();
  editor->sli_qfactor[1]->setValue(11);
  // Answering No to the question on close leaves the project as last stored.
  dialogs().answer_message(ui::MsgResult::No);
  editor->close();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, OwnText("filter_take_question"));
  EXPECT_EQ(project->cvs[base + 6], 0);  // as stored before; the No keeps 11 out
  // The stages survive the editor closing and showing again, so the unstored 11 is still there.
  EXPECT_EQ(editor->sli_qfactor[1]->value(), 11);  // the stages survive closing
}

TEST_F(FilterEditorTest, SaveAndLoadFiles) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  editor->show();
  const std::string path = tmp() + "a.flt";
  dialogs().answer_save(path);
  QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier);
  const std::string text = testenv::read_file(path);
  // The file uses a decimal point and CRLF lines even under the German locale, unlike the labels.
  EXPECT_NE(text.find("\"QFaktor\",0.7109375\r\n"), std::string::npos);
  // The last filter directory is set to the saved file's folder.
  EXPECT_EQ(project->last_dir, tmp());
  editor->sli_gain[3]->setValue(200);
  // With Shift held, Ctrl+S does not save, so the file is unchanged.
  QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);  // not a save
  EXPECT_EQ(testenv::read_file(path), text);
  QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier);  // same path, no dialog
  const std::string changed = testenv::read_file(path);
  EXPECT_NE(changed, text);
  EXPECT_EQ(dialogs().pending(), 0u);
  // Only the save dialog of the first save was recorded; the second Ctrl+S reused the path.
  EXPECT_EQ(dialogs().records().size(), 1u);

  // A failing write says so and keeps the old file.
  {
    // While full is in scope, file writes fail; the error box is answered OK.
    testenv::FailingWrites full;
    editor->sli_gain[3]->setValue(10);
    dialogs().answer_message(ui::MsgResult::OK);
    editor->Save_Filter_File(false);
  }
  EXPECT_EQ(testenv::read_file(path), changed);
  EXPECT_EQ(dialogs().records().back().title, OwnText("title_error"));

  // Loading brings the saved stage back; an unreadable file changes nothing.
  dialogs().answer_open(path);
  QTest::keyClick(editor.get(), Qt::Key_L, Qt::ControlModifier);
  // Loading restores gain 200, the value in the second save.
  EXPECT_EQ(editor->sli_gain[3]->value(), 200);
  editor->sli_gain[3]->setValue(5);
  dialogs().answer_open(tmp() + "missing.flt");
  dialogs().answer_message(ui::MsgResult::OK);
  // Loading a missing file reports an error and leaves both the stage values and the current file
  // name unchanged.
  editor->Load_Filter_File();
  EXPECT_EQ(editor->sli_gain[3]->value(), 5);
  EXPECT_EQ(editor->Filterdatei, path);

  // After a reset save asks for a name again; an existing file asks before it is replaced.
  editor->Reset_Filter();
  dialogs().answer_save(path);
  dialogs().answer_message(ui::MsgResult::No);
  QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier);
  // No to the overwrite question leaves the file as it was and all queued answers used.
  EXPECT_EQ(testenv::read_file(path), changed);
  EXPECT_EQ(dialogs().records().back().text, OwnText("filter_overwrite_question"));
  EXPECT_EQ(dialogs().pending(), 0u);
}

TEST_F(FilterEditorTest, HelpWindowSpeaksGermanAndEnglish) {
  for (int lang : {0, 1, 2}) {
    common_ctx().Sprache = static_cast<Integer>(lang);
    frm_TR_Filter_hilfe help;
    EXPECT_EQ(help.windowTitle().toStdString(), OwnText("filter_help_caption"));
    EXPECT_TRUE(help.Label[3]->text().contains("CV277")) << lang;
    EXPECT_TRUE(help.Label[1]->text().contains("CV31 = 13")) << lang;
    // Language 2 shows the same first label as OwnText gives for language 1.
    if (lang == 2) { EXPECT_EQ(help.Label[0]->text().toStdString(), OwnText("filter_help_1", 1)); }
  }
  testenv::ModalDriver modal;
  QString seen;
  // The driver receives the modal help window when it opens, records its name and dismisses it, so
  // trigger returns.
  modal.then([&](QWidget* w) {
    seen = w->objectName();
    testenv::ModalDriver::dismiss(w);
  });
  editor->show();
  editor->mnu_hilfe_hilfe->trigger();
  EXPECT_EQ(seen, "frm_TR_Filter_hilfe");
}

}  // namespace
