// sounddesk's audio-filter editor: take-over from and into the project's filter page, the main
// window's ways to open it, the live editor that leaves the project alone, and sounddesk's
// choices (exact half rate, the projects folder for "Speichern unter", English help for French).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <memory>
#include <string>
#include <vector>

#include "common/cv/cls_CV_coll.h"
#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/Mod_Filter.h"
#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/frm_TR_Filter_hilfe.h"
#include "common/ui/windows/filter_host.h"
#include "sounddesk/device/windows/filter_window.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sd_filter_test {

constexpr Long kP = filter::kFirstProjectCV;

class SdFilter : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    Fill_Strings();
    project_with_a_set();
  }
  // A TR project with one loco set, the current one (the CVs keep their values in it).
  void project_with_a_set() {
    load_table(true);
    set(1).set_Name("Dampflok");
    make_current(1);
  }
  void TearDown() override {
    editor.reset();
    SounddeskTest::TearDown();
  }
  Integer cv(Long n) { return Get_CV_Wert(n); }
  void set_cv(Long n, Integer v) { project().CVC.Find(n)->set_Wert(v); }
  frm_TR_Filter& open(bool online) {
    editor.reset(sounddesk::Create_Filter_Editor(online));
    editor->show();
    return *editor;
  }
  std::unique_ptr<frm_TR_Filter> editor;
};

// Type CVs all 0: the stages stay as the set-up made them, whatever the other CVs hold.
TEST_F(SdFilter, AllTypesOffKeepTheSetUpStages) {
  frm_TR_Filter reference(sounddesk::Filter_Project());
  reference.show();
  set_cv(kP + 1, 200);
  set_cv(kP + 2, 17);
  frm_TR_Filter& w = open(false);
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(w.combo_Filtertyp[n]->currentIndex(), reference.combo_Filtertyp[n]->currentIndex());
    EXPECT_EQ(w.sli_fc[n]->value(), reference.sli_fc[n]->value()) << n;
    EXPECT_EQ(w.sli_qfactor[n]->value(), reference.sli_qfactor[n]->value()) << n;
  }
  EXPECT_NE(w.sli_fc[0]->value(), 200);
}

// One Peak stage: its type list on position 1, its sliders on the raw CV values; the other
// stages Off with the project's values. The live editor takes nothing.
TEST_F(SdFilter, OnePeakStageIsTakenOver) {
  set_cv(kP + 8, 7);
  set_cv(kP + 9, 100);
  set_cv(kP + 10, 50);
  set_cv(kP + 11, 200);
  frm_TR_Filter& w = open(false);
  EXPECT_EQ(w.combo_Filtertyp[2]->currentIndex(), 1);
  EXPECT_EQ(w.sli_fc[2]->value(), 100);
  EXPECT_EQ(w.sli_qfactor[2]->value(), 50);
  EXPECT_EQ(w.sli_gain[2]->value(), 200);
  EXPECT_EQ(w.Filterstufen[2].BQType, 7);
  EXPECT_EQ(w.combo_Filtertyp[0]->currentIndex(), 0);
  EXPECT_EQ(w.sli_fc[0]->value(), cv(kP + 1));
  EXPECT_EQ(w.sli_gain[5]->value(), cv(kP + 23));
  EXPECT_FALSE(w.Werte_geaendert);

  frm_TR_Filter& live = open(true);
  EXPECT_EQ(live.combo_Filtertyp[2]->currentIndex(), 0);
  EXPECT_NE(live.sli_fc[2]->value(), 100);
}

// What a console hears from its live editor.
class Console_Calls : public filter_ui::Filter_Carrier {
 public:
  void FP_Send_CV_Page(Integer high, Integer low) override { calls.push_back("page " + std::to_string(high) + "/" + std::to_string(low)); }
  bool FP_Send_CV(Long cv, Integer value) override {
    calls.push_back("cv " + std::to_string(cv) + "=" + std::to_string(value));
    return true;
  }
  void FP_Reset_CV_Page() override { calls.push_back("reset"); }
  void FP_Std_CV_Page() override { calls.push_back("std"); }
  std::vector<std::string> calls;
};

// The live editor sends a changed stage to its console and leaves the project alone.
TEST_F(SdFilter, LiveEditorDrivesItsConsole) {
  frm_TR_Filter& w = open(true);
  Console_Calls console;
  w.Set_Fahrpult(&console);
  w.combo_Filtertyp[1]->setCurrentIndex(1);  // Peak
  ASSERT_GE(console.calls.size(), 3u);
  EXPECT_EQ(console.calls[0], "reset");
  EXPECT_EQ(console.calls[1], "page 13/2");
  EXPECT_EQ(console.calls[2], "cv 261=7");
  console.calls.clear();
  w.sli_gain[1]->setValue(33);
  EXPECT_EQ(console.calls, (std::vector<std::string>{"page 13/2", "cv 264=33"}));
  console.calls.clear();
  Set_Modified(false);
  w.close();
  EXPECT_EQ(console.calls, std::vector<std::string>{"std"});
  EXPECT_EQ(cv(kP + 4), 0);
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_TRUE(dialogs().records().empty()) << "a live editor asks nothing";
}

// Put then get: every stage unchanged, the changed flag cleared, the project modified.
TEST_F(SdFilter, PutThenGetLeavesTheStages) {
  frm_TR_Filter& w = open(false);
  w.combo_Filtertyp[0]->setCurrentIndex(4);  // Lowpass
  w.sli_fc[0]->setValue(150);
  w.combo_Filtertyp[5]->setCurrentIndex(1);  // Peak
  w.sli_gain[5]->setValue(40);
  w.sli_qfactor[5]->setValue(120);
  ASSERT_TRUE(w.Werte_geaendert);
  Set_Modified(false);
  w.mnu_set_project_Click();
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_FALSE(w.Werte_geaendert);
  EXPECT_EQ(cv(kP), 1);
  EXPECT_EQ(cv(kP + 1), 150);
  EXPECT_EQ(cv(kP + 20), 7);
  EXPECT_EQ(cv(kP + 23), 40);
  EXPECT_EQ(cv(kP + 22), 120);
  std::vector<int> before;
  for (int n = 0; n < 6; ++n)
    before.insert(before.end(), {w.combo_Filtertyp[n]->currentIndex(), w.sli_fc[n]->value(),
                                 w.sli_qfactor[n]->value(), w.sli_gain[n]->value()});
  w.sli_fc[0]->setValue(3);
  w.combo_Filtertyp[5]->setCurrentIndex(7);
  w.mnu_get_project_Click();
  std::vector<int> after;
  for (int n = 0; n < 6; ++n)
    after.insert(after.end(), {w.combo_Filtertyp[n]->currentIndex(), w.sli_fc[n]->value(),
                               w.sli_qfactor[n]->value(), w.sli_gain[n]->value()});
  EXPECT_EQ(after, before);
  EXPECT_FALSE(w.Werte_geaendert);
}

// A TQ table has no filter page: a message of our own, nothing stored, nothing marked.
TEST_F(SdFilter, TqProjectTakesNothing) {
  load_table(false);
  ASSERT_EQ(project().CVC.Find(kP), nullptr);
  frm_TR_Filter& w = open(false);
  w.combo_Filtertyp[0]->setCurrentIndex(4);
  Set_Modified(false);
  const Long count = project().CVC.Count();
  dialogs().answer_message(ui::MsgResult::OK);
  w.mnu_set_project_Click();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, OwnText("sd_filter_no_page"));
  EXPECT_EQ(project().CVC.Count(), count);
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_TRUE(w.Werte_geaendert);
}

// The stages evaluate f = 0.5 as it stands: the curve's last point is the value at half the rate.
TEST_F(SdFilter, CurveEndsAtHalfTheRate) {
  frm_TR_Filter& w = open(false);
  w.combo_Filtertyp[0]->setCurrentIndex(4);  // Lowpass: nothing passes at half the rate
  w.sli_fc[0]->setValue(250);
  const cls_filter& st = w.Filterstufen[0];
  ASSERT_TRUE(st.Exact_Half);
  cls_filter common = st;
  common.Exact_Half = false;
  EXPECT_NE(st.calcMagdB(0.5f), st.calcMagdB(0.499f));
  EXPECT_EQ(common.calcMagdB(0.5f), common.calcMagdB(0.499f));
  const auto pts = w.Curve_Points(255, 200);
  EXPECT_FLOAT_EQ(static_cast<float>(pts[255].y()), 100.0f - 100.0f * st.calcMagdB(0.5f));
}

// The choice belongs to sounddesk's project side: an editor made directly on it has it too, one
// on the common project side has not.
TEST_F(SdFilter, HalfTheRateComesWithTheProjectSide) {
  frm_TR_Filter direct(sounddesk::Filter_Project());
  std::string std_dir, last_dir;
  frm_TR_Filter common(filter_ui::Make_Current_Project_Filter(std_dir, last_dir));
  for (int n = 0; n < 6; ++n) {
    EXPECT_TRUE(direct.Filterstufen[n].Exact_Half) << n;
    EXPECT_FALSE(common.Filterstufen[n].Exact_Half) << n;
  }
}

// "Speichern unter" without a standard or last filter folder starts in the projects folder.
TEST_F(SdFilter, SaveAsStartsInTheProjectsFolder) {
  c().Projects_Path = tmp() + "Projekte/";
  c().StdFilterdir.clear();
  c().LastFilterdir.clear();
  frm_TR_Filter& w = open(false);
  dialogs().answer_save(std::nullopt);
  w.Save_Filter_File(true);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].file.initial_folder, c().Projects_Path);
  c().LastFilterdir = tmp() + "last/";
  dialogs().answer_save(std::nullopt);
  w.Save_Filter_File(true);
  EXPECT_EQ(dialogs().records()[1].file.initial_folder, c().LastFilterdir);
}

// French readers get the English help.
TEST_F(SdFilter, HelpIsEnglishForFrench) {
  c().Sprache = 2;
  frm_TR_Filter_hilfe help;
  help.Fill_Texts();
  EXPECT_EQ(help.windowTitle().toStdString(), OwnText("filter_help_caption", 1));
  EXPECT_EQ(help.Label[0]->text(), QString::fromStdString(OwnText("filter_help_1", 1)).replace("\r\n", "\n"));
}

// The main window opens its one editor (not live) from the menu entry, Ctrl+A and the CV list.
class SdFilterMain : public SdFilter {
 protected:
  void SetUp() override {
    SdFilter::SetUp();
    main = std::make_unique<sounddesk::Frm_Main>();
    sdtest::Load_Main(*main);
    project_with_a_set();
  }
  void TearDown() override {
    main.reset();
    SdFilter::TearDown();
  }
  std::unique_ptr<sounddesk::Frm_Main> main;
};

TEST_F(SdFilterMain, EntryShortcutAndCvListOpenTheEditor) {
  EXPECT_EQ(sounddesk::Main_Filter_Editor(), nullptr);
  set_cv(kP, 7);
  main->Decodertyp_Changed();
  QAction* entry = main->findChild<QAction*>("mnu_Audio_Filter");
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  frm_TR_Filter* w = sounddesk::Main_Filter_Editor();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Online, vb::False);
  EXPECT_EQ(w->combo_Filtertyp[0]->currentIndex(), 1);
  w->close();
  ASSERT_FALSE(w->isVisible());

  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(main.get(), &key);
  EXPECT_EQ(sounddesk::Main_Filter_Editor(), w) << "the one instance again";
  EXPECT_TRUE(w->isVisible());
  w->close();

  // The CV list asks for the editor (a double click on a filter CV).
  emit main->CV_Page->CVListObj->OpenFilter();
  EXPECT_TRUE(w->isVisible());
}

}  // namespace sd_filter_test
