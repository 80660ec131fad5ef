// Project commands: open, save, save as, recent files, the command line and the save question
// of the shutdown.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <filesystem>
#include <optional>
#include <sstream>

#include "common/cv/cls_undo_coll.h"
#include "common/link/windows/frm_flash.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/write_failure.h"

namespace {

// Adds helpers that write packages into tmp(), read a file's bytes, and return the last dialog
// record.
class ProjectTest : public MainWindowTest {
 protected:
  // Writes the current project, with CV 3 set to cv3 and `scripts` named scripts, as a package
  // (the project counts as unchanged afterwards).
  std::string make_package(const std::string& name, Byte cv3, int scripts) {
    // The scripts are cleared first, so a package holds exactly `scripts` scripts, named "Ablauf
    // 1" to "Ablauf n", each with two states.
    Akt_Project().set_CV(3, cv3);
    Project_Scripts().Clear();
    for (int k = 1; k <= scripts; ++k) {
      cls_script& s = Project_Scripts().AddScript();
      s.set_Name("Ablauf " + std::to_string(k));
      s.set_State_Count(2);
    }
    const std::string path = tmp() + name;
    // EXPECT rather than ASSERT because the helper returns a value; a failed save is reported
    // together with its path, and the path is still returned.
    EXPECT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path)) << path;
    Set_Modified(false);
    return path;
  }
  static std::string bytes(const std::string& path) { return testenv::read_file(path); }
  // Returns an empty record when nothing was shown, so field checks fail instead of reading past
  // the end of the list.
  ui::ScriptedDialogs::Record last_dialog() {
    return dialogs().records().empty() ? ui::ScriptedDialogs::Record{} : dialogs().records().back();
  }
};

// Opening a package must replace the changed project with CV 3 = 33 and two scripts, clear the
// undo list and the modified mark, set the title, and run the refresh calls in a fixed order. It
// must also put the file at the top of the recent menu.
TEST_F(ProjectTest, OpenRefreshesTheWindowAndListsTheFile) {
  load();
  const std::string a = make_package("a.ksq", 33, 2);
  Akt_Project().set_CV(3, 0);
  Project_Scripts().Clear();
  // One undo entry exists before the open, and the open must leave Undo_Coll empty.
  SetCVWithUndo(5, 9, false);
  calls.clear();

  w->OpenProject(a);
  EXPECT_TRUE(cvdesk::Ksq_File().Project_loaded);
  EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, a);
  EXPECT_EQ(Akt_Project().CV(3), 33);
  EXPECT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(c().Projektdatei, "a.ksq");
  EXPECT_EQ(c().Projektdir, tmp());
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(Undo_Coll().Count(), 0);
  // The title is "cvdesk", three spaces, "Geladen: " and the full path.
  EXPECT_EQ(w->windowTitle().toStdString(), "cvdesk   Geladen: " + a);
  EXPECT_EQ(calls, (std::vector<std::string>{"Update_txt_adr", "Update_Func", "LoadSequenceRandomSets",
                                             "LoadReedPantoServo", "RefreshSamplesPage", "Redraw_Scripts",
                                             "Redraw_CVs", "FillSoundSequenceList", "Calc_Decoderadresse_from_CV"}));
  EXPECT_EQ(action("mnu_last_files(0)")->text().toStdString(), a);

  // Opening it again keeps one entry, at the top.
  const std::string b = make_package("b.ksq", 1, 0);
  w->OpenProject(b);
  w->OpenProject(a);
  // Recent_Files keeps the newest file last: after opening b and then a, a is last. The menu shows
  // it as entry 0, so the menu lists the vector in reverse.
  EXPECT_EQ(c().Recent_Files, (std::vector<std::string>{b, a}));
  EXPECT_EQ(action("mnu_last_files(0)")->text().toStdString(), a);
  EXPECT_EQ(action("mnu_last_files(1)")->text().toStdString(), b);
  EXPECT_EQ(action("mnu_last_files(2)"), nullptr);

  // A deleted file leaves the menu the next time the File menu opens.
  QFile::remove(QString::fromStdString(b));
  // Emitting aboutToShow directly runs the same check that opening the real menu would, and it
  // drops the deleted b.
  emit w->findChild<QMenu*>("mnu_datei")->aboutToShow();
  EXPECT_EQ(c().Recent_Files, std::vector<std::string>{a});
  EXPECT_EQ(action("mnu_last_files(1)"), nullptr);
  // A recent entry opens its file.
  Akt_Project().set_CV(3, 4);
  Set_Modified(false);
  action("mnu_last_files(0)")->trigger();
  EXPECT_EQ(Akt_Project().CV(3), 33);
}

TEST_F(ProjectTest, AFailedOpenChangesNothingButTheRecentList) {
  load();
  const std::string a = make_package("a.ksq", 33, 2);
  w->OpenProject(a);
  SetCVWithUndo(3, 44, false);
  ASSERT_TRUE(c().Project_Modified);
  const std::string bad = tmp() + "short.ksq";
  // A file of 1023 'x' bytes that the reader rejects.
  testenv::write_file(bad, std::string(1023, 'x'));

  // The answers are used in order: No to the save question for A, whose title is A's path, then OK
  // for the error message.
  dialogs().answer_message(ui::MsgResult::No);  // not saving A first
  dialogs().answer_message(ui::MsgResult::OK);
  w->OpenProject(bad);
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].text, Txt(198));
  EXPECT_EQ(dialogs().records()[0].title, a);
  EXPECT_EQ(last_dialog().text, Txt(521));
  EXPECT_EQ(last_dialog().title, "Fehler");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(Akt_Project().CV(3), 44);
  EXPECT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, a);
  EXPECT_TRUE(c().Project_Modified);
  // The undo entry and the modified mark survive; only Recent_Files gains the bad path at its end.
  EXPECT_EQ(Undo_Coll().Count(), 1);
  EXPECT_EQ(c().Recent_Files.back(), bad);

  // Ctrl+S writes A, scripts and all, over A's file.
  auto* box = control<QLineEdit>("txt_cv_wert");
  box->setFocus();
  // Ctrl+S saves to the active file A, not to the one that failed, and no dialog opens.
  press(box, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(c().Project_Modified);
  Akt_Project().set_CV(3, 1);
  Project_Scripts().Clear();
  Set_Modified(false);
  // Reopening A after clearing the project shows the save wrote both CV 44 and the two scripts.
  w->OpenProject(a);
  EXPECT_EQ(Akt_Project().CV(3), 44);
  EXPECT_EQ(Project_Scripts().Count(), 2);
}

TEST_F(ProjectTest, AFailedSaveKeepsFileNameMarkAndList) {
  load();
  const std::string a = make_package("a.ksq", 33, 0);
  w->OpenProject(a);
  SetCVWithUndo(3, 50, false);
  const std::string before = bytes(a);
  const auto recent = c().Recent_Files;
  dialogs().answer_message(ui::MsgResult::OK);  // the writer's message
  {
    // The scope limits the failing writes to this one save.
    testenv::FailingWrites full_disk;
    EXPECT_FALSE(w->SaveProject(false, a, false));
  }
  // The file and the cause, in the user's language.
  EXPECT_EQ(last_dialog().text, OwnText("ksq_save_failed") + "\n" + a + "\n" + OwnText("save_cause_no_space") + "\n" +
                                    OwnText("save_previous_kept"));
  EXPECT_EQ(last_dialog().title, "Fehler");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(bytes(a), before);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(c().Recent_Files, recent);
  EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, a);
  // The only file in tmp() is a.ksq, so the failed save left no temporary or partial file behind.
  EXPECT_EQ(QDir(QString::fromStdString(tmp())).entryList(QDir::Files).size(), 1);  // no stray file

  // A file the user made read-only stays as it is, and the message says why.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(a), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(w->SaveProject(false, a, false));
  EXPECT_EQ(last_dialog().text, OwnText("ksq_save_failed") + "\n" + a + "\n" + OwnText("save_cause_read_only") + "\n" +
                                    OwnText("save_previous_kept"));
  EXPECT_EQ(bytes(a), before);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(QDir(QString::fromStdString(tmp())).entryList(QDir::Files).size(), 1);
}

TEST_F(ProjectTest, OpenShowsWhatIsWrongWithAPackageAndSaveNamesIt) {
  load();
  // Two steam records; moving the second one's address four bytes behind the first makes them
  // overlap, which the reader repairs with a data-error message.
  for (std::size_t i : {0u, 1u}) {
    DampfSet_Record& r = Akt_Project().DampfSet_Rec[i];
    r.Used = -1;
    r.AnzStufen = 1;
    r.Schwelle[0] = 10;
    r.Len = 10;
    r.Raw = {1, 10, 255};
  }
  const std::string steam = make_package("steam.ksq", 1, 0);
  std::string b = bytes(steam);
  // Reads a big-endian 16-bit value from bytes 2176 and 2177 (128 + 2048 and 128 + 2049) and
  // writes that value plus 4 into the next two bytes in the same order. For example, 0x0120 is
  // written back as 0x01 and 0x24.
  const int first = (static_cast<unsigned char>(b[128 + 2048]) << 8) | static_cast<unsigned char>(b[128 + 2049]);
  b[128 + 2050] = static_cast<char>((first + 4) >> 8);
  b[128 + 2051] = static_cast<char>((first + 4) & 0xFF);
  testenv::write_file(steam, b);
  dialogs().answer_message(ui::MsgResult::OK);
  w->OpenProject(steam);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(last_dialog().text, "Fehler in Dampfschlag-Zuordnung gefunden!");
  EXPECT_EQ(last_dialog().title, "Datenfehler");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  // The package still counts as loaded after the repair message.
  EXPECT_TRUE(cvdesk::Ksq_File().Project_loaded);

  // A set-name count raised by one reads the first mapping-group name as loco set 0, which the
  // CV sets of a package cannot hold: one warning at the open, the reason again at the save.
  Akt_Project().DampfSet_Rec = {};
  Akt_Project().set_SM_Gruppen_Namen(0, "Gruppe");
  const std::string a = make_package("a.ksq", 33, 0);
  b = bytes(a);
  b[65] = static_cast<char>(b[65] + 1);
  testenv::write_file(a, b);
  dialogs().clear();
  dialogs().answer_message(ui::MsgResult::OK);
  w->OpenProject(a);
  // The same `part` is expected in both messages, so the open and the save must name the same
  // cause.
  const std::string part = OwnText("ksq_part_not_storable") + " " + OwnText("ksq_part_cv_sets");
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(last_dialog().text, OwnText("ksq_open_not_savable") + "\n" + part);
  EXPECT_EQ(last_dialog().title, OwnText("ksq_warning_title"));
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Exclamation);
  // Item(1) is the extra set: its number is 0 and it is named after mapping group 0.
  EXPECT_EQ(Akt_Project().Loksets.Item(1)->Setnummer, 0);
  EXPECT_EQ(Akt_Project().Loksets.Item(1)->Name(), "Gruppe");

  SetCVWithUndo(3, 34, false);
  dialogs().answer_message(ui::MsgResult::OK);
  // The save is refused with the same part as its reason; the file keeps the patched bytes b and
  // the project stays modified.
  EXPECT_FALSE(w->SaveProject(false, a, false));
  EXPECT_EQ(last_dialog().text, OwnText("ksq_save_failed") + "\n" + a + "\n" + part);
  EXPECT_EQ(last_dialog().title, "Fehler");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(bytes(a), b);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(ProjectTest, SaveAsAsksBeforeReplacingPlainSaveDoesNot) {
  load();
  // Nothing to save right after the start: each save says why, and no save dialog opens.
  dialogs().answer_message(ui::MsgResult::OK);
  dialogs().answer_message(ui::MsgResult::OK);
  // An empty path while nothing is loaded: only a message appears, and the save dialog stays
  // closed.
  EXPECT_FALSE(w->SaveProject(false, "", false));
  action("mnu_saveas")->trigger();
  ASSERT_EQ(dialogs().records().size(), 2u);
  for (const auto& told : dialogs().records()) EXPECT_EQ(told.kind, ui::ScriptedDialogs::Kind::Message);
  dialogs().clear();

  const std::string a = make_package("a.ksq", 33, 0);
  const std::string b = make_package("b.ksq", 34, 0);
  w->OpenProject(a);
  SetCVWithUndo(3, 60, false);
  // A plain save overwrites the open file without asking.
  action("mnu_save")->trigger();  // no question
  EXPECT_FALSE(c().Project_Modified);

  SetCVWithUndo(3, 61, false);
  // The save dialog is answered with b, then the overwrite question with No. This gives two
  // records, the save dialog first, and nothing changes.
  dialogs().answer_save(b);
  dialogs().answer_message(ui::MsgResult::No);
  action("mnu_saveas")->trigger();
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].file.filter, "KSQ (*.ksq)|*.ksq");
  // The save dialog is offered the current file's full path as its name.
  EXPECT_EQ(dialogs().records()[0].file.file_name, a);
  EXPECT_EQ(last_dialog().text, "Projekt vorhanden. Überschreiben?");
  EXPECT_EQ(last_dialog().title, "Achtung");
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, a);

  // Answering Yes writes b and makes it active; Projektdatei holds only the file name, and b goes
  // to the end of Recent_Files.
  dialogs().answer_save(b);
  dialogs().answer_message(ui::MsgResult::Yes);
  action("mnu_saveas")->trigger();
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, b);
  EXPECT_EQ(c().Projektdatei, "b.ksq");
  EXPECT_EQ(c().Recent_Files.back(), b);
}

TEST_F(ProjectTest, TqQuestionsBeforeASave) {
  load();
  const std::string a = make_package("a.ksq", 33, 0);
  w->OpenProject(a);
  // Decoder entry 1 turns TQ off, as in the menu test, which makes the TQ questions apply.
  w->findChild<QAction*>("mnu_decodertyp(1)")->trigger();
  ASSERT_FALSE(Akt_Project().CDecoder.TRDecoder_Aktiv());
  // Samples 20 and 21 are made 16-bit. Two such samples still produce the reduction question only
  // once.
  for (Integer n : {20, 21}) {
    cls_sample& s = Akt_Project().Sample(n);
    s.Art = 1;
    s.Init = 0x20;  // 44100 Hz
    s.Res16Bit = true;
  }
  const std::string before = bytes(a);
  // A plain save: the compatibility question, then the reduction question once.
  Akt_Project().TQ_Kompatibel = false;
  // Yes to the compatibility question and No to the reduction: the save stops at the second
  // question and the file is unchanged.
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::No);
  EXPECT_FALSE(w->SaveProject(false, a, false));
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].text, "Projekt ist nicht voll kompatibel für TQ-Decoder. Fortfahren?");
  EXPECT_EQ(dialogs().records()[1].text, "Sampledaten werden für TQ auf 22kHz/8Bit reduziert. Fortfahren?");
  EXPECT_EQ(dialogs().records()[1].title, "Achtung");
  EXPECT_EQ(bytes(a), before);
  // The temporary package for the decoder: only the compatibility question.
  dialogs().clear();
  Akt_Project().TQ_Kompatibel = false;
  dialogs().answer_message(ui::MsgResult::No);
  // With the third argument true, only the compatibility question appears. Answering No writes
  // nothing, not even the temporary file.
  EXPECT_FALSE(w->SaveProject(false, c().Temp_Project_Path, true));
  EXPECT_EQ(dialogs().records().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c().Temp_Project_Path)));
}

TEST_F(ProjectTest, CommandLineOpensOneRelativePathAndIgnoresTheRest) {
  // The first window only serves to write a.ksq. A fresh context is then installed, so the next
  // window starts with nothing loaded.
  w = std::make_unique<Frm_Main>();
  w->Form_Load({});
  const std::string a = make_package("a.ksq", 33, 0);
  w.reset();
  install<CvdeskContext>();

  const QString old_dir = QDir::currentPath();
  // The working folder is switched to tmp() so "a.ksq" resolves there. It is restored right after
  // Form_Load, before the checks.
  QDir::setCurrent(QString::fromStdString(tmp()));
  w = std::make_unique<Frm_Main>();
  count_hooks();
  w->Form_Load({"a.ksq"});
  QDir::setCurrent(old_dir);
  EXPECT_TRUE(cvdesk::Ksq_File().Project_loaded);
  // Compared through canonical paths, so a relative or otherwise spelled path to the same file
  // passes.
  EXPECT_EQ(QFileInfo(QString::fromStdString(cvdesk::Ksq_File().Active_Filename)).canonicalFilePath(),
            QFileInfo(QString::fromStdString(a)).canonicalFilePath());
  EXPECT_EQ(Akt_Project().CV(3), 33);
  EXPECT_FALSE(w->Batch_Mode());

  // Lower-case /g with paths, /g alone, two bare paths, or an unknown switch: none of these loads
  // a package or enters batch mode, unlike /G below.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"/g", a, a}, {"/g"}, {a, a}, {"/x"}}) {
    w.reset();
    install<CvdeskContext>();
    w = std::make_unique<Frm_Main>();
    w->Form_Load(args);
    EXPECT_FALSE(cvdesk::Ksq_File().Project_loaded) << args[0];
    EXPECT_FALSE(w->Batch_Mode());
  }
}

TEST_F(ProjectTest, BatchImportsTheCabDisplaySavesAndEnds) {
  w = std::make_unique<Frm_Main>();
  w->Form_Load({});
  const std::string a = make_package("a.ksq", 33, 0);
  ASSERT_EQ(GUI_Coll().Count(), 0);
  w.reset();
  install<CvdeskContext>();

  w = std::make_unique<Frm_Main>();
  const std::string before = bytes(a);
  // /G with a package and a kgf file imports the display into the package, saves it (its bytes
  // change) and runs in batch mode.
  w->Form_Load({"/G", a, testenv::fixtures() + "cvdesk/cab_display.kgf"});
  EXPECT_TRUE(w->Batch_Mode());
  EXPECT_NE(bytes(a), before);
  EXPECT_EQ(GUI_Coll().Count(), 1);
  // close() succeeds without any scripted answer, and the settings file exists afterwards.
  EXPECT_TRUE(w->close());  // the normal shutdown: no question, the package was saved
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(c().Settings_File)));
  w.reset();

  install<CvdeskContext>();
  w = std::make_unique<Frm_Main>();
  // Opening the package in a fresh context shows the import was stored: one GUI item of type 0x21
  // holding one chunk with ID 5, and CV 3 still 33.
  w->Form_Load({a});
  ASSERT_EQ(GUI_Coll().Count(), 1);
  EXPECT_EQ(GUI_Coll().Item(1).GUI_Typ, 0x21);
  ASSERT_EQ(GUI_Coll().Item(1).Count(), 1);
  EXPECT_EQ(GUI_Coll().Item(1).Item(1).ChunkID, 5);
  EXPECT_EQ(Akt_Project().CV(3), 33);

  // "/G" with too few paths imports nothing and still ends.
  w.reset();
  install<CvdeskContext>();
  w = std::make_unique<Frm_Main>();
  // With only a package path, /G still means batch mode but loads nothing, and closing still
  // succeeds.
  w->Form_Load({"/G", a});
  EXPECT_TRUE(w->Batch_Mode());
  EXPECT_FALSE(cvdesk::Ksq_File().Project_loaded);
  EXPECT_TRUE(w->close());
}

// A batch run shows no window: each refusal is one line on standard error and ends the run with 1;
// only an import that was saved ends it with 0. A refused run leaves the package as it was.
TEST_F(ProjectTest, BatchRunSaysWhyTheCabDisplayWasRefused) {
  w = std::make_unique<Frm_Main>();
  w->Form_Load({});
  const std::string a = make_package("a.ksq", 33, 0);
  // The "fest" folder is made read-only for one case only, through Guard::Read_Only_Folder.
  std::filesystem::create_directories(tmp() + "fest");
  const std::string fixed = make_package("fest/a.ksq", 33, 0);
  const std::string locked = make_package("gesperrt.ksq", 33, 0);
  // A TQ package with an 8-bit sample at 44100 Hz: its save would ask about the reduction.
  Akt_Project().CDecoder.set_Flashtyp(2);
  cls_sample& s44 = Akt_Project().Sample(20);
  s44.Art = 1;
  s44.Init = 0x20;
  s44.Sample_Len = 300;
  s44.set_Sampledat(std::vector<std::uint8_t>(300, 128));
  s44.UseSampledat = true;
  s44.Set_Loop(1, 299);
  const std::string tq = make_package("tq.ksq", 33, 0);
  w.reset();
  const std::string kgf = testenv::fixtures() + "cvdesk/cab_display.kgf";
  const std::string missing = tmp() + "missing.kgf";
  const std::string no_package = tmp() + "fehlt.ksq";
  const std::string not_package = tmp() + "kurz.ksq";
  testenv::write_file(not_package, "KSQ");
  const std::string refused = OwnText("ksq_save_failed") + " ";
  // Selects which restriction, if any, surrounds Form_Load for a case.
  enum class Guard { None, Read_Only_Folder, Unreadable_Package };
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
    Guard guard = Guard::None;
  };
  const Case cases[] = {
      {{"/G", a, kgf}, 0, ""},
      {{"/G", a, missing}, 1, OwnText("gui_file_unreadable") + " " + missing + "\n"},
      {{"/G", no_package, kgf}, 1, Txt(521) + " " + no_package + " " + OwnText("file_open_missing") + "\n"},
      {{"/G", locked, kgf}, 1, Txt(521) + " " + locked + " " + OwnText("file_open_not_permitted") + "\n",
       Guard::Unreadable_Package},
      {{"/G", not_package, kgf}, 1, Txt(521) + " " + not_package + "\n"},
      {{"/G", a}, 1, OwnText("batch_kgf_missing") + "\n"},
      {{"/G"}, 1, OwnText("batch_paths_missing") + "\n"},
      {{"/G", fixed, kgf}, 1,
       refused + fixed + " " + OwnText("save_cause_not_permitted") + " " + OwnText("save_previous_kept") + "\n",
       Guard::Read_Only_Folder},
      {{"/G", tq, kgf}, 1, refused + tq + " Sampledaten werden für TQ auf 22kHz/8Bit reduziert. Fortfahren?\n"},
  };
  for (const Case& k : cases) {
    // The package is args[1] when it is given, otherwise a; it is the file whose bytes are
    // compared afterwards.
    const std::string package = k.args.size() > 1 ? k.args[1] : a;
    std::string call;
    for (const std::string& arg : k.args) call += " " + arg;
    SCOPED_TRACE(call);
    install<CvdeskContext>();
    w = std::make_unique<Frm_Main>();
    const bool existed = QFileInfo::exists(QString::fromStdString(package));
    const std::string before = existed ? bytes(package) : "";
    {
      // Each optional is emplaced only for its own case and destroyed at the end of the block. The
      // restriction therefore holds during Form_Load and is lifted before the files are read back.
      std::optional<testenv::ReadOnlyFolder> read_only;
      std::optional<testenv::UnreadableFile> unreadable;
      if (k.guard == Guard::Read_Only_Folder) read_only.emplace(tmp() + "fest");
      if (k.guard == Guard::Unreadable_Package) unreadable.emplace(package);
      w->Form_Load(k.args);
    }
    ASSERT_TRUE(w->Batch_Mode());
    std::ostringstream err;
    // End_Batch_Run writes the reason into the given stream and returns the exit code.
    EXPECT_EQ(w->End_Batch_Run(err), k.code);
    EXPECT_EQ(err.str(), k.err);
    // A refused run leaves the package as it was.
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(package)), existed);
    if (existed) {
      // The bytes match exactly when the run was refused. In the first case, code 0 means the
      // package must have changed.
      EXPECT_EQ(bytes(package) == before, k.code != 0);
    }
    w.reset();
  }
}

// A package that is gone when the batch run saves it asks for no other name: nobody answers.
TEST_F(ProjectTest, BatchSaveOfAVanishedPackageAsksNothing) {
  w = std::make_unique<Frm_Main>();
  w->Form_Load({});
  const std::string a = make_package("a.ksq", 33, 0);
  w.reset();
  install<CvdeskContext>();
  w = std::make_unique<Frm_Main>();
  w->Form_Load({"/G", a, testenv::fixtures() + "cvdesk/cab_display.kgf"});
  ASSERT_TRUE(w->Batch_Mode());
  // The package is removed after the load but before the save. The save must fail with the
  // missing-file reason and must not create the file again; no dialog answer is scripted.
  std::filesystem::remove(a);
  w->mnu_save_Click();
  std::ostringstream err;
  EXPECT_EQ(w->End_Batch_Run(err), 1);
  EXPECT_EQ(err.str(), OwnText("ksq_save_failed") + " " + a + " " + OwnText("file_open_missing") + "\n");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(a)));
}

TEST_F(ProjectTest, ShutdownOffersToSaveAModifiedPackage) {
  load();
  const std::string a = make_package("a.ksq", 33, 0);
  w->OpenProject(a);
  SetCVWithUndo(3, 70, false);

  // Cancel: the program runs on, no longer closing.
  dialogs().answer_message(ui::MsgResult::Cancel);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(last_dialog().text, Txt(198));
  EXPECT_EQ(last_dialog().title, a);
  EXPECT_EQ(last_dialog().buttons, ui::MsgButtons::YesNoCancel);
  EXPECT_FALSE(c().Prg_Closing);

  // Yes with a failing save: still running, the file as it was.
  const std::string before = bytes(a);
  // Yes, then OK for the write-error message: the window keeps running and the file is unchanged.
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  {
    testenv::FailingWrites full_disk;
    EXPECT_FALSE(w->close());
  }
  EXPECT_FALSE(c().Prg_Closing);
  EXPECT_EQ(bytes(a), before);

  // Yes: saved, then the end.
  dialogs().answer_message(ui::MsgResult::Yes);
  // With only Yes scripted and writes working, close() succeeds and the file's bytes change.
  EXPECT_TRUE(w->close());
  EXPECT_NE(bytes(a), before);
}

// In three languages and for three ways of saving, the start-up project yields exactly one
// information message and no save dialog. The text starts with the translated reason and names the
// File menu and its Open entry by their displayed captions.
TEST_F(ProjectTest, TheStartUpProjectSaysWhyItIsNotSavedAndWhereToOpenAPackage) {
  load();
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"mnu_save", [this] { action("mnu_save")->trigger(); }},
      {"mnu_saveas", [this] { action("mnu_saveas")->trigger(); }},
      {"Ctrl+S", [this] { press(key_target(), Qt::Key_S, Qt::ControlModifier); }},
  };
  for (Integer lang : {0, 1, 2}) {
    c().Sprache = lang;
    w->Apply_Main_Texts();
    const std::string own = OwnText("startup_project_not_saved", lang);
    for (const auto& [how, save] : saves) {
      dialogs().clear();
      dialogs().answer_message(ui::MsgResult::OK);
      save();
      // One message and no save dialog: the reason, then the menu and its entry as the menu shows them.
      ASSERT_EQ(dialogs().records().size(), 1u) << how << " in " << lang;
      const auto& told = dialogs().records()[0];
      EXPECT_EQ(told.kind, ui::ScriptedDialogs::Kind::Message) << how;
      EXPECT_EQ(told.title, OwnText("title_information", lang)) << how;
      // Compares only the part before "%1". If `own` had no "%1", find() would return npos and
      // substr would take the whole string.
      EXPECT_EQ(told.text.substr(0, own.find("%1")), own.substr(0, own.find("%1"))) << how;
      for (QObject* menu : {static_cast<QObject*>(w->findChild<QMenu*>("mnu_datei")), static_cast<QObject*>(action("mnu_open"))})
        EXPECT_NE(told.text.find(ui::caption(menu)), std::string::npos) << how << ": " << told.text;
    }
  }
  // None of the nine attempts loaded a package or added a recent file.
  EXPECT_FALSE(cvdesk::Ksq_File().Project_loaded);
  EXPECT_TRUE(c().Recent_Files.empty());
}

TEST_F(ProjectTest, SoundLoadRefusalHasItsTitleInTheTextsLanguage) {
  load();
  const struct {
    Integer lang;
    const char* title;
    const char* text_start;
  } langs[] = {{0, "Fehler", "Das Projekt"}, {1, "Error", "The project"}, {2, "Erreur", "Le projet"}};
  for (const auto& l : langs) {
    c().Sprache = l.lang;
    dialogs().answer_message(ui::MsgResult::OK);
    w->mnu_lodra_load_sound_Click();
    EXPECT_EQ(last_dialog().title, l.title);
    // rfind(x, 0) == 0 is a starts-with test: it can only match at position 0.
    EXPECT_EQ(last_dialog().text.rfind(l.text_start, 0), 0u) << last_dialog().text;
  }
}

TEST_F(ProjectTest, SoundLoadNeedsAProjectWrittenByThisCall) {
  load();
  // The empty start project cannot be written: a message, no loading window, no file.
  dialogs().answer_message(ui::MsgResult::OK);
  // Ctrl+Alt+X starts the sound load, as the shortcut table maps it. The message has two lines:
  // the refusal and the start-up reason, with texts 410 and 411 inserted.
  press(key_target(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  // Why: the start-up project, and where a package is opened.
  EXPECT_EQ(last_dialog().text, OwnText("sound_load_not_saved") + "\n" +
                                    devlink::link_message("startup_project_not_saved", {Txt(410), Txt(411)}));
  EXPECT_EQ(c().frm_flash_form.get(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c().Temp_Project_Path)));

  // While a load runs, the request changes nothing: not even the temporary file.
  const std::string a = make_package("a.ksq", 33, 0);
  w->OpenProject(a);
  // The temporary file is filled with "running" beforehand. With Flash_Gestartet true, the click
  // must neither overwrite it nor show the loading window.
  testenv::write_file(c().Temp_Project_Path, "running");
  frm_flash& loading = c().frm_flash_form.instance(w.get());
  loading.Flash_Gestartet = true;
  w->mnu_lodra_load_sound_Click();
  EXPECT_EQ(bytes(c().Temp_Project_Path), "running");
  EXPECT_FALSE(loading.isVisible());
  loading.Flash_Gestartet = false;
}

}  // namespace
