// The sound-set editor on the samples tab of sounddesk's main window, driven offscreen: the set
// list and counts, drops on step buttons (drop events carrying text/uri-list), the switching-time
// fields, the set menus, the diesel layouts in twips and the step buttons' previews.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "common/platform/audio_out.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/editing/set_editor.h"
#include "sounddesk/editing/windows/frm_sample_fehlen.h"
#include "sounddesk/editing/windows/set_editor_page.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wav_builder.h"

namespace set_editor_page_test {

using namespace sounddesk;


// Converts a pixel position back to twips, so layout checks can use the twips values.
long twips_of(int px) { return static_cast<long>(twips::from_px(px)); }

class SdSetEditorPage : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // A one-device memory backend captures every preview, and the step-click test counts its
    // sinks.
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
    audio_out::set_audio_backend(backend);
    prj = tmp() + "prj/";
    QDir().mkpath(QString::fromStdString(prj + "Zug"));
    w = std::make_unique<Frm_Main>();
    sdtest::Load_Main(*w);
    c().Prj_Dir = prj;
    // Dropped names are looked up in prj/Zug/, whatever folder the dropped path names.
    c().Prj_Subdir = "Zug/";
    e = w->findChild<Set_Editor*>("Set_Editor");
    ASSERT_NE(e, nullptr);
    // Instead of showing a menu, the editor triggers the action whose object name equals choose.
    // When no action matches, nothing happens.
    e->Show_Popup = [this](QMenu* menu, QPoint) {
      for (QAction* a : menu->actions())
        if (a->objectName() == choose) a->trigger();
    };
  }
  void TearDown() override {
    w.reset();
    audio_out::set_audio_backend(nullptr);
    SounddeskTest::TearDown();
  }
  // Makes loco set nr (1..32 steam, 101..132 diesel) current with sound set index, as the loco-set
  // switch does.
  void show_loco(Integer nr, Integer index) {
    sounddesk::cls_Lokset& l = set(nr);
    // A set with Settyp 1 gets sequence type 2, and every other set gets type 1.
    l.set_Soundablauftyp(l.Settyp == 1 ? 2 : 1);
    l.set_Soundablaufindex(index);
    Update_Lokset_Menu();
    make_current(nr);
    // The schedule is marked active before the hooks run. With it inactive, a step click only
    // moves the selection.
    c().Schedule_Active = true;
    // The step-count list is filled first, then the set list, then its index.
    Run_Hook(c().Hooks.Akt_Anz_Stufen_Combo);
    Run_Hook(c().Hooks.refresh_sets);
    Run_Hook(c().Hooks.Reset_Soundset_Listindex);
  }
  // Writes a 16-bit constant-value WAV of the given number of frames (20 by default) into the Zug
  // folder.
  void wav(const std::string& name, int frames = 20) { testenv::write_file(prj + "Zug/" + name, testenv::constant_wav16(frames, 200)); }
  void drop(QWidget* target, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // EXPECT rather than ASSERT, so the drop is still sent when the enter event is refused.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent ev(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &ev);
  }
  void right_click(QWidget* target) { QTest::mouseClick(target, Qt::RightButton); }
  Integer steam(Integer set, Integer step, Integer level, Integer slot) {
    // Looks up the sample number of a steam set for a step, level and slot through Steam_Entry.
    return c().DSets[static_cast<std::size_t>(set)].sample[Steam_Entry(step, level, slot)];
  }

  std::shared_ptr<audio_out::MemoryBackend> backend;
  std::unique_ptr<Frm_Main> w;
  Set_Editor* e = nullptr;
  std::string prj;
  QString choose;
};

TEST_F(SdSetEditorPage, NoLocoSetOrACvSetHidesTheSetControls) {
  Run_Hook(c().Hooks.refresh_sets);
  // With no loco set, the set list, step count, picture, slot list and slot fields are all hidden.
  for (QWidget* x : {static_cast<QWidget*>(e->combo_sets), static_cast<QWidget*>(e->combo_anz_stufen), e->Picture1,
                     static_cast<QWidget*>(e->combo_slots), static_cast<QWidget*>(e->txt_dampfslots[0])})
    EXPECT_TRUE(x->isHidden()) << x->objectName().toStdString();
  set(201);
  Update_Lokset_Menu();
  make_current(201);
  Run_Hook(c().Hooks.refresh_sets);
  EXPECT_TRUE(e->combo_sets->isHidden());
  EXPECT_EQ(e->combo_sets->count(), 0);
}

TEST_F(SdSetEditorPage, SteamFrameListsSetsAndStoresCounts) {
  // A set with used = -1 appears as "-> name". An unused set appears as "Set n" followed by
  // Txt(409).
  c().DSets[2].used = -1;
  c().DSets[2].NAME = "Schnellzug";
  show_loco(1, 2);
  ASSERT_EQ(e->combo_sets->count(), 32);
  EXPECT_EQ(e->combo_sets->itemText(2).toStdString(), "-> Schnellzug");
  EXPECT_EQ(e->combo_sets->itemText(0).toStdString(), "Set 1 (" + Txt(409) + ")");
  EXPECT_EQ(e->combo_sets->currentIndex(), 2);
  EXPECT_FALSE(e->Pic_Dampf->isHidden());
  EXPECT_TRUE(e->Pic_Diesel->isHidden());
  EXPECT_EQ(ui::caption(e->lab_set), Txt(0));
  // A steam set offers ten step counts.
  EXPECT_EQ(e->combo_anz_stufen->count(), 10);
  // "6" chuffs: SLOTS 5 and six slot fields; the change is kept as a change.
  Set_Modified(false);
  e->combo_slots->setCurrentIndex(2);
  EXPECT_EQ(c().DSets[2].SLOTS, 5);
  EXPECT_TRUE(c().Project_Modified);
  // Only fields 0 to 5 are shown for six chuffs.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(e->txt_dampfslots[static_cast<std::size_t>(k)]->isHidden(), k > 5) << k;
  // Entry 3 stores STUFEN 3, which shows step button 3 and hides button 4.
  e->combo_anz_stufen->setCurrentIndex(3);
  EXPECT_EQ(c().DSets[2].STUFEN, 3);
  EXPECT_FALSE(e->cmd_d[3]->isHidden());
  EXPECT_TRUE(e->cmd_d[4]->isHidden());
  // Choosing another set shows it.
  e->combo_sets->setCurrentIndex(5);
  EXPECT_EQ(c().Soundset_Listindex, 5);
  EXPECT_TRUE(e->cmd_d[1]->isHidden());
}

TEST_F(SdSetEditorPage, DropOnAnMButtonFillsTheSeriesAndShowsItsSlots) {
  for (const char* n : {"Zug_01.wav", "Zug_02.wav", "Zug_03.wav", "Zug_04.wav", "Zug_05.wav"}) wav(n);
  show_loco(1, 0);
  e->combo_anz_stufen->setCurrentIndex(2);
  // The drop names a desktop path, but Zug_01 to Zug_05 are read from the browsed folder and fill
  // slots 0 to 4 of step 2, level 0.
  drop(e->cmd_d[2], "/desktop/Zug_01.wav");
  for (Integer k = 0; k <= 4; ++k) EXPECT_GT(steam(0, 2, 0, k), 0) << k;
  // Step index 2 on the M row is labelled M3.
  EXPECT_EQ(ui::caption(e->lab_ds), "M3");
  EXPECT_EQ(e->txt_dampfslots[3]->text().toStdString(), "Zug_04.wav");
  EXPECT_TRUE(e->txt_dampfslots[4]->isHidden());  // slot 4 lies beyond the four shown
  // The filled step turns green and an empty step stays grey.
  EXPECT_EQ(e->cmd_d[2]->styleSheet(), "background-color: rgb(50, 255, 50);");
  EXPECT_EQ(e->cmd_d[1]->styleSheet(), "background-color: rgb(200, 200, 200);");
  // Set 1 is now listed as used.
  EXPECT_EQ(e->combo_sets->itemText(0).toStdString(), "-> Set 1");
  // The slot assignment gives the empty H row the M samples, so H3 lists them in the M colour.
  e->cmd_a[2]->click();
  EXPECT_EQ(ui::caption(e->lab_ds), "H3");
  EXPECT_EQ(e->txt_dampfslots[0]->text().toStdString(), "Zug_01.wav");
  EXPECT_EQ(e->cmd_a[2]->styleSheet(), "background-color: rgb(50, 255, 50);");
}

TEST_F(SdSetEditorPage, WithoutAScheduleAClickOnlyMovesTheSelection) {
  show_loco(1, 0);
  c().Schedule_Active = false;
  e->txt_dampfslots[0]->setText("vorher");
  e->cmd_c[4]->click();
  // cmd_c[4] selects step 4 on level 1, and the label switches to Txt(7) while the slot fields
  // keep their text.
  EXPECT_EQ(c().Sel_Step, 4);
  EXPECT_EQ(c().Sel_Level, 1);
  EXPECT_EQ(ui::caption(e->Lab_DaDiSamples), Txt(7));
  EXPECT_EQ(e->txt_dampfslots[0]->text().toStdString(), "vorher");
  // A list change while the list is refilled only takes the index.
  c().Schedule_Active = true;
  // While Setlist_Updating is set, a list change only stores the index.
  c().Setlist_Updating = true;
  e->combo_sets->setCurrentIndex(7);
  c().Setlist_Updating = false;
  EXPECT_EQ(c().Soundset_Listindex, 7);
  EXPECT_EQ(ui::caption(e->lab_ds), "M1");  // not refilled: still the label of before the click
}

TEST_F(SdSetEditorPage, SetsAndTheirSamplesComeBackFromTheProjectFile) {
  for (const char* n : {"Zug_01.wav", "Zug_02.wav", "Zug_03.wav", "Zug_04.wav", "Motor.wav"}) wav(n);
  set(101);
  show_loco(1, 0);
  // Only Zug_01 to Zug_04 exist, so four chuffs are stored for step 0.
  drop(e->cmd_d[0], prj + "Zug/Zug_01.wav");
  show_loco(101, 0);
  e->combo_anz_stufen->setCurrentIndex(3);
  drop(e->com_diesel[4], prj + "Zug/Motor.wav");
  c().Prj_File = "demo.ksj";
  Akt_Project().CDecoder.set_Flashtyp(3);  // as every project has: its decoder type
  ASSERT_TRUE(Save_Ksj_File().ok);
  // The ASSERT shows the diesel step count is gone after clearing, so any value found later comes
  // from the load.
  Clear_Project();
  ASSERT_EQ(c().DiSets[0].STUFEN, 0);
  c().Prj_Dir = prj;
  c().Prj_File = "demo.ksj";
  ASSERT_TRUE(Load_Project());
  const DSet_Rec& d = c().DSets[0];
  const char* chuffs[] = {"Zug_01.wav", "Zug_02.wav", "Zug_03.wav", "Zug_04.wav"};
  for (Integer k = 0; k < 4; ++k)
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(d.sample[Steam_Entry(0, 0, k)])].NAME, chuffs[k]) << k;
  EXPECT_EQ(c().DiSets[0].STUFEN, 3);
  // Step 3 of the diesel set carries threshold 192.
  EXPECT_EQ(c().DiSets[0].SCHWELLE_a[2], 192);
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(c().DiSets[0].sample[4])].NAME, "Motor.wav");
}

TEST_F(SdSetEditorPage, SwitchingTimesKeepTheirRangeAndShowDisorder) {
  c().DSets[0].STUFEN = 3;
  c().DSets[0].time = {500, 400, 400, 0, 0, 0, 0, 0, 0, 0};
  show_loco(1, 0);
  // Each time must be below the one before. 400 after 400 marks field 2 red, while 400 after 500
  // is fine.
  EXPECT_EQ(e->txt1[2]->styleSheet(), "background-color: rgb(255, 150, 150);");
  EXPECT_TRUE(e->txt1[1]->styleSheet().isEmpty());
  EXPECT_TRUE(e->txt1[3]->isHidden());
  // 0 is raised to the minimum of 10, and 891 exceeds 890 and loses its last digit. 45x keeps its
  // digits.
  const std::pair<const char*, const char*> cases[] = {{"0", "10"}, {"891", "89"}, {"890", "890"}, {"45x", "45"}, {"450", "450"}};
  for (const auto& [typed, kept] : cases) {
    e->txt1[1]->setText(typed);
    EXPECT_EQ(e->txt1[1]->text().toStdString(), kept) << typed;
  }
  EXPECT_EQ(c().DSets[0].time[1], 450);
  EXPECT_TRUE(e->txt1[2]->styleSheet().isEmpty());  // 400 now follows a greater time
}

TEST_F(SdSetEditorPage, SteamMenuClearsRemovesRenamesAndPreviews) {
  // Every steam set gets a default name, so a removed set can be traced by name.
  for (Integer i = 0; i < 32; ++i) c().DSets[static_cast<std::size_t>(i)].NAME = "Set " + std::to_string(i + 1);
  c().DSets[4].used = -1;
  c().DSets[4].NAME = "Fuenf";
  c().DSets[4].SLOTS = 7;
  c().DSets[4].STUFEN = 2;
  show_loco(1, 4);
  // Clearing returns set 5 to its unused name but keeps its slot and step counts.
  choose = "mnu_cls_dampf";
  right_click(e->cmd_d[0]);
  EXPECT_EQ(e->combo_sets->itemText(4).toStdString(), "Set 5 (" + Txt(409) + ")");
  EXPECT_EQ(c().DSets[4].SLOTS, 7);
  EXPECT_EQ(c().DSets[4].STUFEN, 2);
  // Removing set 3 moves the later sets up; the last one is an empty "Set 32".
  c().DSets[3].NAME = "Vier";
  c().DSets[3].used = -1;
  e->combo_sets->setCurrentIndex(2);
  choose = "mnu_del_dampf";
  right_click(e->Pic_Dampf);
  // Removing set 3 at index 2 moves "Vier" from index 3 to index 2. Index 31 becomes an empty,
  // unused "Set 32".
  EXPECT_EQ(c().DSets[2].NAME, "Vier");
  EXPECT_EQ(c().DSets[31].NAME, "Set 32");
  EXPECT_EQ(c().DSets[31].used, 0);
  Integer previewed = -1;
  // The preview hook records which kind of set was asked for, and 0 is expected for steam.
  c().Show_Set_Preview = [&](Integer kind) { previewed = kind; };
  choose = "mnu_test_dampf";
  right_click(e->Pic_Dampf);
  EXPECT_EQ(previewed, 0);
}

TEST_F(SdSetEditorPage, ClipboardPastesOnlyIntoTheSameKind) {
  c().DSets[0].used = -1;
  c().DSets[0].NAME = "Original";
  show_loco(1, 0);
  // A steam set is copied and pasted into steam set 6, which takes the name and the list text.
  choose = "mnu_dampfset_copy";
  right_click(e->Pic_Dampf);
  e->combo_sets->setCurrentIndex(6);
  choose = "mnu_dampfset_paste";
  right_click(e->Pic_Dampf);
  EXPECT_EQ(c().DSets[6].NAME, "Original");
  EXPECT_EQ(e->combo_sets->itemText(6).toStdString(), "Original");
  show_loco(101, 0);
  const std::string before = c().DiSets[0].NAME;
  // Pasting into a diesel set with a steam set on the clipboard changes nothing.
  choose = "mnu_dieselset_paste";
  right_click(e->Pic_Diesel);
  EXPECT_EQ(c().DiSets[0].NAME, before);
  // The diesel menu hides the delete entry, and its clear entry reads Txt(69).
  EXPECT_FALSE(e->mnu_pop_diesel->findChild<QAction*>("mnu_del_diesel")->isVisible());
  EXPECT_EQ(ui::caption(e->mnu_pop_diesel->findChild<QAction*>("mnu_cls_diesel")), Txt(69));
}

TEST_F(SdSetEditorPage, RenameEntryNamesTheChosenDieselSet) {
  show_loco(101, 0);
  e->combo_sets->setCurrentIndex(3);
  testenv::ModalDriver modal;
  // Types the new name into the rename dialog and confirms it with cmd_ok.
  modal.then([](QWidget* m) {
    auto* d = static_cast<frm_set_umbenennen*>(m);
    d->txt_set_name->setText("Rangierlok");
    testenv::ModalDriver::press(d, "cmd_ok");
  });
  choose = "mnu_umb_diesel";
  right_click(e->Pic_Diesel);
  EXPECT_EQ(c().DiSets[3].NAME, "Rangierlok");
  EXPECT_EQ(e->combo_sets->itemText(3).toStdString(), "Rangierlok (" + Txt(409) + ")");
}

TEST_F(SdSetEditorPage, DieselStepsLayOutButtonsAndThresholds) {
  show_loco(101, 0);
  EXPECT_FALSE(e->Pic_Diesel->isHidden());
  EXPECT_TRUE(e->combo_slots->isHidden());
  EXPECT_FALSE(e->Combo_Typ->isHidden());
  EXPECT_EQ(ui::caption(e->Label4[2]), Txt(9));
  // A diesel set offers 21 step counts and hides the slot list.
  EXPECT_EQ(e->combo_anz_stufen->count(), 21);
  e->combo_anz_stufen->setCurrentIndex(3);
  // Three steps show two thresholds, 128 and 192, with the second at x = 4440 twips. Buttons 0 to
  // 11 are shown and button 9 reads "F2-F3".
  EXPECT_EQ(e->Txt2[0]->text().toStdString(), "128");
  EXPECT_EQ(e->Txt2[1]->text().toStdString(), "192");
  EXPECT_TRUE(e->Txt2[2]->isHidden());
  EXPECT_EQ(twips_of(e->Txt2[1]->x()), 4440);
  EXPECT_FALSE(e->com_diesel[11]->isHidden());
  EXPECT_TRUE(e->com_diesel[12]->isHidden());
  EXPECT_EQ(e->com_diesel[9]->text().toStdString(), "F2-F3");
  // Mechanical: at most four steps, factors above the "Beschl" buttons.
  e->Combo_Typ->setCurrentIndex(2);
  EXPECT_EQ(c().DiSets[0].TYP, 2);
  e->combo_anz_stufen->setCurrentIndex(7);
  EXPECT_EQ(c().DiSets[0].STUFEN, 4);
  EXPECT_EQ(e->combo_anz_stufen->currentIndex(), 4);
  EXPECT_EQ(twips_of(e->txt_gfakt[3]->x()), 8400);
  EXPECT_EQ(e->com_diesel[4]->text().toStdString(), "Motor");
  // Entry 0 stores one step.
  e->combo_anz_stufen->setCurrentIndex(0);
  EXPECT_EQ(c().DiSets[0].STUFEN, 1);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdSetEditorPage, MechanicalTypeCutsSevenStepsToFourFirst) {
  show_loco(101, 0);
  e->combo_anz_stufen->setCurrentIndex(7);
  ASSERT_EQ(c().DiSets[0].STUFEN, 7);
  Set_Modified(false);
  // Switching a 7-step set to type 2 cuts it to 4 steps and sets the fourth threshold to 255. Only
  // buttons up to 15 remain visible.
  e->Combo_Typ->setCurrentIndex(2);
  EXPECT_EQ(c().DiSets[0].STUFEN, 4);
  EXPECT_EQ(c().DiSets[0].TYP, 2);
  EXPECT_EQ(c().DiSets[0].SCHWELLE_a[4], 255);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_TRUE(e->com_diesel[16]->isHidden());
  EXPECT_FALSE(e->com_diesel[15]->isHidden());
}

TEST_F(SdSetEditorPage, TheProjectsRedrawNeverTakesTheTypeFromAStaleList) {
  c().DiSets[2].TYP = 2;
  c().DiSets[2].STUFEN = 2;
  show_loco(101, 0);
  EXPECT_EQ(e->Combo_Typ->currentIndex(), 0);
  // A loaded project now shows set 2 (type 2) while the list still shows set 0's type.
  c().Soundset_Listindex = 2;
  Set_Modified(false);
  // The hook takes the type from set 2's record, so the list follows it without marking the
  // project modified.
  Run_Hook(c().Combo_Typ_Click);
  EXPECT_EQ(c().DiSets[2].TYP, 2);
  EXPECT_EQ(e->Combo_Typ->currentIndex(), 2);
  EXPECT_EQ(e->com_diesel[6]->text().toStdString(), "Beschl");
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(SdSetEditorPage, LeavingTheStepListClearsStaleEntries) {
  c().DiSets[0].STUFEN = 20;
  c().DiSets[0].sample.fill(0);
  // Entries 20 to 62 are filled so that the ones cleared can be seen.
  for (std::size_t i = 20; i <= 62; ++i) c().DiSets[0].sample[i] = 9;
  show_loco(101, 0);
  e->combo_anz_stufen->setCurrentIndex(8);
  Set_Modified(false);
  // Opening the file menu drops the entries above the new step count. Entries 20 to 26 keep 9,
  // everything from 27 to 62 becomes 0, and the project is marked modified.
  emit w->findChild<QMenu*>("mnu_datei")->aboutToShow();
  for (std::size_t i = 20; i <= 62; ++i) EXPECT_EQ(c().DiSets[0].sample[i], i <= 26 ? 9 : 0) << i;
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdSetEditorPage, DieselDropsPopupAndSpeedLimit) {
  wav("Motor.wav");
  // Diesel set 1 of loco 101 becomes current.
  show_loco(101, 1);
  e->combo_anz_stufen->setCurrentIndex(1);
  drop(e->com_diesel[4], prj + "Zug/Motor.wav");
  const Integer m = c().DiSets[1].sample[4];
  ASSERT_GT(m, 0);
  EXPECT_EQ(e->com_diesel[4]->styleSheet(), "background-color: rgb(50, 255, 50);");
  EXPECT_EQ(e->com_diesel[3]->styleSheet(), "background-color: rgb(200, 200, 200);");
  // The removal entry of the step button's menu; a grey button opens no menu.
  choose = "mnu_pop_dsounds_del";
  // The grey button 3 holds no sample and opens no menu, so its entry is never triggered.
  right_click(e->com_diesel[3]);
  EXPECT_EQ(c().DiSets[1].sample[4], m);
  Set_Modified(false);
  // Removal from button 4 clears its sample, marks the project modified and turns the button grey.
  right_click(e->com_diesel[4]);
  EXPECT_EQ(c().DiSets[1].sample[4], 0);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(e->com_diesel[4]->styleSheet(), "background-color: rgb(200, 200, 200);");
  // Speed limit of diesel set 1: a choice and typed text.
  Set_Modified(false);
  e->Combo_Speedlimit->setCurrentIndex(2);
  // The speed limit of diesel set 1 is stored at index 33. Typed text that is not a choice stores
  // -1.
  EXPECT_EQ(c().SpeedLim[33], 2);
  QTest::keyClicks(e->Combo_Speedlimit->lineEdit(), "x");
  EXPECT_EQ(c().SpeedLim[33], -1);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdSetEditorPage, AStepClickWaitsForThePreviewAndIgnoresClicksMeanwhile) {
  // 2000 frames keep the first preview playing while the next clicks arrive.
  wav("Eins.wav", 2000);
  wav("Zwei.wav", 2000);
  wav("Drei.wav", 2000);
  show_loco(101, 0);
  e->combo_anz_stufen->setCurrentIndex(1);
  drop(e->com_diesel[0], prj + "Zug/Eins.wav");
  drop(e->com_diesel[1], prj + "Zug/Zwei.wav");
  drop(e->com_diesel[2], prj + "Zug/Drei.wav");
  const std::size_t base = backend->sinks().size();
  e->com_diesel[0]->click();
  ASSERT_EQ(backend->sinks().size(), base + 1);
  e->com_diesel[1]->click();  // waits for the first to end
  e->com_diesel[2]->click();  // ignored meanwhile
  EXPECT_EQ(backend->sinks().size(), base + 1);
  // The waiting click already shows its sample name in slot field 0.
  EXPECT_EQ(e->txt_dampfslots[0]->text().toStdString(), "Zwei.wav");
  backend->sinks()[base]->drain();
  // After the first sink is drained, polls for up to 100 × 20 ms for the waiting preview to open
  // its sink.
  for (int i = 0; i < 100 && backend->sinks().size() < base + 2; ++i) QTest::qWait(20);
  ASSERT_EQ(backend->sinks().size(), base + 2);
  backend->sinks()[base + 1]->drain();
  // After the second sink is drained, no third sink appears, so the ignored click was not queued.
  QTest::qWait(60);
  EXPECT_EQ(backend->sinks().size(), base + 2);
  // With nothing playing, a click starts its preview at once.
  e->com_diesel[2]->click();
  EXPECT_EQ(backend->sinks().size(), base + 3);
}

}  // namespace set_editor_page_test
