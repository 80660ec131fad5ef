// The definition and help-text files: reading, the failures, saving, and the decoder-line switch.

#include <gtest/gtest.h>

#include "common/cv/Mod_CVs.h"
#include "common/platform/codepage.h"
#include "tests/common/cv/cv_test_support.h"

using cvtest::CvTest;

namespace {
// Seven-column header shared by most cases; the four-column case shows columns are found by their
// quoted names, not by position.
const char* kHeader = "\"Typ\",\"CV-Num\",\"CV-Bit\",\"Resetwert\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n";
}

// Each case loads its file into a table that already holds CV 1000, so every check also proves
// that loading empties the table first and that success returns an empty optional.
TEST_F(CvTest, DefinitionReaderCases) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(cls_CV_coll&)> check;
  } cases[] = {
      {"four columns in another order",
       "\"Typ\",\"CV-Num\",\"Resetwert\",\"Deutsch\"\r\n\"CV\",29,6,\"Konfiguration\"\r\n",
       [](cls_CV_coll& t) {
         // Only the German column exists in this file, so languages 1 and 2 read empty rather than
         // taking a fall-back.
         auto cv = t.Item("29");
         EXPECT_EQ(cv->Resetwert(), 6);
         EXPECT_EQ(cv->GetInfo(0), "Konfiguration");
         EXPECT_EQ(cv->GetInfo(1), "");
         EXPECT_EQ(cv->GetInfo(2), "");
       }},
      {"unknown row type keeps the row type before",
       std::string(kHeader) + "\"CV\",29,,6,\"a\",\"b\",\"c\"\r\n\"CV-Bit\",29,3,,\"b3\",\"\",\"\"\r\n"
                              "\"XY\",29,4,9,\"b4\",\"e4\",\"\"\r\n",
       [](cls_CV_coll& t) {
         // The unknown "XY" row is read as the "CV-Bit" row before it, so its texts land on bit 4
         // of CV 29, and its reset value 9 does not replace the 6 of the CV row.
         auto cv = t.Item("29");
         EXPECT_EQ(cv->GetBitInfo(0, 4), "b4");
         EXPECT_EQ(cv->GetBitInfo(1, 4), "e4");
         EXPECT_EQ(cv->GetInfo(0), "a");
         EXPECT_EQ(cv->Resetwert(), 6) << "a reset value outside a CV row is ignored";
       }},
      {"help rows and an unknown column",
       "\"Typ\",\"CV-Num\",\"Extra\",\"Deutsch\"\r\n\"CV-Hilfe\",7,\"CV\",\"Version\"\r\n\"CV-Hilfe\",8,\"x\",\"Hilfe\"\r\n",
       [](cls_CV_coll& t) {
         // With a second row type column, row 7's "CV" in Extra makes "Version" info text, while
         // row 8's unknown "x" leaves the text as help, so its info stays empty.
         EXPECT_EQ(t.Item("7")->GetInfo(0), "Version") << "the extra column is a row type column";
         EXPECT_EQ(t.Item("8")->GetHelp(0), "Hilfe") << "\"x\" keeps the help row type";
         EXPECT_EQ(t.Item("8")->GetInfo(0), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_data("t.csv", c.text);
    cls_CV_coll table;
    table.Add_CV(1000);  // emptied first
    EXPECT_FALSE(Load_CVs_to_CVC(data_file("t.csv"), table).has_value());
    EXPECT_FALSE(table.CVExists("1000"));
    c.check(table);
  }
}

TEST_F(CvTest, DefinitionReaderFailures) {
  struct Case {
    const char* name;
    std::string text;
    CV_File_Error::Kind kind;
    int line;
    Long cvs_kept;
  } cases[] = {
      {"twelve columns", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\"\r\n",
       CV_File_Error::Kind::Header, 1, 0},
      {"empty file", "", CV_File_Error::Kind::Header, 1, 0},
      {"letters in a number column",
       std::string(kHeader) + "\"CV\",1,,3,\"a\",\"b\",\"c\"\r\n\"CV\",x2,,3,\"a\",\"b\",\"c\"\r\n",
       CV_File_Error::Kind::Field, 3, 1},
      {"bit number out of range", std::string(kHeader) + "\"CV\",1,,3,\"a\",\"b\",\"c\"\r\n\"CV-Bit\",1,8,,\"a\",\"b\",\"c\"\r\n",
       CV_File_Error::Kind::Field, 3, 1},
      {"reset value too large", std::string(kHeader) + "\"CV\",1,,40000,\"a\",\"b\",\"c\"\r\n",
       CV_File_Error::Kind::Field, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_data("t.csv", c.text);
    cls_CV_coll table;
    auto err = Load_CVs_to_CVC(data_file("t.csv"), table);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->kind, c.kind);
    EXPECT_EQ(err->Line, c.line);
    EXPECT_EQ(err->Path, data_file("t.csv"));
    EXPECT_EQ(table.Count(), c.cvs_kept);
  }
}

// The table holds CVs 1 and 29 and only 29's help is checked: an empty English text takes the
// German one and an empty French text takes the English one, which may itself be the German
// fall-back.
TEST_F(CvTest, HelpTextFiles) {
  struct Case {
    const char* name;
    std::string text;
    std::string de, en, fr;  // expected help of CV 29
    std::string message;     // expected error message, if any
  } cases[] = {
      {"three languages with fall-backs",
       "\"CV\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n29,\"d\",\"\",\"\"\r\n1,\"x\",\"y\",\"z\"\r\n", "d", "d", "d", ""},
      {"French falls back to English",
       "\"CV\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n29,\"d\",\"e\",\"\"\r\n", "d", "e", "e", ""},
      {"two columns", "\"CV\",\"Deutsch\"\r\n1,\"eins\"\r\n29,\"Konfig\"\r\n", "Konfig", "Konfig", "Konfig", ""},
      {"empty fields before the key are skipped", "\"CV\",\"Deutsch\",\"Englisch\"\r\n,,29,\"d\",\"e\"\r\n", "d", "e", "e", ""},
      {"first key not a number", "\"CV\",\"Deutsch\"\r\n\"x\",\"a\"\r\n29,\"b\"\r\n", "", "", "",
       "Fehler in den CV-Hilfe-Texten in der 0. CV!"},
      {"third key zero", "\"CV\",\"Deutsch\"\r\n29,\"a\"\r\n1,\"b\"\r\n0,\"c\"\r\n", "a", "a", "a",
       "Fehler in den CV-Hilfe-Texten in der 2. CV!"},
      {"five columns", "\"CV\",\"a\",\"b\",\"c\",\"d\"\r\n29,\"a\",\"b\",\"c\",\"d\"\r\n", "", "", "",
       "Fehler in den CV-Texten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().clear();
    // The one expected error box gets an OK answer queued; the records are cleared per case so
    // each case counts only its own boxes.
    if (!c.message.empty()) dialogs().answer_message(ui::MsgResult::OK);
    put_data("h.csv", c.text);
    cls_CV_coll table;
    table.Add_CV(1);
    auto cv = table.Add_CV(29);
    // Texts read before a bad key are kept, so with 29 first and key 0 third, CV 29 keeps "a"; the
    // message counts CVs from 0, giving "2." for the third and "0." for the first.
    Read_CV_Help_Texts_into(data_file("h.csv"), table);
    EXPECT_EQ(cv->GetHelp(0), c.de);
    EXPECT_EQ(cv->GetHelp(1), c.en);
    EXPECT_EQ(cv->GetHelp(2), c.fr);
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs().records().empty());
    } else {
      ASSERT_EQ(dialogs().records().size(), 1u);
      EXPECT_EQ(dialogs().records()[0].text, c.message);
      EXPECT_EQ(dialogs().records()[0].title, "Fehler");
      EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Critical);
    }
  }
}

// Saving writes the current line's definition file, puts an identical backup beside it, and must
// read back to the same texts and values.
TEST_F(CvTest, SaveKeepsEveryTextInPlace) {
  copy_fixture("CV_Hilfe_Texte.csv");
  put_data("TQ_CVs.csv", std::string(kHeader) + "\"CV\",1,,3,\"a\",\"b\",\"c\"\r\n");
  make_current(201);
  // Flash type 1 selects the TQ line, and setting it loads TQ_CVs.csv with its CV 1, which is why
  // the reloaded table holds two CVs.
  P().CDecoder.set_Flashtyp(1);
  auto cv = P().CVC.Add_CV(29);
  cv->set_Resetwert(6);
  cv->SetInfo(0, "Größe ä ö ü ß");
  cv->SetInfo(1, "the \"long\" one");
  cv->SetInfo(2, "été");
  cv->SetBitInfo(1, 5, "English only");
  ASSERT_TRUE(Save_CVs_CSV());
  const std::string saved = testenv::read_file(data_file("TQ_CVs.csv"));
  EXPECT_EQ(saved, testenv::read_file(data_file("TQ_CVs_Sicherung.csv")));
  // The file is stored in Windows-1252 and inner double quotes become single quotes, so the reload
  // also reads 'long' with single quotes.
  EXPECT_NE(saved.find(cp1252::from_utf8("\"Größe ä ö ü ß\",\"the 'long' one\",\"été\"\r\n")), std::string::npos);

  cls_CV_coll again;
  ASSERT_FALSE(Load_CVs_to_CVC(data_file("TQ_CVs.csv"), again).has_value());
  auto back = again.Item("29");
  EXPECT_EQ(back->Resetwert(), 6);
  EXPECT_EQ(back->GetInfo(0), "Größe ä ö ü ß");
  EXPECT_EQ(back->GetInfo(1), "the 'long' one");
  EXPECT_EQ(back->GetInfo(2), "été");
  EXPECT_EQ(back->GetBitInfo(1, 5), "English only");
  EXPECT_EQ(back->GetBitInfo(0, 5), "");
  EXPECT_EQ(again.Count(), 2);
  // Generating the text from the reloaded table and converting it back to UTF-8 must reproduce the
  // saved file byte for byte.
  EXPECT_EQ(CVs_CSV_Text(again), cp1252::to_utf8(saved));
}

// A folder standing at the target path makes the write fail; then no backup may appear and the
// folder's content must stay as it was.
TEST_F(CvTest, FailedSaveMakesNoBackup) {
  use_line_without_files(true, {{1, 3}});
  common_ctx().TR_CVs_Path = data_file("TR_CVs.csv");
  testenv::write_file(data_file("TR_CVs.csv/keep"), "x");  // a folder where the file should go
  EXPECT_FALSE(Save_CVs_CSV());
  EXPECT_TRUE(testenv::read_file(data_file("TR_CVs_Sicherung.csv")).empty());
  EXPECT_EQ(testenv::read_file(data_file("TR_CVs.csv/keep")), "x");
}

// The slider position is the value minus 1, except that value 0 maps to 255, so 255 maps to 254
// and 100 to 99; position 256 does not fit a byte and throws.
TEST(Sliders, Conversions) {
  std::pair<Byte, Integer> to_pos[] = {{0, 255}, {1, 0}, {255, 254}, {100, 99}};
  for (auto [v, pos] : to_pos) {
    EXPECT_EQ(CVWert_to_SliderPos(v), pos);
    EXPECT_EQ(SliderPos_to_CVWert(pos), v);
  }
  EXPECT_THROW(SliderPos_to_CVWert(256), vb::OverflowError);
}

// Types 1 and 2 share the TQ line and 3 and 4 the TR line; a line's definitions and help are
// loaded only when the line changes, and the memory size follows the type (1: 2097152, 2: 4194304,
// 3: 16777216, others 0).
TEST_F(CvTest, FlashTypeLoadsEachLineOnce) {
  copy_fixture("TQ_CVs.csv");
  copy_fixture("TR_CVs.csv");
  copy_fixture("CV_Hilfe_Texte.csv");
  auto& d = P().CDecoder;
  d.set_Flashtyp(2);
  EXPECT_EQ(d.Flashtyp(), 2);
  EXPECT_FALSE(d.TRDecoder_Aktiv());
  EXPECT_TRUE(d.Definitions_Complete());
  EXPECT_EQ(P().CVC.Item("29")->GetInfo(0), "Konfiguration");
  EXPECT_EQ(P().CVC.Item("1")->GetHelp(2), "The address.") << "French falls back to English";
  EXPECT_EQ(P().CVC.Item("29")->GetHelp(1), "Grundeinstellungen.");
  put_data("TQ_CVs.csv", std::string(kHeader) + "\"CV\",29,,6,\"Geändert\",\"\",\"\"\r\n");
  d.set_Flashtyp(1);
  EXPECT_EQ(P().CVC.Item("29")->GetInfo(0), "Konfiguration") << "the same line is not read again";
  d.set_Flashtyp(3);
  EXPECT_TRUE(d.TRDecoder_Aktiv());
  EXPECT_EQ(P().CVC.Item("29")->GetInfo(0), "Konfiguration TR");
  std::pair<Long, Long> sizes[] = {{1, 2097152}, {2, 4194304}, {3, 16777216}, {4, 0}, {7, 0}};
  for (auto [t, size] : sizes) {
    d.set_Flashtyp(t);
    EXPECT_EQ(d.Memsize(), size);
  }
  EXPECT_EQ(d.Flashtyp(), 7);
  EXPECT_TRUE(d.TRDecoder_Aktiv()) << "another type is stored without a switch";
}

// Type 3 with no TR file leaves the table empty and records a Missing error with the TR path.
TEST_F(CvTest, MissingDefinitionFileIsReported) {
  copy_fixture("CV_Hilfe_Texte.csv");
  auto& d = P().CDecoder;
  d.set_Flashtyp(3);
  EXPECT_FALSE(d.Definitions_Complete());
  ASSERT_TRUE(d.Load_Error().has_value());
  EXPECT_EQ(d.Load_Error()->kind, CV_File_Error::Kind::Missing);
  EXPECT_EQ(d.Load_Error()->Path, data_file("TR_CVs.csv"));
  EXPECT_EQ(P().CVC.Count(), 0);
  // The failed load is not remembered: the next write of the same line tries again.
  copy_fixture("TR_CVs.csv");
  d.set_Flashtyp(4);
  EXPECT_TRUE(d.Definitions_Complete());
  EXPECT_FALSE(d.Load_Error().has_value());
  EXPECT_TRUE(P().CVC.CVExists("392"));
}

// Starts on type 2 with set 3 current and all three files present, and counts caption updates
// through the hook.
class LineSwitch : public CvTest {
 protected:
  void SetUp() override {
    CvTest::SetUp();
    for (const char* f : {"TQ_CVs.csv", "TR_CVs.csv", "CV_Hilfe_Texte.csv"}) copy_fixture(f);
    set1 = P().Loksets.Get_Obj(1);
    set3 = P().Loksets.Get_Obj(3);
    cvset = P().Loksets.Get_Obj(201);
    common_ctx().AktLokset = set3;
    // This switch runs before Project_loaded is set, so it takes the unloaded-project path, which
    // makes set 1 current again.
    P().CDecoder.set_Flashtyp(2);
    P().CDecoder.Project_loaded = true;
    common_ctx().Update_Caption_Hook = [this] { ++captions; };
  }
  std::shared_ptr<cls_Lokset> set1, set3, cvset;
  int captions = 0;
};

TEST_F(LineSwitch, TqToTrAndBack) {
  EXPECT_EQ(Akt(), set1) << "a switch on an unloaded project leaves the first set current";
  Akt() = set3;
  P().CVC.set_Wert(680, 42);
  P().CVC.Item("520")->set_Lokspez(true);
  P().CVC.set_Wert(520, 5);

  // Going to TR makes 680 loco-specific and copies its common value 42 into both loco sets but not
  // into CV set 201, marks the project modified and updates the caption once.
  P().CDecoder.set_Flashtyp(3);
  EXPECT_EQ(Akt(), set3);
  auto cv680 = P().CVC.Item("680");
  EXPECT_TRUE(cv680->Lokspez());
  EXPECT_EQ(set1->CVWert(680), 42);
  EXPECT_EQ(set3->CVWert(680), 42);
  EXPECT_FALSE(cvset->exists(680));
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_EQ(captions, 1);

  set1->set_CVWert(680, -1);
  set3->set_CVWert(680, 50);
  // Going back to TQ makes 680 common again, taking set 1's value, whose -1 becomes 0; 520 stays
  // loco-specific.
  P().CDecoder.set_Flashtyp(1);
  EXPECT_EQ(Akt(), set3);
  EXPECT_FALSE(P().CVW.Lokspez(680));
  EXPECT_EQ(P().CVW.Wert(680), 0) << "set 1's value -1 becomes 0";
  EXPECT_TRUE(P().CVC.Item("520")->Lokspez());
  EXPECT_EQ(captions, 1) << "already modified: the caption is not rewritten";
}

TEST_F(LineSwitch, BackToTqTakesTheFirstSetsValue) {
  Akt() = set3;
  P().CDecoder.set_Flashtyp(3);  // 680 becomes loco-specific; no value to hand on yet
  EXPECT_TRUE(P().CVC.Item("680")->Lokspez());
  P().CVC.set_Wert(680, 42);
  EXPECT_EQ(set3->CVWert(680), 42);
  set1->set_CVWert(680, 7);
  // The common value comes from set 1 (7), not from the current set 3 (42).
  P().CDecoder.set_Flashtyp(2);
  EXPECT_EQ(P().CVW.Wert(680), 7);
  EXPECT_FALSE(P().CVC.Item("680")->Lokspez());
  EXPECT_EQ(Akt(), set3);
}
