// Databases beyond 16-bit counts through the main window's menus: 32,768 sets, 32,768 CVs on one
// page, 32,768 pages. The TL export of either kind writes every CV (read back from the file) or
// refuses with the cause; the set copy and the text export hold every CV of the set. A set the
// program cannot read is named in a box, and the clipboard stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>

#include "common/platform/safe_file.h"
#include "common/platform/sql_db.h"
#include "common/project/cls_msgpack_coll.h"
#include "common/ui/text_table.h"
#include "setdesk/export/cls_tl_project.h"
#include "tests/setdesk/windows/main_window_fixture.h"

namespace {

QString ls_clip() { return QApplication::clipboard()->text(); }

// What the CV-set block of an exported file holds.
struct Ls_Read_Back {
  Long sets = 0;
  Long pages = 0;  // of all sets
  Long cvs = 0;    // of all sets
};

Long ls_address_of(const cls_msgpack_coll& map, Long ident) {
  for (const auto& key : map)
    if (key->Value == ident && key->MapValue) return key->MapValue->Value;
  ADD_FAILURE() << "no entry " << ident;
  return 0;
}

Ls_Read_Back ls_read_back(const std::string& file) {
  const auto bytes = safe_file::read_bytes(file);
  if (!bytes || bytes->size() < 128) {
    ADD_FAILURE() << "no file " << file;
    return {};
  }
  const std::vector<std::uint8_t> image(bytes->begin() + 128, bytes->end());
  Long contents = 0;
  if ((*bytes)[0] == 'T') contents = ls_address_of(*Parse_MsgPack(image, 0), 0x6D61696E);  // "main"
  const Long dcc = ls_address_of(*Parse_MsgPack(image, contents), 0x00646363);        // "dcc"
  Ls_Read_Back r;
  const auto block = Parse_MsgPack(image, dcc);
  r.sets = block->Count();
  for (const auto& set : *block)
    for (const auto& page : *set->MapValue) {
      ++r.pages;
      r.cvs += static_cast<Long>(page->MapValue->GetByteArr().size()) / 2;
    }
  return r;
}

class LargeSets : public sdtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    c().Export_TL_Project = [](Integer mode, const std::string& file) { setdesk::Export_TL_Project(mode, file); };
  }
  // Runs the statements in one transaction on the open database, then shows its sets anew.
  void fill(const std::string& sql) {
    sqldb::Database& d = *c().DBConn.Database();
    d.begin();
    for (std::size_t at = 0; at < sql.size();) {
      const std::size_t end = sql.find(';', at);
      d.exec(sql.substr(at, end - at));
      at = end == std::string::npos ? sql.size() : end + 1;
    }
    d.commit();
    w().Fill_Sets();
  }
};

// Each case makes one set "Lok" numbered 10 whose CVs are listed last.
TEST_F(LargeSets, ExportCopyAndTextExportHoldEveryCv) {
  const std::string k32768 = "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM k WHERE i<32767) ";
  struct Case {
    const char* what;
    std::string sql;
    Ls_Read_Back exported;    // all zero: the export refuses
    std::string refusal;   // the cause the export names
    int copied_cvs;
    const char* copy_end;  // the last CV of the copy and of the text export
    const char* text_end;
  };
  const Case cases[] = {
      {"32768 sets", k32768 + "INSERT INTO Sets (Name, Nummer, ResCV) SELECT 'x', 12, 8 FROM k; "
                     "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Lok', 10, 8); "
                     "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) SELECT SetID, 0, 1, 29, 6 FROM Sets",
       {32769, 32769, 32769}, "", 1, "CVNr,29\r\nCVWert,6\r\nObj,CV\r\n", "\r\nCV 29 = 6\r\n"},
      {"32768 CVs on one page", "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Lok', 10, 8); " + k32768 +
                                    "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) "
                                    "SELECT (SELECT max(SetID) FROM Sets), 0, 1, i % 256 + 1, i % 256 FROM k",
       {}, OwnText("setdesk_tl_too_many", 0) + "\nSet 10 - Lok, Page 0:0, 32768 CVs", 32768,
       "CVNr,256\r\nCVWert,255\r\nObj,CV\r\n", "\r\nCV 256 = 255\r\n"},
      {"32768 pages", "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Lok', 10, 8); " + k32768 +
                          "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) "
                          "SELECT (SELECT max(SetID) FROM Sets), i / 256, i % 256, 257 + i % 256, 1 FROM k",
       {1, 32768, 32768}, "", 32768, "CVPageHi,127\r\nCVPageLo,255\r\nCVNr,512\r\nCVWert,1\r\nObj,CV\r\n",
       "\r\nCV-Page: CV31 = 127, CV32 = 255\r\nCV 512 = 1\r\n"},
  };
  auto& m = start();
  const std::string db = c().DBConn.File_Name();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fill("DELETE FROM CVs; DELETE FROM Sets; " + k.sql);
    for (QAction* menu : {m.mnu_export_oem, m.mnu_export_user}) {
      const std::string file = tmp() + (menu == m.mnu_export_oem ? "oem.ksq" : "user.ksq");
      std::filesystem::remove(file);
      dialogs().answer_save(file);
      const std::size_t boxes = dialogs().records().size() + 1;  // the save dialog
      if (k.refusal.empty()) {
        menu->trigger();
        EXPECT_EQ(dialogs().records().size(), boxes);  // no message
        const Ls_Read_Back r = ls_read_back(file);
        EXPECT_EQ(r.sets, k.exported.sets);
        EXPECT_EQ(r.pages, k.exported.pages);
        EXPECT_EQ(r.cvs, k.exported.cvs);
      } else {
        dialogs().answer_message(ui::MsgResult::OK);
        menu->trigger();
        EXPECT_EQ(dialogs().records().back().text,
                  OwnText("setdesk_tl_not_exported", 0) + "\n" + file + "\n" + k.refusal);
        EXPECT_FALSE(is_file(file));
      }
    }

    m.lst_sets->setCurrentRow(m.lst_sets->count() - 1);
    ASSERT_EQ(m.lst_sets->currentItem()->text(), "10 - Lok");
    m.mnu_cvset_copy->trigger();
    EXPECT_TRUE(ls_clip().startsWith("SetName,Lok\r\nSetNr,10\r\nObj,Set\r\n"));
    EXPECT_EQ(ls_clip().count("Obj,CV\r\n"), k.copied_cvs);
    EXPECT_TRUE(ls_clip().endsWith(k.copy_end)) << ls_clip().right(80).toStdString();
    m.mnu_cvset_export_txt->trigger();
    EXPECT_TRUE(ls_clip().startsWith("Set-Name: Lok\r\nSet-Nummer: 10\r\n"));
    EXPECT_EQ(ls_clip().count("\nCV "), k.copied_cvs);  // "CV n = v" lines; page lines read "CV-Page"
    EXPECT_TRUE(ls_clip().endsWith(k.text_end)) << ls_clip().right(80).toStdString();
  }
}

// A set whose CV value the program cannot hold: the copy and the text export name the set and the
// cause, and the clipboard keeps what it held. Another set copies as before.
TEST_F(LargeSets, ASetThatCannotBeReadLeavesTheClipboard) {
  auto& m = start();
  fill("INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Gut', 10, 8), ('Lok', 11, 8); "
       "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) SELECT SetID, 0, 1, 3, 5 FROM Sets; "
       "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) SELECT max(SetID), 0, 1, 4, 256 FROM Sets");
  m.lst_sets->setCurrentRow(1);
  for (QAction* menu : {m.mnu_cvset_copy, m.mnu_cvset_export_txt}) {
    SCOPED_TRACE(menu->objectName().toStdString());
    QApplication::clipboard()->setText("vorher");
    dialogs().answer_message(ui::MsgResult::OK);
    menu->trigger();
    ASSERT_EQ(dialogs().pending(), 0u);  // the box came
    EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_set_not_copied", 0) + "\nSet 11 - Lok\n" +
                                                   OwnText("setdesk_cv_value_not_byte", 0) + "\nSet 11 - Lok, CV 4 = 256");
    EXPECT_EQ(ls_clip(), "vorher");
  }
  m.lst_sets->setCurrentRow(0);
  m.mnu_cvset_copy->trigger();
  EXPECT_EQ(ls_clip(), "SetName,Gut\r\nSetNr,10\r\nObj,Set\r\nCVPageHi,0\r\nCVPageLo,0\r\nCVNr,3\r\nCVWert,5\r\nObj,CV\r\n");
}

}  // namespace
