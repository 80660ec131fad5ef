// The TL export: the container and image byte for byte, the script map, the refusals, and the
// file read back by cvdesk's package reader and by python3-msgpack.
#include <gtest/gtest.h>


#include "common/cv/cls_Lokset.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "setdesk/cv_clipboard.h"
#include "setdesk/db/cls_script_sets.h"
#include "setdesk/export/cls_tl_project.h"
#include "tests/common/project/py_msgpack.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using setdesk::cls_KSQ_TL;
using setdesk::cls_TL_project;

// Builds only the image, without the 128-byte file header, so byte offsets in the tests count from
// the image's first byte. With no script collection given, an empty local one is passed, and the
// image then has no script blocks.
Bytes tl_image_of(cls_Sets_Coll& sets, Long typ, setdesk::cls_Script_Sets* scripts = nullptr) {
  cls_TL_project p;
  p.Typ = typ;
  p.Set_DCC_Set(sets);
  setdesk::cls_Script_Sets none;
  p.Set_Script_Set(scripts ? *scripts : none);
  return p.Get_Array();
}

// Finds a byte run anywhere in the image, so a test can check one encoding without knowing where
// in the image it lands.
bool tl_contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Each set is added at position Count() + 1, so the sets keep the order they were added in. The
// returned reference is the set just appended, read from the end of the collection.
cls_CV_Set& tl_set(cls_Sets_Coll& sets, Integer res_cv, Integer nummer) {
  sets.Add_CVSet("S", res_cv, nummer, sets.Count() + 1);
  return **(sets.end() - 1);
}

class TlExport : public sdtest::SetdeskTest {};

// Drives the whole path from database to file through Export_TL_Project. A single set numbered 10
// with CVs 3 and 5 and CVs 4 and 7 gives a short image that can be compared whole.
TEST_F(TlExport, WorkedExampleByteForByte) {
  Fresh_Database();
  Add_Set("A", 10);
  Put_CV(3, 5);
  Put_CV(4, 7);
  const std::string file = tmp() + "a.ksq";
  ASSERT_TRUE(setdesk::Export_TL_Project(0, file));
  const Bytes image{0x82, 0xCE, 0x6D, 0x61, 0x69, 0x6E, 0xCE, 0x00, 0x00, 0x00, 0x15, 0xCE, 0x00, 0x65, 0x78, 0x74,
                    0xCE, 0x00, 0x00, 0x10, 0x00, 0x81, 0xCE, 0x00, 0x64, 0x63, 0x63, 0xCE, 0x00, 0x00, 0x00, 0x20,
                    0x81, 0x92, 0x08, 0x0A, 0x81, 0x92, 0x00, 0x00, 0xC4, 0x04, 0x02, 0x05, 0x03, 0x07};
  // The expected file is this 13-byte header, padded with zeros to 128 bytes and followed by the
  // image bytes.
  Bytes expected{'T', 'L', 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x2E};
  expected.resize(128, 0);
  expected.insert(expected.end(), image.begin(), image.end());
  EXPECT_EQ(*safe_file::read_bytes(file), expected);

  // The user form: "NX", no index map, the contents map first.
  ASSERT_TRUE(setdesk::Export_TL_Project(1, file));
  const Bytes user = *safe_file::read_bytes(file);
  EXPECT_EQ(user[0], 'N');
  EXPECT_EQ(user[1], 'X');
  // The user file is 25 bytes of image behind the 128-byte header. It is shorter than the OEM form
  // because it has no index map.
  EXPECT_EQ(user.size(), 128u + 25u);
  // The first 11 bytes after the header are the contents map. Its one value, 0x0B, is the offset
  // right after those 11 bytes.
  EXPECT_EQ(Bytes(user.begin() + 128, user.begin() + 139),
            (Bytes{0x81, 0xCE, 0x00, 0x64, 0x63, 0x63, 0xCE, 0x00, 0x00, 0x00, 0x0B}));
}

// Builds sets directly, without a database, so the edges of the binary form can be placed exactly.
TEST_F(TlExport, BinaryFormsKeysAndPages) {
  cls_Sets_Coll sets;
  cls_CV_Set& big = tl_set(sets, 8, 10);
  for (int cv = 1; cv <= 128; ++cv) setdesk::Add_CV(big, 0, cv, 1);
  cls_CV_Set& small = tl_set(sets, 8, 11);
  for (int cv = 1; cv <= 127; ++cv) setdesk::Add_CV(small, 0, cv, 1);
  cls_CV_Set& paged = tl_set(sets, 265, 101);
  setdesk::Add_CV(paged, 5, 300, 9);
  setdesk::Add_CV(paged, 1, 513, 4);
  const Bytes img = tl_image_of(sets, 0);
  // At two bytes per CV, 128 CVs need 256 bytes. That is more than an 8-bit length can hold, so
  // the 16-bit bin form 0xC5 is used.
  EXPECT_TRUE(tl_contains(img, {0xC5, 0x01, 0x00}));
  // 127 CVs give 254 bytes (0xFE), which still fits the 8-bit bin form 0xC4.
  EXPECT_TRUE(tl_contains(img, {0xC4, 0xFE}));
  // The set key is a two-element array holding res_cv 265 (a 16-bit uint) and number 101 (a
  // fixint). This is the (265, 101) key that python reads back in the cvdesk test.
  EXPECT_TRUE(tl_contains(img, {0x92, 0xCD, 0x01, 0x09, 0x65}));
  EXPECT_TRUE(tl_contains(img, {0x92, 0x00, 0x05, 0xC4, 0x02, 0x2B, 0x09}));
  EXPECT_TRUE(tl_contains(img, {0x92, 0x00, 0x02, 0xC4, 0x02, 0x00, 0x04}));
}

// Bytes 17 to 20 of the OEM image hold the extent as a big-endian 32-bit value. It must be the
// image size rounded up to a multiple of 4096. For example, a 5000-byte image gives (4999 / 4096 +
// 1) * 4096 = 8192.
TEST_F(TlExport, ExtIsTheLengthRoundedUpTo4096) {
  for (int n : {1, 1700, 1900, 2100}) {
    cls_Sets_Coll sets;
    // Spreads n CVs over sets of at most 250 each. For n = 1700 this makes 7 sets, six of 250 and
    // one of 200. For n = 2100 it makes 9 sets, the last holding 100.
    for (int s = 0; s * 250 < n; ++s) {
      cls_CV_Set& set = tl_set(sets, 8, static_cast<Integer>(10 + s));
      for (int cv = 1; cv <= std::min(250, n - s * 250); ++cv) setdesk::Add_CV(set, 0, cv, 1);
    }
    const Bytes img = tl_image_of(sets, 0);
    const std::uint32_t ext = (img[17] << 24) | (img[18] << 16) | (img[19] << 8) | img[20];
    EXPECT_EQ(ext, ((img.size() - 1) / 4096 + 1) * 4096) << img.size();
    // A single CV must still take one whole 4096 page.
    if (n == 1) {
      EXPECT_EQ(ext, 4096u);
    }
    // 2100 CVs must push the image past 4096 bytes, so the extent covers two pages.
    if (n == 2100) {
      EXPECT_EQ(ext, 8192u);
    }
  }
}

// In the user form the contents map comes first, so bytes 17 to 20 hold the address of the scr map
// rather than an extent.
TEST_F(TlExport, ScriptMapPointsAtEachScriptBlock) {
  const std::string db = Fresh_Database();
  const Long a = Add_Set("A", 10);
  const Long b = Add_Set("B", 12);
  Sqlite(db, "INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(a) + ", 'x'), (" +
                 std::to_string(b) + ", 'y'); INSERT INTO Scriptstates (ScriptID, State, Command, Par1) VALUES "
                 "(1, 0, 30, 5), (2, 0, 30, 6), (2, 1, 30, 7);");
  cls_Sets_Coll sets;
  c().DBConn.Fill_Sets_in_SetObj(sets);
  setdesk::cls_Script_Sets scripts;
  c().DBConn.Fill_Scripts_in_ScriptsObj(scripts);
  ASSERT_EQ(scripts.Count(), 2);
  const Bytes img = tl_image_of(sets, 1, &scripts);
  // Contents: dcc, then scr.
  ASSERT_EQ(img[0], 0x82);
  // Read big-endian, as the image stores it.
  const std::uint32_t scr = (img[17] << 24) | (img[18] << 16) | (img[19] << 8) | img[20];
  // The scr map with two entries takes 27 bytes, so at least that much must lie inside the image.
  ASSERT_LT(scr + 25, img.size());
  EXPECT_EQ(img[scr], 0x82);
  // Each entry maps a set number (uint8 10 here) to an array of two uint32 values: the block's
  // address, then its length. The address bytes begin at scr + 5 and the length bytes at scr + 10.
  EXPECT_EQ(Bytes(img.begin() + scr + 1, img.begin() + scr + 4), (Bytes{0xCC, 0x0A, 0x92}));
  auto u32 = [&](std::size_t at) { return (img[at] << 24) | (img[at + 1] << 16) | (img[at + 2] << 8) | img[at + 3]; };
  const std::uint32_t addr1 = u32(scr + 5), len1 = u32(scr + 10);
  EXPECT_EQ(Bytes(img.begin() + scr + 14, img.begin() + scr + 17), (Bytes{0xCC, 0x0C, 0x92}));
  const std::uint32_t addr2 = u32(scr + 18), len2 = u32(scr + 23);
  // The first block follows the 27-byte map directly, and the second follows the first. The last
  // block ends the image, so the blocks leave no gaps.
  EXPECT_EQ(addr1, scr + 27);
  EXPECT_EQ(addr2, addr1 + len1);
  EXPECT_EQ(addr2 + len2, img.size());
  // The block is built again from the first script alone, after Write_Scripts. The exported bytes
  // at addr1 must equal it exactly.
  scripts.Item(1).Write_Scripts();
  Bytes block1;
  Long pos = 0;
  scripts.Item(1).Get_Array_Add(block1, pos);
  EXPECT_EQ(Bytes(img.begin() + addr1, img.begin() + addr1 + len1), block1);
}

// A set without a stored number is exported with the number the list counts for it, and its
// scripts go with that number too, not with none.
TEST_F(TlExport, ScriptsGoWithTheNumberTheirSetIsExportedWith) {
  const std::string db = Fresh_Database();
  Add_Set("A", 10);
  const Long b = Add_Set("B", 20);
  Sqlite(db, "UPDATE Sets SET Nummer = NULL WHERE SetID = " + std::to_string(b) +
                 "; INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(b) + ", 'y');");
  cls_Sets_Coll sets;
  c().DBConn.Fill_Sets_in_SetObj(sets);
  setdesk::cls_Script_Sets scripts;
  c().DBConn.Fill_Scripts_in_ScriptsObj(scripts);
  ASSERT_EQ(sets.Count(), 2);
  ASSERT_EQ(scripts.Count(), 1);
  const cls_CV_Set& set_b = **(sets.begin() + 1);
  // With A stored as 10, the fill counts B, which has no stored number, as 11.
  EXPECT_EQ(set_b.Nummer, 11);
  // The script must carry the counted number 11, not the missing stored one. Otherwise it would be
  // exported under no set.
  EXPECT_EQ(scripts.Item(1).Setnummer, set_b.Nummer);
}

TEST_F(TlExport, RefusedDataLeavesTheOldFileAndSaysWhy) {
  const std::string db = Fresh_Database();
  // Set number 300 lies beyond 0..255, and the attached script makes the set reach the export.
  const Long id = Add_Set("A", 300);
  Sqlite(db, "INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(id) + ", 'x');");
  const std::string file = tmp() + "old.ksq";
  testenv::write_file(file, "old");
  // Queues the OK for the refusal message before the export shows it.
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
  // A refused export must not touch the existing file, not even to truncate it.
  EXPECT_EQ(*safe_file::read_all(file), "old");
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_NE(dialogs().records().back().text.find("0 bis 255"), std::string::npos) << dialogs().records().back().text;
  EXPECT_NE(dialogs().records().back().text.find("\n" + file + "\n"), std::string::npos);  // the file it concerns
  // A CV outside 1..1024 is refused the same way.
  Sqlite(db, "DELETE FROM Scripte; INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (" +
                 std::to_string(id) + ", 0, 1, 1100, 3);");
  cls_Sets_Coll sets;
  c().DBConn.Fill_Sets_in_SetObj(sets);
  setdesk::cls_Script_Sets none;
  // TL_Export_Refusal returns the message text without showing a dialog, so the CV check can be
  // tested on its own. Its text must name the value 1100.
  EXPECT_NE(setdesk::TL_Export_Refusal(sets, none).find("1100"), std::string::npos);
}

// A script value that the file's byte cannot hold is named with its set, script and state; so is a
// script beyond the 16 that a script block holds.
TEST_F(TlExport, AScriptValueBeyondAByteIsNamed) {
  const std::string db = Fresh_Database();
  const Long id = Add_Set("Lok", 10);
  Sqlite(db, "INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(id) + ", 'Pfiff');");
  const std::string set = "Set 10 - Lok, Script \"Pfiff\", ";
  const struct {
    const char* states;
    std::string named;
  } cases[] = {
      {"(1, 0, 30, 5, 70000)", set + "State 0, Parameter 2 = 70000"},
      {"(1, 0, 30, 5, 6), (1, 1, 300, 0, 0)", set + "State 1, Befehl = 300"},
      {"(1, 0, 30, -1, 0)", set + "State 0, Parameter 1 = -1"},
  };
  const std::string file = tmp() + "s.ksq";
  // Each case replaces all states of script 1, so only that case's bad value is in the database
  // when the export runs.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.states);
    Sqlite(db, std::string("DELETE FROM Scriptstates; INSERT INTO Scriptstates (ScriptID, State, Command, Par1, Par2) "
                           "VALUES ") + k.states + ";");
    dialogs().answer_message(ui::MsgResult::OK);
    EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
    EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_tl_not_exported", 0) + "\n" + file + "\n" +
                                                   OwnText("setdesk_tl_bad_script_value", 0) + "\n" + k.named);
    // A refused export never creates the file, so each case starts without one.
    EXPECT_FALSE(is_file(file));
  }
  // A 17th script, which no script block holds, is refused the same way.
  Sqlite(db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<16) INSERT INTO Scripte (SetID, "
             "ScriptName) SELECT " + std::to_string(id) + ", 'x' FROM k;");
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
  EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_tl_not_exported", 0) + "\n" + file + "\n" + Txt(264) +
                                                 "16" + Txt(265) + "\nSet 10 - Lok, 17 Scripte");
}

// More sets or pages than the file's maps count are refused, naming what is too many.
TEST_F(TlExport, CountsBeyondTheFilesMapsAreRefused) {
  setdesk::cls_Script_Sets none;
  cls_Sets_Coll many;
  // Every set has number 10, so only their count matters here. 65536 sets make the refusal name
  // the count.
  for (Long i = 1; i <= 65536; ++i) many.Add_CVSet("S", 8, 10, i);
  EXPECT_EQ(setdesk::TL_Export_Refusal(many, none), OwnText("setdesk_tl_too_many", 0) + "\n65536 Sets");
  cls_Sets_Coll paged;
  cls_CV_Set& set = tl_set(paged, 8, 10);
  // CV 257 is put on 65536 different pages of one set, and the refusal names that set and the page
  // count.
  for (Long page = 0; page < 65536; ++page) setdesk::Add_CV(set, page, 257, 1);
  EXPECT_EQ(setdesk::TL_Export_Refusal(paged, none), OwnText("setdesk_tl_too_many", 0) + "\nSet 10 - S, 65536 Pages");
}

TEST_F(TlExport, CvdeskOpensTheOemFileAndNotTheUserFile) {
  const std::string db = Fresh_Database();
  Add_Set("Projekt", 8);
  Put_CV(29, 6);
  const Long ten = Add_Set("Zehn", 10);
  Put_CV(3, 5);
  Put_CV(513, 7);
  // Set 101 is given res_cv 265 as its third argument. This matches the (265, 101) key that python
  // expects.
  Add_Set("Gross", 101, 265);
  Put_CV(300, 9, 0, 5);
  Put_CV(768, 33);
  Sqlite(db, "INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(ten) +
                 ", 'x'); INSERT INTO Scriptstates (ScriptID, State, Command, Par1) VALUES (1, 0, 30, 5);");
  const std::string oem = tmp() + "oem.ksq", user = tmp() + "user.ksq";
  ASSERT_TRUE(setdesk::Export_TL_Project(0, oem));
  ASSERT_TRUE(setdesk::Export_TL_Project(1, user));

  // python3-msgpack decodes every document of the image at the addresses the image names.
  const Bytes file = *safe_file::read_bytes(oem);
  // The python script strips the 128-byte header and unpacks each document at the offset the
  // previous one names. It starts from the top map at 0, goes to the contents, and from there to
  // dcc and scr. Map keys may be ints or tuples, which is why strict_map_key is off, and
  // use_list=False makes arrays into hashable tuples.
  const std::string seen = pymsgpack::run(
      "import sys, msgpack\n"
      "d = sys.stdin.buffer.read()[128:]\n"
      "def at(o):\n"
      "  u = msgpack.Unpacker(raw=True, strict_map_key=False, use_list=False)\n"
      "  u.feed(d[o:])\n"
      "  return u.unpack()\n"
      "top = at(0)\n"
      "contents = at(top[0x6D61696E])\n"
      "dcc = at(contents[0x00646363])\n"
      "scr = at(contents[0x00736372])\n"
      "print(top[0x00657874], sorted(dcc.keys()), dcc[(265, 101)][(0, 5)], sorted(scr.keys()), end='')\n",
      file);
  // Only set 10 has a script, so scr holds a single key.
  EXPECT_EQ(seen, "4096 [(8, 8), (8, 10), (265, 101)] b'+\\t' [10]");

  cls_ksq_file reader;
  // cvdesk's reader must accept the OEM file and replace the current project with one built from
  // it.
  ASSERT_TRUE(reader.load_ksq_file(oem));
  cls_project& p = *c().AktProject;
  auto rec = p.CVW.Get_Obj(29);
  EXPECT_EQ(rec->Wert, 6);
  EXPECT_TRUE(rec->Aktiv);
  auto& ten_set = *p.Loksets.Get_Obj(10);
  EXPECT_EQ(ten_set.CVWert(3), 5);
  EXPECT_EQ(ten_set.CVWert(513), 7);
  auto& big = *p.Loksets.Get_Obj(101);
  EXPECT_EQ(big.CVWert(1324), 9);
  EXPECT_EQ(big.Soundabl063(), 33);

  const auto before = c().AktProject;
  // The user file is rejected. AktProject keeps the same pointer, so a failed load leaves the open
  // project in place.
  EXPECT_FALSE(reader.load_ksq_file(user));
  EXPECT_EQ(c().AktProject, before);
}

}  // namespace
