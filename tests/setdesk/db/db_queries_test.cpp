// The queries and updates of the CV-set database: set lists and numbers, CV values and their
// page rule, stepping for a transfer, scripts, and the whole-database reads of the TL export.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/project/cls_Sets_Coll.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "setdesk/db/cls_script_sets.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

using sdtest::Sqlite;
using sdtest::Sqlite_Count;
using setdesk::CVWert_Rec;
using setdesk::List_Entry;

// Keeps only the Text of each entry so that list contents compare as plain strings.
std::vector<std::string> texts_of(const std::vector<List_Entry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.Text);
  return out;
}

// Each test opens a fresh database file and keeps its path for direct sqlite3 checks beside the
// program's connection c().DBConn.
class DbQueries : public sdtest::SetdeskTest {
 protected:
  void SetUp() override {
    SetdeskTest::SetUp();
    path = Fresh_Database();
  }
  // Filling the list is also what numbers stored sets that have no number, as the first test
  // shows.
  std::vector<std::string> set_list(Integer res_cv) {
    std::vector<List_Entry> list;
    c().DBConn.Fill_Sets_in_Listbox(list, res_cv);
    return texts_of(list);
  }
  // With 0 the list is that of the current set; after Add_Set("Other") it holds only Other's CV.
  std::vector<std::string> cv_list() {
    std::vector<List_Entry> list;
    c().DBConn.Fill_CVs_in_Listbox(list, 0);
    return texts_of(list);
  }
  // Each array is one state: element 0 is the command and elements 1..7 are the seven parameters.
  // States are numbered from 0, and the count is set once the loop has run.
  cls_script& new_script(const std::string& name, std::initializer_list<std::array<Long, 8>> states) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name(name);
    Long i = 0;
    for (const auto& st : states) {
      s.ScriptState(i).set_Command(st[0]);
      for (Long k = 0; k < 7; ++k) s.ScriptState(i).set_Parameter(k, st[static_cast<std::size_t>(k + 1)]);
      s.ScriptState(i).set_Info("state " + std::to_string(i));
      ++i;
    }
    s.set_State_Count(i);
    return s;
  }
  std::string path;
};

TEST_F(DbQueries, CountingRuleNumbersAndStoresSetsWithoutNumber) {
  // Filling the list for reset CV 8 numbers the three unnumbered sets 10, 11 and 12 in row order,
  // and writes both Nummer and ResCV back to the file.
  Sqlite(path, "INSERT INTO Sets (Name) VALUES ('a'), ('b'), ('c');");
  EXPECT_EQ(set_list(8), (std::vector<std::string>{"10 - a", "11 - b", "12 - c"}));
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(Nummer || ':' || ResCV, ' ') FROM Sets;"), "10:8 11:8 12:8\n");

  // 'e' gets 16, one past d's 15, and the free 13 and 14 are not used.
  Sqlite(path, "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('d', 15, 8); INSERT INTO Sets (Name, ResCV) VALUES ('e', 8);");
  EXPECT_EQ(set_list(8).back(), "16 - e");
  EXPECT_EQ(Sqlite(path, "SELECT Nummer FROM Sets WHERE Name = 'e';"), "16\n");

  // The list of reset CV 265 counts from 10 again, over its own rows only.
  Sqlite(path, "INSERT INTO Sets (Name, ResCV) VALUES ('x', 265), ('', 265);");
  EXPECT_EQ(set_list(265), (std::vector<std::string>{"10 - x", "11 - "}));
}

TEST_F(DbQueries, FreeSetNumbers) {
  auto& db = c().DBConn;
  EXPECT_EQ(db.DB_Get_Free_SetNr(8), 10);
  EXPECT_EQ(db.DB_Get_Free_SetNr(265), 1);
  Sqlite(path, "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('a', 10, 8), ('b', 12, 8), ('c', 3, 265), ('d', NULL, 8);");
  // Each reset CV counts over its own rows, one past the highest: 12+1 = 13 for CV 8 and 3+1 = 4
  // for CV 265. The NULL number of 'd' is ignored.
  EXPECT_EQ(db.DB_Get_Free_SetNr(8), 13);
  EXPECT_EQ(db.DB_Get_Free_SetNr(265), 4);
}

TEST_F(DbQueries, AddRenameAndNumbers) {
  auto& db = c().DBConn;
  Integer n = 0;
  // n = 0 asks for a free number and receives 10. A given number such as 7 is stored as given,
  // even twice.
  db.DB_Add_CVSet("Test", n, 8);
  EXPECT_EQ(n, 10);
  Integer seven = 7;
  db.DB_Add_CVSet("Seven", seven, 8);
  db.DB_Add_CVSet("Seven again", seven, 8);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Sets WHERE Nummer = 7"), 2);

  // The current set stays 'Test' after the later adds, so the calls with 0 act on it. Renaming
  // with 0 keeps Nummer 10, renaming with 44 stores 44, and a comma in the name is kept.
  const Long id = std::stol(Sqlite(path, "SELECT SetID FROM Sets WHERE Name = 'Test';"));
  EXPECT_EQ(db.Get_Set_Name(id), "Test");
  EXPECT_EQ(db.AktCVSetID(), id);
  EXPECT_EQ(db.Get_Set_Nummer(0), 10);
  db.DB_Rename_CVSet("Neu, mit Komma", 0);
  EXPECT_EQ(Sqlite(path, "SELECT Name || '|' || Nummer FROM Sets WHERE SetID = " + std::to_string(id) + ";"),
            "Neu, mit Komma|10\n");
  db.DB_Rename_CVSet("Neu", 44);
  EXPECT_EQ(db.Get_Set_Nummer2(0), 44);
  EXPECT_EQ(db.Get_Anz_CVSets(), 3);
}

TEST_F(DbQueries, CvListTextsAndPageRule) {
  Add_Set("S", 10);
  Put_CV(8, 3, 4, 4);       // not indexed: page 0/1 whatever the record holds
  Put_CV(1024, 255);
  Put_CV(105, 1);
  Put_CV(300, 7, 0, 5);
  Put_CV(300, 9, 0, 6);     // another page: another row
  Put_CV(301, 2, 0, 2);
  // Rows come page by page (0/1, 0/2, 0/5, 0/6) and by number within a page. Two spaces stand for
  // each missing digit against four, so 8 gets six spaces and 105 gets two. CV 301 on 0/2 has no
  // Page prefix, while 0/5 and 0/6 do.
  EXPECT_EQ(cv_list(), (std::vector<std::string>{"CV#      8 = 3", "CV#  105 = 1", "CV#1024 = 255",
                                                  "CV#  301 = 2", "Page 0:5 CV#  300 = 7", "Page 0:6 CV#  300 = 9"}));
  Put_CV(8, 4);  // the same row changes
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM CVs WHERE CVNr = 8"), 1);
  EXPECT_EQ(Sqlite(path, "SELECT CVPageHi || '/' || CVPageLo || '=' || CVWert FROM CVs WHERE CVNr = 8;"), "0/1=4\n");

  // Searching by page 0:5 and number 300 fills in value 7 and the row id, and DB_Get_CVWert reads
  // that row back. After the delete the same search fails, and an id without a row reads as a
  // record with CVNr 0.
  CVWert_Rec rec;
  rec.CVPageLo = 5;
  rec.CVNr = 300;
  ASSERT_TRUE(c().DBConn.DB_Find_CVWert(rec));
  EXPECT_EQ(rec.CVWert, 7);
  const CVWert_Rec read = c().DBConn.DB_Get_CVWert(rec.CVID);
  EXPECT_EQ(read.CVNr, 300);
  EXPECT_EQ(read.CVPageLo, 5);
  c().DBConn.DB_Del_CVWert(rec.CVID);
  EXPECT_FALSE(c().DBConn.DB_Find_CVWert(rec));
  EXPECT_EQ(c().DBConn.DB_Get_CVWert(999999).CVNr, 0);
}

TEST_F(DbQueries, SteppingIsASnapshotThatOtherOperationsDoNotDisturb) {
  auto& db = c().DBConn;
  const Long id = Add_Set("S", 10);
  Put_CV(1, 1);
  Put_CV(2, 2);
  Put_CV(3, 3);
  // Opening returns the set's CV count and fixes the rows to step through. The set and CV added
  // meanwhile make Other current (cv_list shows one CV), but the stepping still yields 2 and then
  // 3.
  ASSERT_EQ(db.DB_Open_CVList(id), 3);
  EXPECT_EQ(db.DB_Next_CV().CVNr, 1);
  // The main window goes on working meanwhile.
  Add_Set("Other", 11);
  Put_CV(9, 9);
  EXPECT_EQ(cv_list().size(), 1u);
  const CVWert_Rec second = db.DB_Next_CV();
  EXPECT_EQ(second.CVNr, 2);
  EXPECT_FALSE(second.IsLast);
  const CVWert_Rec third = db.DB_Next_CV();
  EXPECT_EQ(third.CVWert, 3);
  EXPECT_TRUE(third.IsLast);
  // Past the record marked IsLast, Next throws. Once closed, it gives an empty record, and an
  // unknown set id opens 0 CVs.
  EXPECT_THROW(db.DB_Next_CV(), setdesk::DB_Error);
  db.DB_Close_CVList();
  EXPECT_EQ(db.DB_Next_CV().CVNr, 0);
  EXPECT_EQ(db.DB_Open_CVList(99), 0);
}

TEST_F(DbQueries, ScriptsKeepAllSevenParameters) {
  auto& db = c().DBConn;
  const Long id = Add_Set("S", 10);
  // Scripts are addressed by a 1-based index into the project collection. DB_Add_Script gives each
  // one a row id, which DB_Save_Scriptstates needs before it can write the states.
  new_script("Eins", {{30, 1, 2, 3, 4, 7, 8, 9}, {5, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0}});
  new_script("Leer", {});
  db.DB_Add_Script(1);
  db.DB_Add_Script(2);
  EXPECT_GT(Project_Scripts().Item(1).ScriptID, 0);
  db.DB_Save_Scriptstates(1);
  db.DB_Save_Scriptstates(2);

  // Reading the set leaves exactly the two stored scripts in the project, with parameters 5..7 of
  // state 0 (7, 8, 9) and the Info texts intact.
  db.Fill_Scripts_of_Set(id);
  ASSERT_EQ(Project_Scripts().Count(), 2);
  const cls_script& one = Project_Scripts().Item(1);
  EXPECT_EQ(one.Name(), "Eins");
  EXPECT_EQ(one.State_Count(), 3);
  EXPECT_EQ(one.ScriptState(0).Command(), 30);
  for (Long k = 0; k < 7; ++k) EXPECT_EQ(one.ScriptState(0).Parameter(k), (std::array<Long, 7>{1, 2, 3, 4, 7, 8, 9}[k]));
  EXPECT_EQ(one.ScriptState(1).Info(), "state 1");
  EXPECT_EQ(Project_Scripts().Item(2).State_Count(), 0);
  EXPECT_EQ(db.DB_Get_Anz_Scripts(id), 2);

  Project_Scripts().Item(1).set_Name("Umbenannt");
  db.DB_Save_Script_Name(1);
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(ScriptName, ' ') FROM Scripte;"), "Umbenannt Leer\n");

  setdesk::cls_Script_Sets sets;
  // Scripts are grouped per set: one group for the set with its number 10, holding both scripts
  // with their states.
  db.Fill_Scripts_in_ScriptsObj(sets);
  ASSERT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.Item(1).SetID, id);
  EXPECT_EQ(sets.Item(1).Setnummer, 10);
  EXPECT_EQ(sets.Item(1).Item(1).State_Count(), 3);
  EXPECT_EQ(sets.Item(1).Item(1).ScriptState(0).Parameter(6), 9);
  EXPECT_EQ(sets.Item(1).Item(2).State_Count(), 0);

  // Deleting script 1 removes its row and its three states and resets its ScriptID to 0. 'Leer'
  // had no states, so none remain.
  db.DB_Del_Script(1);
  EXPECT_EQ(Project_Scripts().Item(1).ScriptID, 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Scriptstates"), 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Scripte"), 1);
}

TEST_F(DbQueries, OldStatesWithoutTheLastParametersReadAsZero) {
  const Long id = Add_Set("S", 10);
  // A state row that has only Par1 and a script with a NULL name read back as 5, zeros for the
  // other parameters, and empty texts.
  Sqlite(path, "INSERT INTO Scripte (SetID, ScriptName) VALUES (" + std::to_string(id) +
                   ", NULL); INSERT INTO Scriptstates (ScriptID, State, Command, Par1) VALUES (1, 0, 30, 5);");
  c().DBConn.Fill_Scripts_of_Set(id);
  ASSERT_EQ(Project_Scripts().Count(), 1);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "");
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Parameter(0), 5);
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Parameter(1), 0);
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Parameter(4), 0);
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Info(), "");
}

TEST_F(DbQueries, DeletingASetTakesItsScriptsStatesAndCvs) {
  auto& db = c().DBConn;
  // 'Keep' with its one CV shows that deleting 'Gone' removes only its own rows: the set, both
  // CVs, both scripts and all three of their states. It also clears the current set id.
  const Long keep = Add_Set("Keep", 11);
  Put_CV(1, 1);
  const Long id = Add_Set("Gone", 10);
  Put_CV(1, 1);
  Put_CV(2, 2);
  new_script("a", {{5, 1, 0, 0, 0, 0, 0, 0}});
  new_script("b", {{5, 1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0}});
  for (Long n : {1, 2}) {
    db.DB_Add_Script(n);
    db.DB_Save_Scriptstates(n);
  }
  db.DB_Del_CVSet(id);
  EXPECT_EQ(db.AktCVSetID(), 0);
  const std::string of = " WHERE SetID = " + std::to_string(id);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Sets" + of), 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM CVs" + of), 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Scripte" + of), 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Scriptstates"), 0);
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM CVs WHERE SetID = " + std::to_string(keep)), 1);
}

// A script without a row cannot take states; the old states of a read-only file stay.
TEST_F(DbQueries, FailedStateSavesRollBackWithATypedError) {
  auto& db = c().DBConn;
  Add_Set("S", 10);
  new_script("a", {{5, 1, 0, 0, 0, 0, 0, 0}});
  EXPECT_THROW(db.DB_Save_Scriptstates(1), setdesk::DB_Error);  // ScriptID 0
  db.DB_Add_Script(1);
  db.DB_Save_Scriptstates(1);
  db.Connection_Close();

  // The read-only copy still opens, but saving states throws an error whose lines are the message,
  // the file and the cause. The earlier command 5 stays, and a CV write fails as well.
  const std::string copy = tmp() + "ro.mdb";
  std::filesystem::copy_file(path, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
  ASSERT_TRUE(db.Connection_Start(copy));
  db.set_AktCVSetID(1);
  Project_Scripts().Item(1).ScriptState(0).set_Command(7);
  try {
    db.DB_Save_Scriptstates(1);
    ADD_FAILURE() << "no error";
  } catch (const setdesk::DB_Error& e) {
    EXPECT_EQ(std::string(e.what()), OwnText("setdesk_db_scripts_failed", 0) + "\n" + copy + "\n" +
                                         OwnText("setdesk_db_cause_read_only", 0));
  }
  EXPECT_THROW(Put_CV(1, 1), setdesk::DB_Error);
  EXPECT_EQ(Sqlite(copy, "SELECT Command FROM Scriptstates;"), "5\n");
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DbQueries, SetsWithTheirPagesForCopiesAndExport) {
  Add_Set("A", 12);
  Put_CV(1, 3);
  Put_CV(600, 4);
  Put_CV(300, 5, 16, 0);
  Put_CV(290, 6, 0, 2);  // an indexed CV on page 0/2 joins the page of CVs 513..768
  Sqlite(path, "INSERT INTO Sets (Name, ResCV) VALUES ('B', 265);");
  cls_Sets_Coll sets;
  c().DBConn.Fill_Sets_in_SetObj(sets);
  ASSERT_EQ(sets.Count(), 2);
  const auto& a = **sets.begin();
  EXPECT_EQ(a.Nummer, 12);
  std::vector<std::pair<Long, std::vector<Integer>>> pages;
  for (const auto& p : a) {
    std::vector<Integer> cvs;
    for (const auto& cv : *p) cvs.push_back(cv->CV_Number);
    pages.emplace_back(p->PageNr, cvs);
  }
  // Plain CVs go to page (CV-1)/256, so CV 1 lands on 0 and CV 600 on 599/256 = 2. Indexed CVs go
  // to PageHi*256+PageLo, so 0/2 gives 2 and 16/0 gives 4096. Within a page, CVs follow the order
  // in which they were stored.
  EXPECT_EQ(pages, (std::vector<std::pair<Long, std::vector<Integer>>>{{0, {1}}, {2, {600, 290}}, {4096, {300}}}));
  // The set without a number takes the counter after 12.
  EXPECT_EQ((*std::next(sets.begin()))->Nummer, 13);
  EXPECT_EQ((*std::next(sets.begin()))->ResCV, 265);
}

}  // namespace
