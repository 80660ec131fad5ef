// sounddesk's device menus: the parameter sets of the loading window, the package choice and
// target, the keys, the SUSI mark, the log copy and the package-only run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>

#include "common/cv/mod_decodertypen.h"
#include "common/dcc/railcom_table.h"
#include "common/link/log_list.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "sounddesk/device/windows/device_windows.h"
#include "tests/sounddesk/device/windows/sd_device_fixture.h"

namespace {

using sounddesk::Device_Forms;
using sounddesk::Sound_Flash;
using SdDeviceMenus = sdtest::SdDeviceTest;

TEST_F(SdDeviceMenus, LoadSoundAsksText109AndStartsABuildOfTheProject) {
  c().SUSI_Soundload_Aktiv = true;
  // The Cancel answer is queued before the trigger, so the question the entry asks gets it and the
  // entry returns without creating a loading window.
  dialogs().answer_message(ui::MsgResult::Cancel);
  trigger("mnu_flash");
  EXPECT_EQ(Device_Forms().flash.get(), nullptr);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, Txt(109));
  EXPECT_EQ(dialogs().records()[0].title, "Load Sound");

  // preset_flash leaves RTU_File as "kept" with Write_RTU set, as the load-running test shows, so
  // the empty RTU_File and cleared flags checked below prove that the sound-load entry reset them.
  preset_flash();
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_flash");
  Sound_Flash* f = shown_flash();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->isModal());
  // The sound load starts from the project, so no package file name survives from earlier
  // settings.
  EXPECT_EQ(f->RTU_File, "");
  EXPECT_FALSE(f->Flash_RTU || f->Write_RTU || f->nur_cv || f->Verify_Flash || f->Abbruch_Anforderung);
  EXPECT_TRUE(f->Write_via_SUSI);
}

TEST_F(SdDeviceMenus, LoadCvsAsksText110AndKeepsTheFileName) {
  preset_flash();
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_flash_cv");
  EXPECT_EQ(dialogs().records().back().text, Txt(110));
  EXPECT_EQ(dialogs().records().back().title, "Program CV's");
  Sound_Flash* f = shown_flash();
  // Unlike the sound load, the CV load keeps the preset file name "kept" and only sets nur_cv.
  EXPECT_EQ(f->RTU_File, "kept");
  EXPECT_TRUE(f->nur_cv);
  EXPECT_FALSE(f->Flash_RTU || f->Write_RTU || f->Verify_Flash || f->Write_via_SUSI);
}

TEST_F(SdDeviceMenus, ReadyPackageAndSaveAsKsqTakeTheChosenFiles) {
  // package writes a file whose bytes start with the given text; "SPxx" passes the SP check that
  // Select_Package_File applies.
  const std::string ready = package("ready.ksq", "SPxx");
  preset_flash();
  dialogs().answer_open(ready);
  trigger("mnu_flash_temp");
  Sound_Flash* f = shown_flash();
  EXPECT_EQ(f->RTU_File, ready);
  EXPECT_TRUE(f->Flash_RTU);
  EXPECT_FALSE(f->Write_RTU || f->nur_cv || f->Verify_Flash);

  // Save as .ksq leaves the verify flag as it was.
  f->Verify_Flash = true;
  dialogs().answer_save(tmp() + "target.ksq");
  trigger("mnu_read_to_use");
  EXPECT_EQ(f->RTU_File, tmp() + "target.ksq");
  EXPECT_TRUE(f->Write_RTU);
  EXPECT_TRUE(f->Verify_Flash);
  EXPECT_FALSE(f->Flash_RTU || f->nur_cv);
  // The recorded save dialog shows what was offered: "Lok.ksq" in the project folder with the ksq
  // extension.
  const auto& save = dialogs().records().back().file;
  EXPECT_EQ(save.file_name, "Lok.ksq");
  EXPECT_EQ(save.initial_folder, c().Prj_Dir);
  EXPECT_EQ(save.default_ext, "ksq");
}

TEST_F(SdDeviceMenus, EntriesDoNothingWhileALoadRuns) {
  Sound_Flash& f = preset_flash();
  // With Flash_Gestartet set, Load_Running reports true, and each of the four entries must return
  // before asking anything.
  f.Flash_Gestartet = true;
  for (const char* name : {"mnu_flash", "mnu_flash_cv", "mnu_flash_temp", "mnu_read_to_use"}) trigger(name);
  // No question, no file dialog (an unexpected dialog fails the test), nothing changed.
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_EQ(f.RTU_File, "kept");
  EXPECT_TRUE(f.Write_RTU);
  EXPECT_TRUE(c().Device.Load_Running());
  // Clearing this one flag makes Load_Running false, so it is the flag that Load_Running reads
  // here.
  f.Flash_Gestartet = false;
  EXPECT_FALSE(c().Device.Load_Running());

}

TEST_F(SdDeviceMenus, TheFamilyCheckTakesTheFlashTypeOfEverySoundDecoder) {
  Sound_Flash& f = Device_Forms().flash.instance(main.get());
  f.Start_Anforderung = false;
  int switched = 0;
  // Walks every decoder type id from 0 to 254; rows without Decodertyp_Flag are not sound decoders
  // and are skipped.
  for (Integer id = 0; id <= 254; ++id) {
    const Decoder_Type_Row& row = Decoder_Type_Row_of(id);
    if (!row.Decodertyp_Flag) continue;
    const bool tr = row.Decoderfamilie == 3;
    // Family 3 wants flash type 3; any other family wants 1 for variant 1, else 2. For example, a
    // family-3 row is set up with a project of type 2, is asked "TR Decoder gefunden!", and ends
    // at type 3.
    const Long want = tr ? 3 : row.Decoder_Variante == 1 ? 1 : 2;
    // A project of the other line: Yes switches it to the decoder's flash type.
    const Long project_type = tr ? 2 : 3;
    Akt_Project().CDecoder.set_Flashtyp(project_type);
    c().Load_Flashtyp = project_type;
    DecoderTypeInfo(id);  // as the link set-up leaves it
    // Records are cleared on each pass so that the size check sees only this id's question.
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::Yes);
    f.Check_Family();
    ASSERT_EQ(dialogs().records().size(), 1u) << id;
    EXPECT_EQ(dialogs().records()[0].title, tr ? "TR Decoder gefunden!" : "TQ Decoder gefunden!") << id;
    EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), want) << id;
    EXPECT_EQ(c().Load_Flashtyp, want) << id;
    EXPECT_EQ(c().Decoderfamilie, row.Decoderfamilie) << id;
    ++switched;
    // The project now fits: nothing is asked, nothing changes.
    dialogs().clear();
    f.Check_Family();
    EXPECT_TRUE(dialogs().records().empty()) << id;
    EXPECT_EQ(c().Load_Flashtyp, want) << id;
  }
  // More than 100 switched rows show that the loop did not pass with almost every row skipped.
  EXPECT_GT(switched, 100);
}

TEST_F(SdDeviceMenus, APackageMustStartWithSP) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no such file
    bool taken;
  };
  // Only a file whose first two bytes are upper-case "SP" is taken: empty, one-byte, other-letter,
  // lower-case and missing files are each refused with the Txt(383) error.
  const Case cases[] = {{"empty.ksq", "", false},   {"one.ksq", "S", false}, {"tl.ksq", "TL\x01\x02", false},
                        {"sp.ksq", "SP", true},      {"lower.ksq", "sp..", false}, {"gone.ksq", nullptr, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    dialogs().clear();
    const std::string path = k.bytes ? package(k.name, k.bytes) : tmp() + k.name;
    dialogs().answer_open(path);
    // Each refusal shows a critical message box, so an OK answer is queued for it before the call.
    if (!k.taken) dialogs().answer_message(ui::MsgResult::OK);
    EXPECT_EQ(sounddesk::Select_Package_File(), k.taken ? path : "");
    if (!k.taken) {
      EXPECT_EQ(dialogs().records().back().text, Txt(383));
      EXPECT_EQ(dialogs().records().back().title, "Error");
      EXPECT_EQ(dialogs().records().back().icon, ui::MsgIcon::Critical);
    }
  }
  // Cancelled: nothing said.
  dialogs().clear();
  // nullopt answers the open dialog as cancelled.
  dialogs().answer_open(std::nullopt);
  EXPECT_EQ(sounddesk::Select_Package_File(), "");
  // The one record is the open dialog itself, so no error box followed the cancel.
  EXPECT_EQ(dialogs().records().size(), 1u);
  // The standard project folder is where the dialog starts, when there is one.
  c().Std_Projekt_Pfad = tmp() + "std/";
  dialogs().answer_open(std::nullopt);
  sounddesk::Select_Package_File();
  EXPECT_EQ(dialogs().records().back().file.initial_folder, tmp() + "std/");
  // A refused package starts no load.
  dialogs().clear();
  // "TL" fails the SP check, so the package entry stops before creating a loading window.
  dialogs().answer_open(package("tl2.ksq", "TL"));
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_flash_temp");
  EXPECT_EQ(Device_Forms().flash.get(), nullptr);
}

TEST_F(SdDeviceMenus, CtrlAltXLoadsWithoutAQuestionAndCtrlAltZAsksForAPackage) {
  main->show();
  main->activateWindow();
  // The main window must be active for the key clicks to reach its shortcuts.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QTest::keyClick(main.get(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  Sound_Flash* f = shown_flash();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Flash_RTU);
  // Ctrl+Alt+X opens the loading window without any dialog and with Flash_RTU off.
  EXPECT_TRUE(dialogs().records().empty());
  f->close();
  // The loading window took focus, so the main window is activated again before the second key.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  dialogs().answer_open(std::nullopt);
  QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].kind, ui::ScriptedDialogs::Kind::OpenFile);
  // Ctrl+Alt+Z only asks for a package; with the dialog cancelled, the one record is the open
  // dialog and its ksq filter.
  EXPECT_EQ(dialogs().records()[0].file.filter, "Korva Soundprojekt (*.ksq)|*.ksq");
}

TEST_F(SdDeviceMenus, SusiEntryTogglesItsMarkAndTheSetting) {
  QAction* a = main->findChild<QAction*>("mnu_flash_susi");
  ASSERT_TRUE(a->isCheckable());
  const bool before = c().SUSI_Soundload_Aktiv;
  // Two triggers bring both the setting and the check mark back to where they started, whichever
  // way they began.
  a->trigger();
  EXPECT_EQ(c().SUSI_Soundload_Aktiv, !before);
  EXPECT_EQ(a->isChecked(), !before);
  a->trigger();
  EXPECT_EQ(c().SUSI_Soundload_Aktiv, before);
  EXPECT_EQ(a->isChecked(), before);
}

TEST_F(SdDeviceMenus, LogCopyEndsEveryLineWithCrAlone) {
  devlink::link_log().clear();
  devlink::link_log().add("A");
  sounddesk::Show_Log();
  // "B" is added after the window is shown and still appears in the copy, so the window shows the
  // log as it grows.
  devlink::link_log().add("B");
  frm_log* log = Device_Forms().log.get();
  ASSERT_NE(log, nullptr);
  // Two lines each end with CR and carry no LF.
  EXPECT_EQ(log->copy_text(), "A\rB\r");
}

// Save project as .ksq: the package is written and no device is used.
TEST_F(SdDeviceMenus, SaveAsKsqWritesThePackageOnly) {
  // The port path does not exist, so a run that reaches "Fertig" has used no device.
  c().Comport = tmp() + "no-such-port";
  const std::string target = tmp() + "saved.ksq";
  dialogs().answer_save(target);
  trigger("mnu_read_to_use");
  Sound_Flash* f = Device_Forms().flash.get();
  ASSERT_NE(f, nullptr);
  // The build runs beside the test; wait_until runs the virtual clock for up to 20000 ticks until
  // "Fertig" is shown and the load flag drops.
  ticks::wait_until([&] { return f->Display.Lab_FS == "Fertig" && !f->Flash_Gestartet; }, 20000);
  EXPECT_EQ(f->Display.List1.last(), "Fertig");
  EXPECT_EQ(f->Display.Caption, "Ready");
  const std::string bytes = testenv::read_file(target);
  ASSERT_GE(bytes.size(), 2u);
  // The written package starts with the same "SP" mark that Select_Package_File demands of
  // packages it takes.
  EXPECT_EQ(bytes.substr(0, 2), "SP");
  EXPECT_EQ(f->Display.lab_3, "(R=Reload)");

  // A target that cannot be written: the writer's lines, then the failure.
  f->Display.Lab_FS.clear();
  // The folder does not exist, so writing the package fails.
  dialogs().answer_save(tmp() + "missing/dir/x.ksq");
  trigger("mnu_read_to_use");
  // Lab_FS was cleared above, so a non-empty value marks the end of this second run, not the
  // first.
  ticks::wait_until([&] { return !f->Display.Lab_FS.empty() && !f->Flash_Gestartet; }, 20000);
  EXPECT_EQ(f->Display.List1.last(), "Fehler beim Schreiben");
  EXPECT_EQ(f->Display.Caption, "Error");
  EXPECT_EQ(f->Display.Lab_FS, "Abbruch");
}

// A project whose samples cannot all get a decoder slot: the loading window names the cause
// before "Abbruch", then says the package was not written.
TEST_F(SdDeviceMenus, AProjectWithoutRoomForItsSamplesSaysWhy) {
  c().Comport = tmp() + "no-such-port";
  // 254 ordinary samples, then two set samples at 255 and 256 that the set entries below use.
  for (Integer n = 1; n <= 254; ++n) add_sample(n, 1, 0);
  add_sample(255, sounddesk::kSetSampleArt, 0);
  add_sample(256, sounddesk::kSetSampleArt, 0);
  sounddesk::DSet_Rec& d = c().DSets[0];
  d.used = -1;
  d.SLOTS = 1;  // two runs of two slots beside 254 samples: 258 slots
  d.sample[sounddesk::Steam_Entry(0, 0, 0)] = 255;
  d.sample[sounddesk::Steam_Entry(0, 0, 1)] = 256;
  d.sample[sounddesk::Steam_Entry(0, 2, 0)] = 256;
  d.sample[sounddesk::Steam_Entry(0, 2, 1)] = 255;
  c().Sprache = 1;
  dialogs().answer_save(tmp() + "saved.ksq");
  trigger("mnu_read_to_use");
  Sound_Flash* f = Device_Forms().flash.get();
  ASSERT_NE(f, nullptr);
  ticks::wait_until([&] { return !f->Display.Lab_FS.empty() && !f->Flash_Gestartet; }, 20000);
  const auto& lines = f->Display.List1.lines();
  const std::vector<std::string> end = {OwnText("sd_slots_no_room"), Txt(194), "Fehler beim Schreiben"};
  ASSERT_GE(lines.size(), end.size());
  // The last three lines must be, in this order, the cause, Txt(194) and the writer's failure
  // line.
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(end.size()), lines.end()), end);
  EXPECT_EQ(OwnText("sd_slots_no_room"), "The samples do not all find a place among the decoder's 256 sample slots.");
  // The failed build leaves no package file behind.
  EXPECT_FALSE(std::filesystem::exists(tmp() + "saved.ksq"));
}

// A build that fails behind the samples leaves the bar where the build stopped, not full.
TEST_F(SdDeviceMenus, AFailedBuildLeavesTheProgressBarWhereItStopped) {
  c().Comport = tmp() + "no-such-port";
  c().Samples[257].Event1Typ = 300;  // an event kind the event table cannot hold
  dialogs().answer_save(tmp() + "saved.ksq");
  trigger("mnu_read_to_use");
  Sound_Flash* f = Device_Forms().flash.get();
  ASSERT_NE(f, nullptr);
  ticks::wait_until([&] { return !f->Display.Lab_FS.empty() && !f->Flash_Gestartet; }, 20000);
  EXPECT_EQ(f->Display.Lab_FS, "Abbruch");
  const auto& lines = f->Display.List1.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), Txt(194)), lines.end());
  const auto* bar = f->findChild<QProgressBar*>("ProgressBar1");
  ASSERT_NE(bar, nullptr);
  // The bar stays at the value where the build stopped, below its maximum, instead of being filled
  // on failure.
  EXPECT_EQ(bar->value(), 97);
  EXPECT_LT(bar->value(), bar->maximum());
}

// The device console decodes RailCom bytes through the one table, built at start-up.
TEST_F(SdDeviceMenus, TheStartUpBuildsTheRailComTable) {
  // The test only reads the table, so these entries, including 255 at both 0x00 and 0xFF, must
  // already be set by start-up.
  EXPECT_EQ(dcc::RailComTable[0xAC], 0);
  EXPECT_EQ(dcc::RailComTable[0xAA], 1);
  EXPECT_EQ(dcc::RailComTable[0x33], 63);
  EXPECT_EQ(dcc::RailComTable[0x47], 36);
  EXPECT_EQ(dcc::RailComTable[0xFF], 255);
  EXPECT_EQ(dcc::RailComTable[0x00], 255);
  EXPECT_EQ(dcc::RailComTable[0x0F], 224);
  EXPECT_EQ(dcc::RailComTable[0xF0], 229);
}

}  // namespace
