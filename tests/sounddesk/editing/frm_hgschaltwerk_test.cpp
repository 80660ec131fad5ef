// The tap-changer window on a project folder of WAV files: the set choice, the 33 fields, imports
// by delivered drop events (single files and numbered series, also longer than the set), clearing,
// the loop command, the folder browser and the hooks that open it and refresh it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/windows/frm_hgschaltwerk.h"
#include "sounddesk/editing/windows/frm_test_dampf.h"
#include "sounddesk/editing/windows/preview_windows.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/wav_builder.h"

namespace tap_changer_test {

using sounddesk::frm_hgschaltwerk;

TEST(SdTapChangerNames, SeriesFilesAndNames) {
  EXPECT_EQ(sounddesk::HG_Series_File("/p/a/HG1.wav", 2), "/p/a/HG2.wav");
  EXPECT_EQ(sounddesk::HG_Series_File("/p/a/HG19.WAV", 20), "/p/a/HG20.wav");
  EXPECT_EQ(Get_File_Name("C:\\p\\HG1.wav"), "HG1.wav");
  EXPECT_EQ(Get_File_Name("/p/q/HG1.wav"), "HG1.wav");
}

// Set 1 is current and uses tap-changer set 1; the project is marked unchanged last, so each test
// sees only the marks its own steps make.
class SdTapChanger : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    c().Prj_Dir = tmp() + "prj/";
    QDir().mkpath(QString::fromStdString(c().Prj_Dir));
    c().Prj_Subdir.clear();
    set(1);
    make_current(1);
    set(1).HGSchaltwerk.set_HGSchaltwerkNr(1);
    c().Project_Modified = false;
  }
  void TearDown() override {
    // The window is one shared instance, deleted here so the next test opens a fresh one.
    if (frm_hgschaltwerk* w = frm_hgschaltwerk::Instance()) delete w;
    SounddeskTest::TearDown();
  }
  // Every file written here has 50 points at 44100 Hz, which the reuse test reads back as SIZE 50
  // and Event2Pos 49.
  void wav(const std::string& name, const std::string& folder = {}) {
    QDir().mkpath(QString::fromStdString(dir() + folder));
    testenv::WavBuilder w;
    w.rate = 44100;
    w.chunk("data", testenv::pcm16(std::vector<int>(50, 100)));
    testenv::write_file(dir() + folder + name, w.text());
  }
  std::string dir() { return c().Prj_Dir;
  }
  frm_hgschaltwerk* open() { return frm_hgschaltwerk::Show_Window(nullptr); }
  // Delivers a drop of one file onto field r as the desktop would.
  void drop(frm_hgschaltwerk* w, int r, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QLineEdit* field = w->txt_samples[static_cast<std::size_t>(r)];
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    // A drop enter that is not accepted means the window does not take the file; the assertion
    // stops the helper before the drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent e(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &e);
  }
  // Field k of set set_nr holds a sample number, 0 for an empty field.
  Integer pos(Integer k, Integer set_nr = 1) { return c().HGSets[static_cast<std::size_t>(set_nr)].sample[static_cast<std::size_t>(k)]; }
  const sounddesk::Sample_Rec& sample(Integer n) { return c().Samples[static_cast<std::size_t>(n)]; }
  // The sample named name, 0 without one.
  Integer named(const std::string& name) {
    // Slots are searched from 1 upwards and only used ones (ART above 0) count, so the lowest
    // match wins.
    for (Integer n = 1; n <= 256; ++n)
      if (sample(n).ART > 0 && sample(n).NAME == name) return n;
    return 0;
  }
};

// HG1 on field 0 fills fields 0 to 2 from HG1 to HG3 and stops at the missing HG4; dropped on
// field 4 it stays one file, and HG5 on field 0 is alone because no HG6 exists.
TEST_F(SdTapChanger, DropsImportSingleFilesOrTheSeries) {
  for (const char* n : {"HG1.wav", "HG2.wav", "HG3.wav", "HG5.wav"}) wav(n);
  struct Case { int field; const char* file; std::vector<Integer> filled; std::vector<std::string> names; };
  const Case cases[] = {
      {0, "HG1.wav", {0, 1, 2}, {"HG1.wav", "HG2.wav", "HG3.wav"}},
      {4, "HG1.wav", {4}, {"HG1.wav"}},
      {0, "HG5.wav", {0}, {"HG5.wav"}},
  };
  for (const Case& k : cases) {
    // The set, all sample slots and the modified flag are reset each case, so each drop starts
    // from an empty project.
    c().HGSets[1] = {};
    for (Integer n = 1; n <= 256; ++n) c().Samples[static_cast<std::size_t>(n)] = {};
    c().Project_Modified = false;
    frm_hgschaltwerk* w = open();
    drop(w, k.field, dir() + k.file);
    std::vector<Integer> filled;
    std::vector<std::string> names;
    for (Integer p = 0; p <= 32; ++p) {
      if (pos(p) == 0) continue;
      filled.push_back(p);
      names.push_back(sample(pos(p)).NAME);
      // Every sample a drop imports gets ART 136, and each field shows its sample's name.
      EXPECT_EQ(sample(pos(p)).ART, 136);
      EXPECT_EQ(w->txt_samples[static_cast<std::size_t>(p)]->text().toStdString(), sample(pos(p)).NAME);
    }
    EXPECT_EQ(filled, k.filled) << k.file << " on " << k.field;
    EXPECT_EQ(names, k.names) << k.file << " on " << k.field;
    EXPECT_TRUE(c().Project_Modified);
  }
}

// A loop the file puts outside its sample is taken in as a reload of the project corrects it.
TEST_F(SdTapChanger, ADroppedFileTakesItsLoopAsAReloadGivesIt) {
  // The project needs a file name so reload can save and reopen it.
  c().Prj_File = "Schaltwerk.ksj";
  // A project that reopens without a question or finding of its own: a loco set and a decoder type.
  load_table(true);
  frm_hgschaltwerk* w = open();
  std::vector<std::pair<Long, Long>> imported;
  for (const sdtest::Loop_Outside& k : sdtest::loops_outside()) {
    SCOPED_TRACE(k.what);
    // Each loop case gets its own file, SchleifeA, SchleifeB and so on, dropped on fields 1, 2 and
    // further.
    const std::string name = "Schleife" + std::string(1, static_cast<char>('A' + imported.size())) + ".wav";
    testenv::write_file(dir() + name, sdtest::loop_outside_wav(k));
    drop(w, static_cast<int>(imported.size()) + 1, dir() + name);
    const Integer n = named(name);
    ASSERT_GT(n, 0);
    imported.emplace_back(sample(n).L1, sample(n).L2);
  }
  w->close();
  // The reopened project reports no findings, and every imported loop is already the full range 0
  // to kLoopOutsidePoints - 1, the same as after reopening.
  EXPECT_EQ(reload(), std::vector<std::string>{});
  for (std::size_t k = 0; k < imported.size(); ++k) {
    const Integer n = named("Schleife" + std::string(1, static_cast<char>('A' + k)) + ".wav");
    EXPECT_EQ(std::make_pair(sample(n).L1, sample(n).L2), imported[k]) << k;
    EXPECT_EQ(imported[k], std::make_pair(Long{0}, Long{sdtest::kLoopOutsidePoints - 1})) << k;
  }
}

// Forty files exist but a set has 33 fields (0 to 32): the series stops at HG33 and HG34 is never
// imported.
TEST_F(SdTapChanger, ASeriesLongerThanTheSetStopsAtTheEndSound) {
  for (int n = 1; n <= 40; ++n) wav("HG" + std::to_string(n) + ".wav");
  frm_hgschaltwerk* w = open();
  drop(w, 0, dir() + "HG1.wav");
  for (Integer p = 0; p <= 32; ++p) EXPECT_EQ(sample(pos(p)).NAME, "HG" + std::to_string(p + 1) + ".wav") << p;
  EXPECT_EQ(named("HG34.wav"), 0);
  // The series import leaves the set's HGVOLUME at 0.
  EXPECT_EQ(c().HGSets[1].HGVOLUME, 0);
  EXPECT_EQ(w->txt_samples[32]->text(), "HG33.wav");
}

// A dropped file whose name matches an existing sample reuses that slot (5), retyped to 136 and
// with size and end point read from the file.
TEST_F(SdTapChanger, ReusedNamesIdsAndInfo) {
  wav("HG7.wav");
  wav("Stufe ID(00A1).wav");
  add_sample(5, 3, 5);
  c().Samples[5].NAME = "HG7.wav";
  frm_hgschaltwerk* w = open();
  drop(w, 2, dir() + "HG7.wav");
  EXPECT_EQ(pos(2), 5);
  EXPECT_EQ(sample(5).ART, 136);
  EXPECT_EQ(sample(5).SIZE, 50);
  EXPECT_EQ(sample(5).Event2Pos, 49);
  drop(w, 3, dir() + "Stufe ID(00A1).wav");
  const Integer s = pos(3);
  ASSERT_GT(s, 0);
  // The new sample's ID is the hexadecimal 00A1 of its name, 161, and its description is the name
  // without ".wav".
  EXPECT_EQ(sample(s).ID, 161);
  EXPECT_EQ(sample(s).INFO, "Stufe ID(00A1)");
  EXPECT_GE(c().Max_Sample_Nr, s);
}

// With Sprache 1 the titles come in English; each drop queues one OK answer, so the record count
// grows by one per refusal and nothing is stored or marked.
TEST_F(SdTapChanger, RefusedFilesAndAFullProjectSpeakTheUsersLanguage) {
  wav("HG1.wav");
  testenv::write_file(dir() + "bad.wav", "not a wav file at all, not at all");
  c().Sprache = 1;
  frm_hgschaltwerk* w = open();
  dialogs().answer_message(ui::MsgResult::OK);
  drop(w, 0, dir() + "bad.wav");
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].title, "Error");
  EXPECT_EQ(pos(0), 0);
  EXPECT_FALSE(c().Project_Modified);
  // A file the reader takes without a single sample point is refused by name.
  testenv::write_file(dir() + "empty.wav", testenv::wavs_without_points().front().text());
  dialogs().answer_message(ui::MsgResult::OK);
  drop(w, 0, dir() + "empty.wav");
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[1].text, OwnText("sample_no_data", 1) + "\n" + dir() + "empty.wav");
  EXPECT_EQ(dialogs().records()[1].title, "Error");
  EXPECT_EQ(pos(0), 0);
  EXPECT_FALSE(c().Project_Modified);
  // A file that is not in the sample folder is refused by the reader too.
  wav("HG1.wav", "other/");
  // With the subfolder set to "sub/", a file from "other/" is refused as well.
  c().Prj_Subdir = "sub/";
  dialogs().answer_message(ui::MsgResult::OK);
  drop(w, 0, dir() + "other/HG1.wav");
  EXPECT_EQ(dialogs().records().size(), 3u);
  EXPECT_EQ(pos(0), 0);
  c().Prj_Subdir.clear();
  // All 256 slots taken: the drop is refused with text 285 in English under "Warning".
  for (Integer n = 1; n <= 256; ++n) add_sample(n, 1, n);
  dialogs().answer_message(ui::MsgResult::OK);
  drop(w, 0, dir() + "HG1.wav");
  ASSERT_EQ(dialogs().records().size(), 4u);
  EXPECT_EQ(dialogs().records()[3].text, Strings(285, 1));
  EXPECT_EQ(dialogs().records()[3].title, "Warning");
  EXPECT_EQ(pos(0), 0);
}

// The set list has 33 entries: text 133 for none at index 0, then sets 1 to 32; the window opens
// on set 1 and shows its field 2 without marking the project.
TEST_F(SdTapChanger, SetChoiceAndClearingMarkTheProjectOnlyWhenTheyChangeIt) {
  c().HGSets[1].sample[2] = 7;
  add_sample(7, 136, 7);
  c().Samples[7].NAME = "a.wav";
  frm_hgschaltwerk* w = open();
  EXPECT_EQ(w->windowTitle().toStdString(), Txt(131));
  ASSERT_EQ(w->combo_hg_set->count(), 33);
  EXPECT_EQ(w->combo_hg_set->itemText(0).toStdString(), Txt(133));
  EXPECT_EQ(w->combo_hg_set->itemText(32), "Set 32");
  EXPECT_EQ(w->combo_hg_set->currentIndex(), 1);
  EXPECT_EQ(w->txt_samples[2]->text(), "a.wav");
  EXPECT_FALSE(c().Project_Modified);
  struct Action { const char* what; std::function<void()> run; bool marks; };
  // HG_Row chooses the field that mnu_HG_del_Click clears; only a field that held a sample, or a
  // different set, marks the project.
  const Action actions[] = {
      {"clear an empty field", [&] { w->HG_Row = 3; w->mnu_HG_del_Click(); }, false},
      {"clear a filled field", [&] { w->HG_Row = 2; w->mnu_HG_del_Click(); }, true},
      {"choose none", [&] { w->combo_hg_set->setCurrentIndex(0); }, true},
      {"choose set 4", [&] { w->combo_hg_set->setCurrentIndex(4); }, true},
      {"the same set again", [&] { w->combo_hg_set_Click(); }, false},
  };
  for (const Action& a : actions) {
    c().Project_Modified = false;
    a.run();
    EXPECT_EQ(c().Project_Modified, a.marks) << a.what;
    if (std::string(a.what) == "choose none") {
      for (auto* f : w->txt_samples) {
        EXPECT_FALSE(f->isEnabled());
        EXPECT_TRUE(f->text().isEmpty());
      }
    }
  }
  // Field 2 was cleared by the second action, and set 4 is what the project keeps; choosing a set
  // enables the fields again.
  EXPECT_EQ(pos(2), 0);
  EXPECT_EQ(set(1).HGSchaltwerk.HGSchaltwerkNr(), 4);
  EXPECT_TRUE(w->txt_samples[0]->isEnabled());
}

// A click on a field remembers its row and shows the field menu; the menu's second entry opens the
// loop editor, non-modal, only for field 0, which holds an ART 136 sample, and for neither the ART
// 3 sample in field 1 nor the empty field 5.
TEST_F(SdTapChanger, FieldMenuAndLoopCommand) {
  add_sample(7, 136, 7);
  c().Samples[7].NAME = "a.wav";
  add_sample(8, 3, 8);
  c().Samples[8].NAME = "b.wav";
  c().HGSets[1].sample[0] = 7;
  c().HGSets[1].sample[1] = 8;
  std::vector<Integer> opened;
  c().Show_Loop_Editor = [&](Integer n, bool modal) {
    EXPECT_FALSE(modal);
    opened.push_back(n);
  };
  frm_hgschaltwerk* w = open();
  w->txt_samples_Click(1);
  EXPECT_EQ(w->HG_Row, 1);
  EXPECT_TRUE(w->mnu_HG->isVisible());
  w->mnu_HG->hide();
  struct Case { Integer row; std::vector<Integer> opened; };
  for (const Case& k : {Case{1, {}}, Case{5, {}}, Case{0, {7}}}) {
    opened.clear();
    w->HG_Row = k.row;
    w->mnu_HG->actions()[1]->trigger();
    EXPECT_EQ(opened, k.opened) << k.row;
  }
}

// The folder list shows the subfolders of the sample folder; entering one puts ".." first, and a
// double click on ".." goes back up and shortens Prj_Subdir.
TEST_F(SdTapChanger, FolderBrowserFollowsTheSampleFolder) {
  wav("x.wav");
  wav("y.wav", "a/b/");
  frm_hgschaltwerk* w = open();
  ASSERT_EQ(w->lst_dirs->count(), 1);
  EXPECT_EQ(w->lst_dirs->item(0)->text(), "a");
  EXPECT_EQ(w->File1->count(), 1);
  w->lst_dirs->setCurrentRow(0);
  w->lst_dirs_DblClick();
  EXPECT_EQ(c().Prj_Subdir, "a/");
  EXPECT_EQ(w->lst_dirs->item(0)->text(), "..");
  w->lst_dirs->setCurrentRow(1);
  w->lst_dirs_DblClick();
  EXPECT_EQ(c().Prj_Subdir, "a/b/");
  EXPECT_EQ(w->File1->item(0)->text(), "y.wav");
  w->lst_dirs->setCurrentRow(0);
  w->lst_dirs_DblClick();
  EXPECT_EQ(c().Prj_Subdir, "a/");
  // The samples tab moves to the project folder: the hook refreshes this window's lists.
  QWidget main;
  // Attaching the preview windows installs the Sample_Folder_Changed hook that refreshes this
  // window's lists.
  sounddesk::Attach_Preview_Windows(main);
  c().Prj_Subdir.clear();
  c().Sample_Folder_Changed(dir());
  EXPECT_EQ(w->File1->item(0)->text(), "x.wav");
}

// Opening the window does not rebuild the key information; closing it calls Update_Func once.
TEST_F(SdTapChanger, ClosingRebuildsTheKeyInformation) {
  int updates = 0;
  c().Hooks.Update_Func = [&] { ++updates; };
  frm_hgschaltwerk* w = open();
  EXPECT_EQ(updates, 0);
  w->close();
  EXPECT_EQ(updates, 1);
}

// The main window's button and set menus reach both windows through the hooks.
class SdPreviewHooks : public sound_pages_test::SoundPagesTest {
 protected:
  // Both windows are shared instances, deleted so the next test starts without them.
  void TearDown() override {
    if (frm_hgschaltwerk* h = frm_hgschaltwerk::Instance()) delete h;
    if (sounddesk::frm_test_dampf* p = sounddesk::frm_test_dampf::Instance()) delete p;
    SoundPagesTest::TearDown();
  }
};

// The main window's button opens the tap-changer window non-modal, and the Show_Set_Preview hook
// it installs opens the preview with the number it is given.
TEST_F(SdPreviewHooks, TheButtonAndThePreviewEntriesOpenTheWindows) {
  el<QPushButton>("cmd_schaltwerk3")->click();
  ASSERT_NE(frm_hgschaltwerk::Instance(), nullptr);
  EXPECT_TRUE(frm_hgschaltwerk::Instance()->isVisible());
  EXPECT_FALSE(frm_hgschaltwerk::Instance()->isModal());
  ASSERT_TRUE(c().Show_Set_Preview);
  c().Show_Set_Preview(1);
  ASSERT_NE(sounddesk::frm_test_dampf::Instance(), nullptr);
  EXPECT_EQ(sounddesk::frm_test_dampf::Instance()->Diesel_Preview, 1);
  EXPECT_TRUE(sounddesk::frm_test_dampf::Instance()->isVisible());
}

}  // namespace tap_changer_test

namespace tap_changer_test {

// A set filled from a series through the window comes back after saving and reopening the project.
class SdTapChangerProject : public sdtest::KsjTest {
 protected:
  void TearDown() override {
    if (frm_hgschaltwerk* w = frm_hgschaltwerk::Instance()) delete w;
    KsjTest::TearDown();
  }
};

// The files lie in the subfolder "HG/", which each imported sample keeps as its path through
// saving and reopening.
TEST_F(SdTapChangerProject, ASeriesFilledSetReturnsAfterSavingAndReopening) {
  c().Prj_Dir = tmp() + "prj/";
  c().Prj_File = "hg.ksj";
  c().Prj_Subdir = "HG/";
  for (int n = 1; n <= 4; ++n) write_wav(c().Prj_Dir + "HG/Stufe" + std::to_string(n) + ".wav", 80, 16, 44100);
  set(1).HGSchaltwerk.set_HGSchaltwerkNr(3);
  make_current(1);
  frm_hgschaltwerk* w = frm_hgschaltwerk::Show_Window(nullptr);
  // Import_HG_Sample on field 0 with Stufe1 imports Stufe1 to Stufe4 into fields 0 to 3; field 4
  // stays empty because Stufe5 does not exist.
  w->Import_HG_Sample(c().Prj_Dir + "HG/Stufe1.wav", 0);
  w->close();
  const auto before = c().HGSets[3];
  ASSERT_NE(before.sample[3], 0);
  EXPECT_TRUE(c().Project_Modified);
  save_bytes();
  ASSERT_TRUE(sounddesk::Load_Project());
  for (Integer p = 0; p <= 3; ++p) {
    const Integer s = c().HGSets[3].sample[static_cast<std::size_t>(p)];
    ASSERT_GT(s, 0) << p;
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(s)].NAME, "Stufe" + std::to_string(p + 1) + ".wav");
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(s)].PFAD, "HG/");
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(s)].ART, 136);
  }
  EXPECT_EQ(c().HGSets[3].sample[4], 0);
  // The set number chosen for set 1 (3) is kept through saving and reopening as well.
  EXPECT_EQ(set(1).HGSchaltwerk.HGSchaltwerkNr(), 3);
}

}  // namespace tap_changer_test
