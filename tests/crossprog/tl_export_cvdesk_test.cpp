// setdesk's TL export, made by setdesk from its database, opened in cvdesk from the file menu as
// the user does: the file opens without an error box; plain CV sets below 10 are left out (and
// named once), a set numbered 10 or more becomes the loco set of its number with its CVs, and so
// does a set with the reset CV 265; the scripts of a set do not keep the file from opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include <sstream>
#include <string>
#include <vector>

#include "common/cv/cls_Loksets.h"
#include "common/cv/cls_Lokset.h"
#include "common/platform/sql_db.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "setdesk/db/clsDBConn.h"
#include "setdesk/export/cls_tl_project.h"
#include "setdesk/scripts/setdesk_script_host.h"
#include "setdesk/setdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "tests/support/test_env.h"

namespace {

struct TlSet {
  std::string name;
  Integer number;
  Integer res_cv;
  std::vector<std::pair<Integer, Integer>> cvs;
};

struct TlCase {
  const char* what;
  std::vector<TlSet> sets;
  bool scripts;                                            // each set gets a script of one state
  std::vector<std::pair<Integer, std::vector<std::pair<Integer, Integer>>>> loco_sets;  // expected
};

class TlExportInCvdesk : public testenv::ContextTest {
 protected:
  void TearDown() override {
    cvdesk_window.reset();
    ContextTest::TearDown();
  }
  // cvdesk's main window, loaded as the program loads it.
  void start_cvdesk() {
    install<CvdeskContext>();
    cvdesk_window = std::make_unique<::Frm_Main>();
    cvdesk_window->Form_Load({});
    cvdesk_window->show();
  }
  std::unique_ptr<::Frm_Main> cvdesk_window;
  int exports_ = 0;

  // Writes the sets into a new setdesk database and exports it with "(oem)"; the file's path.
  std::string export_from_setdesk(const TlCase& tc) {
    SetdeskContext& sd = install<SetdeskContext>();
    sd.Script_Host = std::make_shared<setdesk::Setdesk_Script_Host>();
    ++exports_;
    const std::string db = tmp() + "sets" + std::to_string(exports_) + ".mdb";
    EXPECT_TRUE(setdesk::Make_Template_Database(db));
    EXPECT_TRUE(sd.DBConn.Connection_Start(db)) << sd.DBConn.Last_Error();
    for (const TlSet& s : tc.sets) {
      Integer number = s.number;
      sd.DBConn.DB_Add_CVSet(s.name, number, s.res_cv);
      const long long id = sd.DBConn.Database()->last_insert_id();
      sd.DBConn.set_AktCVSetID(static_cast<Long>(id));
      for (auto [cv, value] : s.cvs) {
        setdesk::CVWert_Rec rec;
        rec.CVNr = cv;
        rec.CVWert = value;
        sd.DBConn.DB_Save_CVWert(rec);
      }
      if (tc.scripts) {
        sd.DBConn.Database()->exec("INSERT INTO Scripte (SetID, ScriptName) VALUES (?, 'Pfiff')", {id});
        sd.DBConn.Database()->exec(
            "INSERT INTO Scriptstates (ScriptID, State, Command, Par1) VALUES (last_insert_rowid(), 0, 30, 5)");
      }
    }
    const std::string file = tmp() + "sets" + std::to_string(exports_) + ".ksq";
    EXPECT_TRUE(setdesk::Export_TL_Project(0, file));
    sd.DBConn.Connection_Close();
    return file;
  }
};

TEST_F(TlExportInCvdesk, OpensWithTheLocoSetsOfItsSets) {
  const TlCase cases[] = {
      // Without a loco set in the file, the project works on the empty project's, which holds no
      // values (-1).
      {"a plain set below 10 alone", {{"Testlok", 5, 8, {{3, 12}, {4, 9}}}}, false, {{201, {{3, -1}, {4, -1}}}}},
      {"a plain set below 10 alone, with scripts",
       {{"Testlok", 5, 8, {{3, 12}, {4, 9}}}},
       true,
       {{201, {{3, -1}, {4, -1}}}}},
      {"set 10 beside set 5",
       {{"Testlok", 5, 8, {{3, 12}, {4, 9}}}, {"Zehn", 10, 8, {{3, 7}, {5, 1}}}},
       false,
       {{10, {{3, 7}, {5, 1}}}}},
      {"set 5 after set 10, with scripts",
       {{"Zehn", 10, 8, {{3, 7}}}, {"Testlok", 5, 8, {{3, 12}}}},
       true,
       {{10, {{3, 7}}}}},
      {"a loco set by its reset CV", {{"Lok", 3, 265, {{3, 20}, {6, 4}}}}, true, {{3, {{3, 20}, {6, 4}}}}},
  };
  for (const TlCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    const std::string file = export_from_setdesk(tc);

    start_cvdesk();
    dialogs().clear();
    dialogs().answer_open(file);
    // The warnings at opening (this kind of file cannot be saved again) are answered.
    for (int i = 0; i < 3; ++i) dialogs().answer_message(ui::MsgResult::OK);
    cvdesk_window->findChild<QAction*>("mnu_open")->trigger();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    std::size_t opens = 0;
    for (const auto& r : dialogs().records()) {
      if (r.kind == ui::ScriptedDialogs::Kind::OpenFile) ++opens;
      EXPECT_NE(r.icon, ui::MsgIcon::Critical) << r.text;
    }
    EXPECT_EQ(opens, 1u);
    ASSERT_TRUE(cvdesk::Ksq_File().Project_loaded);
    EXPECT_EQ(cvdesk::Ksq_File().Active_Filename, file);
    const cls_Loksets& sets = Akt_Project().Loksets;
    ASSERT_EQ(sets.Count(), static_cast<Long>(tc.loco_sets.size()));
    for (const auto& [number, cvs] : tc.loco_sets) {
      ASSERT_TRUE(sets.Exists_Lokset(number)) << number;
      const auto set = sets.Item(std::to_string(number));
      for (auto [cv, value] : cvs) EXPECT_EQ(set->CVWert(cv), value) << "loco set " << number << ", CV " << cv;
    }
    cvdesk_window.reset();
    dialogs().clear();
  }
}

// Opening names, once and in the user's language, the sets it leaves out; a batch run writes that
// to standard error instead.
TEST_F(TlExportInCvdesk, OpeningNamesTheSetsItDoesNotTake) {
  const TlCase tc{"sets 5, 9 and 12",
                  {{"Testlok", 5, 8, {{3, 12}}}, {"Neun", 9, 8, {{3, 9}}}, {"Zwoelf", 12, 8, {{3, 7}}}},
                  false,
                  {}};
  const std::string file = export_from_setdesk(tc);
  const auto note = [](int lang) {
    std::string text = OwnText("tl_sets_not_taken", lang);
    return text.replace(text.find("%1"), 2, "5, 9");
  };
  for (Integer lang = 0; lang < 3; ++lang) {
    SCOPED_TRACE(lang);
    start_cvdesk();
    cvdesk::ctx().Sprache = lang;
    dialogs().clear();
    dialogs().answer_open(file);
    for (int i = 0; i < 3; ++i) dialogs().answer_message(ui::MsgResult::OK);
    cvdesk_window->findChild<QAction*>("mnu_open")->trigger();
    int named = 0;
    for (const auto& r : dialogs().records()) named += r.text == note(lang) ? 1 : 0;
    EXPECT_EQ(named, 1);
    const cls_Loksets& sets = Akt_Project().Loksets;
    EXPECT_EQ(sets.Count(), 1);
    ASSERT_TRUE(sets.Exists_Lokset(12));
    EXPECT_EQ(sets.Item("12")->Name(), "Dampflok 12");
    cvdesk_window.reset();
  }

  install<CvdeskContext>();
  dialogs().clear();
  cvdesk_window = std::make_unique<::Frm_Main>();
  cvdesk_window->Form_Load({"/G", file, testenv::fixtures() + "cvdesk/cab_display.kgf"});
  ASSERT_TRUE(cvdesk_window->Batch_Mode());
  std::ostringstream err;
  cvdesk_window->End_Batch_Run(err);
  EXPECT_NE(err.str().find(note(cvdesk::ctx().Sprache) + "\n"), std::string::npos) << err.str();
  for (const auto& r : dialogs().records()) EXPECT_NE(r.text, note(cvdesk::ctx().Sprache));
}

}  // namespace
