// CV lists in files and on the clipboard: the CV list text, the 1025-byte image, KSJ records and
// pasted text, through the File menu and the pop-up menu of the CV page.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTreeWidget>

#include "common/cv/cls_undo_coll.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/project/mod_gui.h"
#include "common/ui/text_table.h"
#include "cvdesk/cvpage/cv_files.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"
#include "tests/support/write_failure.h"

namespace cvpage_test {
namespace {

using cvfiles::IsExportableCV;

class CvFilesTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    // CVs 1..8 and every CV the exports leave out, each reset value n % 7.
    make_project({{1, 3, "Adresse"}, {2, 0, ""}, {3, 0, ""}, {4, 0, ""}, {5, 0, ""}, {6, 0, ""}, {7, 0, ""},
                  {8, 13, ""}, {15, 0, ""}, {16, 0, ""}, {29, 6, "Konfiguration"}, {31, 0, ""}, {32, 0, ""},
                  {65, 0, ""}, {250, 0, ""}, {251, 0, ""}, {252, 0, ""}, {253, 0, ""}, {600, 0, "Sound"}});
  }
  // Runs a host window action found by its object name.
  void trigger(const char* action) { host->findChild<QAction*>(action)->trigger(); }
  std::string file(const std::string& name) const { return tmp() + name; }
  // Every CV of the table but CV 8 set to its number % 200 + 20, CV 29 to 2 (short address).
  static Integer set_value(Long n) { return n == 29 ? 2 : static_cast<Integer>(n % 200 + 20); }
  void set_all() {
    // CV 8 keeps its reset value 13, which shows whether each path reads it or skips it.
    for (auto& x : P().CVC)
      if (x->Num() != 8) x->set_Wert(set_value(x->Num()));
  }
};

TEST_F(CvFilesTest, ExportableCvs) {
  // The excluded numbers are 7, 8, 15, 16, 31, 32, 65 and 250 to 253; their neighbours on each
  // side are exportable.
  for (Long n : {7, 8, 15, 16, 31, 32, 65, 250, 251, 252, 253}) EXPECT_FALSE(IsExportableCV(n)) << n;
  for (Long n : {1, 6, 9, 14, 17, 30, 33, 64, 66, 249, 254, 1025}) EXPECT_TRUE(IsExportableCV(n)) << n;
}

TEST_F(CvFilesTest, CvListTextHoldsExportableCvsInTableOrder) {
  set_all();
  // 600 % 200 + 20 = 20. CVs 8, 15, 16, 31, 32, 65 and 250 to 253 are left out, and every line
  // ends in CRLF.
  EXPECT_EQ(cvfiles::Cv_List_Text(), "CV, value\r\n1,21\r\n2,22\r\n3,23\r\n4,24\r\n5,25\r\n6,26\r\n29,2\r\n600,20\r\n");
}

TEST_F(CvFilesTest, KsjRecordsHoldChangedExportableCvsOfNoGroup) {
  set_all();
  // A CV marked inactive counts as unchanged and is left out.
  cv(2)->set_Aktiv(false);
  const std::string r = cvfiles::Cv_Ksj_Records();
  EXPECT_EQ(r, "\"CV\",1,21\r\n\"CV\",3,23\r\n\"CV\",4,24\r\n\"CV\",5,25\r\n\"CV\",6,26\r\n\"CV\",29,2\r\n")
      << "CV 600 belongs to a sound-element group";
}

TEST_F(CvFilesTest, ImageHoldsEveryCvAndTheStartByte) {
  set_all();
  c->Startbyte = 77;
  // The image is indexed by CV number minus one and holds every CV, excluded ones too. Its last
  // byte carries the start byte.
  const auto img = cvfiles::Cv_Image();
  ASSERT_EQ(img.size(), 1025u);
  for (Long n : {1, 7, 15, 16, 29, 31, 32, 65, 250, 253}) EXPECT_EQ(img[n - 1], set_value(n)) << n;
  EXPECT_EQ(img[8 - 1], 13);
  EXPECT_EQ(img[100 - 1], 0) << "a CV the table lacks";
  EXPECT_EQ(img[600 - 1], 20);
  EXPECT_EQ(img[1024], 77);
}

TEST_F(CvFilesTest, ListImportSkipsHeadingExclusionsAndResetValues) {
  // The three skipped lines are 29,300 (above 255), 29,99999999 and a CV number out of range. The
  // heading is not counted.
  const Long skipped = cvfiles::Import_Cv_List_Text(
      "CV, value\r\n1,3\r\n2,9\r\n8,1\r\n15,4\r\n16,5\r\n31,1\r\n32,1\r\n65,1\r\n250,1\r\n253,1\r\n29,300\r\n"
      "29,99999999\r\n99999999999,1\r\n");
  EXPECT_EQ(skipped, 3);
  EXPECT_EQ(value(1), 3);
  EXPECT_FALSE(cv(1)->Aktiv()) << "a value equal to the reset value is not applied";
  EXPECT_EQ(value(2), 9);
  // CV 8 keeps 13 while 15 and 16 take the file's values; 31, 32, 65, 250 and 253 stay 0.
  EXPECT_EQ(value(8), 13);
  EXPECT_EQ(value(15), 4);
  EXPECT_EQ(value(16), 5);
  for (Long n : {31, 32, 65, 250, 253}) EXPECT_EQ(value(n), 0) << n;
  EXPECT_EQ(value(29), 6);
  // An import marks nothing modified and leaves no undo entries.
  EXPECT_FALSE(c->Project_Modified);
  EXPECT_EQ(Undo_Coll().Count(), 0);
}

TEST_F(CvFilesTest, ListImportTakesTheFirstSeparatorAndStoresUnknownCvsInTheLocoSet) {
  c->Max_CV = 256;
  // The first ';' or ',' found sets the separator. Here it is ';', so "3,4" gives nothing and
  // "7,5" reads as 7. A bare LF also ends a line.
  EXPECT_EQ(cvfiles::Import_Cv_List_Text("no separator here\r\n2;7,5\r\n900;12\n3,4\r\n"), 0);
  EXPECT_EQ(value(2), 7) << "semicolon: the value is 7,5 read as 7";
  EXPECT_EQ(value(3), 0) << "a line without the file's separator gives nothing";
  // CV 900 raises Max_CV from 256 to 1024. Since the table lacks it, it is stored loco-specific in
  // the current set, inactive.
  EXPECT_EQ(c->Max_CV, 1024);
  EXPECT_TRUE(P().CVW.Lokspez(900));
  EXPECT_EQ(c->AktLokset->CVWert(900), 12);
  EXPECT_FALSE(c->AktLokset->CVAktiv(900));
}

TEST_F(CvFilesTest, ImageImportSetsMaxCvAndStartByte) {
  std::string bytes(256, '\0');
  bytes[29 - 1] = 14;
  bytes[8 - 1] = 99;
  c->Startbyte = 5;
  // A 256-byte file sets Max_CV to its length. With no byte 1025, the start byte becomes 0.
  cvfiles::Import_Cv_Image(bytes);
  EXPECT_EQ(c->Max_CV, 256);
  EXPECT_EQ(c->Startbyte, 0);
  EXPECT_EQ(value(29), 14);
  EXPECT_EQ(value(8), 13);
}

TEST_F(CvFilesTest, KsjImportReadsCvAndLocoSpecificRecordsAndSkipsSections) {
  const std::string ksj =
      "\"Version\",\"2\",\"/Version\"\r\n\"Sample\",1,\"CV\",5,5\r\n\"/Sample\"\r\n"
      "\"CV\",29,300\r\n\"CV\",2,17\r\n\"CV\",8,40\r\n"
      "\"Unknown\",\"CV\",3,3\r\n\"/Unknown\"\r\n"
      "\"LokspezCVs\"\r\n\"LOK\",0,5\r\n\"LokspezCV\",600,44\r\n\"Active\",600,1\r\n"
      "\"LOK\",1,0\r\n\"LokspezCV\",600,45\r\n\"LOK\",2,3\r\n\"LokspezCV\",600,46\r\n\"/LokspezCVs\"\r\n"
      ";comment\r\n";
  // The Version, Sample and Unknown sections are skipped with all their records, and so is the
  // comment line.
  cvfiles::Import_Ksj_Text(ksj);
  EXPECT_EQ(value(29), 0) << "a value above 255 reads 0";
  EXPECT_EQ(value(2), 17);
  EXPECT_EQ(value(8), 40) << "KSJ CV records know no exclusions";
  EXPECT_EQ(value(5), 0);
  EXPECT_EQ(value(3), 0);
  EXPECT_TRUE(c->Project_Modified);
  // Each LOK record picks the set that the following LokspezCV records fill: 0,5, 1,0 and 2,3 pick
  // sets 6, 101 and 136. The Active record marks 600 active in set 6.
  EXPECT_EQ(P().Loksets.Get_Obj(6)->CVWert(600), 44);
  EXPECT_TRUE(P().Loksets.Get_Obj(6)->CVAktiv(600));
  EXPECT_EQ(P().Loksets.Get_Obj(101)->CVWert(600), 45);
  EXPECT_EQ(P().Loksets.Get_Obj(136)->CVWert(600), 46);
  EXPECT_TRUE(P().CVW.Lokspez(600));
  EXPECT_EQ(c->AktLokset, P().Loksets.Item(1)) << "the first loco set is current after the section";
  EXPECT_EQ(c->Max_CV, 1024);

  // A loco-specific value that is no CV value is skipped and counted.
  EXPECT_EQ(cvfiles::Import_Ksj_Text("\"LokspezCVs\"\r\n\"LOK\",99,0\r\n\"LokspezCV\",600,47\r\n"
                                     "\"LokspezCV\",601,256\r\n\"LokspezCV\",602,-1\r\n")
                .skipped,
            2);
  EXPECT_EQ(P().Loksets.Get_Obj(101)->CVWert(600), 47);
  EXPECT_FALSE(P().CVW.Lokspez(601));
  EXPECT_EQ(c->AktLokset->Setnummer, 101) << "a file ending inside the section leaves the last set";
}

// sounddesk's project files from version 1.23.00 on name the loco set by kind and set number.
TEST_F(CvFilesTest, KsjImportOfANewFormatFileTakesTheSetNumber) {
  // After a version record of the later format, the last number of a LOK record is the set number
  // itself.
  cvfiles::Import_Ksj_Text("\"Version\"\r\n\"KLV\",\"01.24.07\"\r\n\"/Version\"\r\n\"LokspezCVs\"\r\n"
                           "\"LOK\",1,101\r\n\"LokspezCV\",600,44\r\n\"/LokspezCVs\"\r\n");
  EXPECT_EQ(P().Loksets.Get_Obj(101)->CVWert(600), 44);
}

// A loco set travels in a package under a number of one byte, 0 being the decoder's own set: a
// KSJ file that names another is refused whole.
TEST_F(CvFilesTest, KsjImportRefusesALocoSetThePackageCannotHold) {
  struct Case {
    std::string lok;
    Integer set;  // 0: refused
  };
  // 5,26 and 2,3 map to sets 255 and 136. 5,27, 1000,31, 0,-1 and 5000,0 give no set that fits a
  // byte and are refused.
  for (const Case& k : {Case{"5,26", 255}, Case{"2,3", 136}, Case{"5,27", 0}, Case{"1000,31", 0}, Case{"0,-1", 0},
                        Case{"5000,0", 0}}) {
    // Each round resets CV 2 and the modified flag, so a refusal can be seen to change nothing.
    P().set_CV(2, 0);
    c->Project_Modified = false;
    const Long sets = P().Loksets.Count();
    const auto current = c->AktLokset;
    const auto res = cvfiles::Import_Ksj_Text("\"CV\",2,17\r\n\"LokspezCVs\"\r\n\"LOK\"," + k.lok +
                                              "\r\n\"LokspezCV\",600,44\r\n\"/LokspezCVs\"\r\n");
    if (k.set != 0) {
      EXPECT_TRUE(res.refused.empty()) << k.lok;
      EXPECT_EQ(P().Loksets.Get_Obj(k.set)->CVWert(600), 44) << k.lok;
      EXPECT_EQ(value(2), 17) << k.lok;
      continue;
    }
    // The refusal text ends with the LOK record that caused it.
    EXPECT_EQ(res.refused, OwnText("ksj_import_set_refused") + "\n\"LOK\"," + k.lok);
    EXPECT_EQ(P().Loksets.Count(), sets) << k.lok;
    EXPECT_EQ(c->AktLokset, current) << k.lok;
    EXPECT_EQ(value(2), 0) << k.lok << ": not even the records before it";
    EXPECT_FALSE(c->Project_Modified) << k.lok;
  }
}

TEST_F(CvFilesTest, PastedTextPairs) {
  struct Case {
    const char* text;
    std::vector<std::pair<Long, Integer>> pairs;
    Long skipped;
  };
  // The first two numbers on a line form a pair, and a lone number gives none. Lines end in LF, CR
  // or CRLF. Signs are dropped and fractions cut. Values above 255 and CV numbers out of range are
  // counted as skipped.
  for (const Case& k : {Case{"CV 29 = 6", {{29, 6}}, 0}, Case{"1 3 5", {{1, 3}}, 0}, Case{"29", {}, 0},
                        Case{"1,3\n2,4", {{1, 3}, {2, 4}}, 0}, Case{"1,3\r2,4\r\n5,6", {{1, 3}, {2, 4}, {5, 6}}, 0},
                        Case{"-7 = 2.5", {{7, 2}}, 0}, Case{"29 300\n1 99999\n99999999999 1", {}, 3}}) {
    const auto p = cvfiles::Parse_Pasted_CVs(k.text);
    std::vector<std::pair<Long, Integer>> got;
    for (const auto& x : p.pairs) got.emplace_back(x.n, x.v);
    EXPECT_EQ(got, k.pairs) << k.text;
    EXPECT_EQ(p.skipped, k.skipped) << k.text;
  }
}

// ---- through the menus ----

class CvFilesMenuTest : public CvFilesTest {
 protected:
  void SetUp() override {
    CvFilesTest::SetUp();
    open_page();
  }
  // Answers the save dialog with the path before running the export.
  void export_to(const std::string& path) {
    dialogs().answer_save(path);
    trigger("mnu_export_cv");
  }
  // messages: how many message boxes the import is expected to show.
  void import_from(const std::string& path, int messages = 0) {
    // The open dialog's path and the OK of each expected message are queued before the import
    // runs.
    dialogs().answer_open(path);
    for (int i = 0; i < messages; ++i) dialogs().answer_message(ui::MsgResult::OK);
    trigger("mnu_import_cv");
  }
  // A second project of the same table, made current.
  void fresh_project() {
    // The new project replaces the current one, so imports start from reset values.
    c->AktProject = std::make_shared<cls_project>();
    make_project({{1, 3, "Adresse"}, {2, 0, ""}, {3, 0, ""}, {4, 0, ""}, {5, 0, ""}, {6, 0, ""}, {7, 0, ""},
                  {8, 13, ""}, {15, 0, ""}, {16, 0, ""}, {29, 6, "Konfiguration"}, {31, 0, ""}, {32, 0, ""},
                  {65, 0, ""}, {250, 0, ""}, {251, 0, ""}, {252, 0, ""}, {253, 0, ""}, {600, 0, "Sound"}});
  }
};

TEST_F(CvFilesMenuTest, ExportKindFollowsTheExtensionWithoutRegardToCase) {
  set_all();
  for (const char* name : {"a.CSV", "b.txt", "c.Txt"}) {
    export_to(file(name));
    // .csv and .txt, in any letter case, give the list text.
    EXPECT_EQ(testenv::read_file(file(name)).substr(0, 11), "CV, value\r\n") << name;
  }
  export_to(file("d.cvs"));
  // .cvs gives the 1025-byte image.
  EXPECT_EQ(testenv::read_file(file("d.cvs")).size(), 1025u);
  export_to(file("e.doc"));
  // Any other extension writes nothing.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file("e.doc"))));
  EXPECT_EQ(c->LastCvdir, tmp()) << "the folder is kept also when the extension leads nowhere";
  const auto& req = dialogs().records().back().file;
  EXPECT_EQ(req.default_ext, "csv");
  EXPECT_EQ(req.initial_folder, tmp());
}

TEST_F(CvFilesMenuTest, KsjExportAppendsAndAFailedExportKeepsTheOldFile) {
  set_all();
  // An existing KSJ file keeps its content, and each export appends the records to it.
  testenv::write_file(file("p.ksj"), "\"Version\",\"2\"\r\n");
  export_to(file("p.ksj"));
  export_to(file("p.ksj"));
  const std::string once = cvfiles::Cv_Ksj_Records();
  EXPECT_EQ(testenv::read_file(file("p.ksj")), "\"Version\",\"2\"\r\n" + once + once);

  testenv::write_file(file("q.csv"), "old");
  dialogs().answer_save(file("q.csv"));
  dialogs().answer_message(ui::MsgResult::OK);
  {
    // Writes fail in this scope, so the old file must stay and an error must be shown.
    testenv::FailingWrites full;
    trigger("mnu_export_cv");
  }
  EXPECT_EQ(testenv::read_file(file("q.csv")), "old");
  EXPECT_EQ(dialogs().records().back().text, "Fehler beim Speichern!");
  EXPECT_EQ(dialogs().records().back().title, "Fehler");
}

TEST_F(CvFilesMenuTest, KsjImportThatAPackageCannotHoldSaysWhyAndChangesNothing) {
  // LOK 1000,31 is refused. The message names both the record and the file.
  testenv::write_file(file("big.ksj"), "\"CV\",2,17\r\n\"LokspezCVs\"\r\n\"LOK\",1000,31\r\n\"/LokspezCVs\"\r\n");
  import_from(file("big.ksj"), 1);
  EXPECT_EQ(dialogs().records().back().text, OwnText("ksj_import_set_refused") + "\n\"LOK\",1000,31\n" + file("big.ksj"));
  EXPECT_EQ(dialogs().records().back().title, OwnText("title_error"));
  EXPECT_EQ(dialogs().records().back().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(value(2), 0);
  EXPECT_EQ(c->Caption_File_Name, "");
}

TEST_F(CvFilesMenuTest, KgfImportThatAPackageCannotHoldSaysWhyAndChangesNothing) {
  // A header naming the first chunk at 10 and type 5, then 256 chunks of one word with ID 1.
  std::string kgf(10, '\0');
  kgf[0] = 10;
  kgf[2] = 5;
  kgf += std::string(256 * 8, '\x01');
  testenv::write_file(file("big.Kgf"), kgf);
  c->Project_Modified = false;
  import_from(file("big.Kgf"), 1);
  EXPECT_EQ(dialogs().records().back().text, OwnText("gui_file_too_large") + " " + file("big.Kgf"));
  EXPECT_EQ(dialogs().records().back().title, OwnText("title_error"));
  EXPECT_EQ(dialogs().records().back().icon, ui::MsgIcon::Critical);
  // No GUI element is added, and the project stays unmodified.
  EXPECT_EQ(GUI_Count(), 0);
  EXPECT_FALSE(c->Project_Modified);
}

TEST_F(CvFilesMenuTest, CancelledOrEmptyDialogDoesNothing) {
  // nullopt means the dialog was cancelled. The empty path that follows is handled the same, and
  // no folder is remembered.
  dialogs().answer_save(std::nullopt);
  trigger("mnu_export_cv");
  dialogs().answer_open(std::string());
  trigger("mnu_import_cv");
  EXPECT_EQ(c->LastCvdir, "");
}

TEST_F(CvFilesMenuTest, ListTextRoundTripIntoAnotherProject) {
  set_all();
  export_to(file("cvs.csv"));
  fresh_project();
  import_from(file("cvs.csv"));
  // Exportable CVs come back with their values; excluded ones keep the new project's 0.
  for (Long n : {1, 2, 6, 29, 600}) EXPECT_EQ(value(n), set_value(n)) << n;
  for (Long n : {7, 15, 31, 65}) EXPECT_EQ(value(n), 0) << n;
  EXPECT_EQ(c->Caption_File_Name, file("cvs.csv"));
  EXPECT_EQ(row(2)->text(1), "22") << "the list is redrawn";
  // CV 1 = 21 with CV 29 = 2 shows the short address 21.
  EXPECT_EQ(text("txt_adr"), "21") << "the address box is refreshed";
}

TEST_F(CvFilesMenuTest, ImageRoundTripIntoAnotherProject) {
  set_all();
  c->Startbyte = 130;
  export_to(file("cvs.cvs"));
  fresh_project();
  c->Startbyte = 0;
  import_from(file("cvs.CVS"), 1);  // no such file: names are exact
  EXPECT_EQ(dialogs().records().back().text, Txt(383));
  EXPECT_EQ(value(29), 6) << "the project is unchanged";
  import_from(file("cvs.cvs"));
  // The image brings back Max_CV 1024 and the start byte 130.
  EXPECT_EQ(c->Max_CV, 1024);
  EXPECT_EQ(c->Startbyte, 130);
  for (Long n : {1, 2, 15, 16, 29, 600}) EXPECT_EQ(value(n), set_value(n)) << n;
  // CVs 15 and 16 come back from the image, while 31, 65 and 252 stay 0.
  for (Long n : {31, 65, 252}) EXPECT_EQ(value(n), 0) << n;
}

TEST_F(CvFilesMenuTest, KsjRoundTripIntoAnotherProject) {
  set_all();
  export_to(file("p.ksj"));
  fresh_project();
  import_from(file("p.ksj"));
  for (Long n : {1, 2, 29}) EXPECT_EQ(value(n), set_value(n)) << n;
  // The KSJ export leaves CV 15 out, so it stays 0.
  EXPECT_EQ(value(15), 0);
  EXPECT_EQ(c->Caption_File_Name, file("p.ksj"));
}

TEST_F(CvFilesMenuTest, OutOfRangeLinesAreSkippedAndCountedOnce) {
  testenv::write_file(file("bad.csv"), "CV;value\r\n29;300\r\n2;7\r\n3;-1\r\n");
  import_from(file("bad.csv"), 1);
  EXPECT_EQ(value(29), 6);
  EXPECT_EQ(value(2), 7);
  const auto& msg = dialogs().records().back();
  EXPECT_EQ(msg.kind, ui::ScriptedDialogs::Kind::Message);
  EXPECT_NE(msg.text.find('2'), std::string::npos) << msg.text;
}

TEST_F(CvFilesMenuTest, UnreadableFileLeavesTheProjectAsItWas) {
  import_from(file("missing.ksj"), 1);
  EXPECT_EQ(dialogs().records().back().text, Txt(383));
  EXPECT_EQ(c->Caption_File_Name, "");
}

TEST_F(CvFilesMenuTest, PasteAppliesEachPairWithOneUndoStepAndRedraws) {
  // Three pairs and a lone number. The later 29 = 14 wins over 29 = 6.
  Set_Clipboard_Text(0, "CV 29 = 6\nCV 29 = 14\n1,4\n29", true);
  trigger("mnu_pop_CV_clipboard_paste");
  EXPECT_EQ(value(29), 14);
  EXPECT_EQ(value(1), 4);
  // The three pairs leave two undo entries, and undoing both restores 6 and 3.
  EXPECT_EQ(Undo_Coll().Count(), 2);
  EXPECT_EQ(row(29)->text(1), "14");
  EXPECT_TRUE(c->Project_Modified);
  Undo_Coll().Undo();
  Undo_Coll().Undo();
  EXPECT_EQ(value(29), 6);
  EXPECT_EQ(value(1), 3);

  // The out-of-range pair is skipped with one message, while 2 = 5 still applies.
  Set_Clipboard_Text(0, "29 300\r\n2 5", true);
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_pop_CV_clipboard_paste");
  EXPECT_EQ(value(2), 5);
  EXPECT_EQ(value(29), 6);
  EXPECT_EQ(dialogs().records().size(), 1u);
}

}  // namespace
}  // namespace cvpage_test
