// The main window's small tool windows, driven offscreen through the main window's menus: the cab
// display viewer, the loco-set list and the partner-locomotive CV checker.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/project/mod_gui.h"
#include "common/project/windows/frm_show_gui.h"
#include "cvdesk/shell/ferro_checks.h"
#include "cvdesk/shell/windows/frm_Loks.h"
#include "cvdesk/shell/windows/frm_ferro_cvs.h"
#include "cvdesk/shell/windows/tool_windows.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

// Fixture for the tool windows: both optional tools are switched on before the main window loads,
// and each test opens its window through the real menu action.
class ToolWindows : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The flags are set before load(), so the main window is loaded with both tools already
    // enabled.
    c().ShowKorvaGUI = c().ShowFerroChecker = true;
    load();
    Attach_Tool_Windows(*w);  // the fixture's counters replaced them
  }
  cls_project& P() { return Akt_Project(); }
  // After the action fires, the event loop is settled so that the window it opens is shown before
  // the test inspects it.
  void trigger(const char* name) {
    action(name)->trigger();
    settle();
  }
};

// ---- cab display viewer ----

// A Kgf file with one type of the given ID and one chunk of these data words.
std::string tool_kgf(Byte type_id, const std::vector<Byte>& words) {
  // Builds a 10-byte header with byte 0 set to 10 and byte 2 set to the type ID. Callers pass a
  // nonzero multiple of four words. The byte after the header packs the word count: 8 words give
  // ((2 - 1) << 4) | 0x0F = 0x1F, and 4 words give 0x0F.
  std::string f(10, '\0');
  f[0] = 10;
  f[2] = static_cast<char>(type_id);
  f += static_cast<char>(((words.size() / 4 - 1) << 4) | 0x0F);
  f += '\0';
  f += '\x05';  // chunk ID
  f += '\xC3';  // check byte
  f.append(words.begin(), words.end());
  return f;
}

TEST_F(ToolWindows, ViewerShowsImportsAndDeletesTypes) {
  trigger("mnu_show_gui");
  frm_show_gui* v = c().Frm_Show_Gui.get();
  ASSERT_TRUE(v && v->isVisible());
  EXPECT_EQ(v->lst_gui->count(), 0);
  EXPECT_EQ(v->lab_crc->text(), "CRC");

  const std::string a = tmp() + "a.Kgf";
  testenv::write_file(a, tool_kgf(7, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}));
  const std::string b = tmp() + "b.Kgf";
  testenv::write_file(b, tool_kgf(9, {1, 2, 3, 4}));
  // File a is imported twice. The second import of type 7 replaces the first rather than adding a
  // third entry, so the list stays at two and 7 moves behind 9.
  for (const auto& path : {a, b, a}) {
    dialogs().answer_open(path);
    v->cmd_add_gui->click();
  }
  // The re-imported type 7 went to the end and is selected, with its chunk and data.
  ASSERT_EQ(v->lst_gui->count(), 2);
  EXPECT_EQ(v->lst_gui->item(0)->text(), "9");
  EXPECT_EQ(v->lst_gui->item(1)->text(), "7");
  EXPECT_EQ(v->lst_gui->currentRow(), 1);
  EXPECT_EQ(v->lst_chunk->item(0)->text(), "5");
  ASSERT_EQ(v->lst_data->count(), 2);
  EXPECT_EQ(v->lst_data->item(0)->text(), "2 34 56 78");
  EXPECT_EQ(v->lst_data->item(1)->text(), "A BC DE F0");
  // The check byte shown here is the 0xC3 that tool_kgf writes after the chunk ID.
  EXPECT_EQ(v->lab_crc->text(), "CRC = C3");

  // Unreadable file: reported, nothing changes; cancel: nothing at all.
  dialogs().answer_open(tmp() + "missing.Kgf");
  // The missing file raises a message, which is answered with OK. The record is checked to begin
  // with text 383. The cancelled open dialog then raises nothing, and GUI_Count confirms that
  // neither attempt added a type.
  dialogs().answer_message(ui::MsgResult::OK);
  v->cmd_add_gui->click();
  EXPECT_EQ(dialogs().records().back().text.rfind(Txt(383), 0), 0u);
  dialogs().answer_open(std::nullopt);
  v->cmd_add_gui->click();
  EXPECT_EQ(GUI_Count(), 2);

  v->lst_gui_KeyDown(Qt::Key_Delete);  // the first type goes, the other is selected
  EXPECT_EQ(v->lst_gui->count(), 1);
  v->lst_gui_KeyDown(Qt::Key_Delete);
  EXPECT_EQ(v->lst_gui->count(), 0);
  EXPECT_EQ(v->lst_data->count(), 1);  // what was shown stays
}

// ---- loco-set list ----

class LoksWindow : public ToolWindows {
 protected:
  // Get_Obj creates sets 1, 2 and 101 in an empty collection. Set 1 is made current and the set
  // menu is rebuilt before the window opens. The main window's frm_Loks_open flag records that the
  // window is open.
  void SetUp() override {
    ToolWindows::SetUp();
    auto& sets = P().Loksets;
    sets.Clear();
    for (Integer n : {1, 2, 101}) sets.Get_Obj(n);
    c().AktLokset = sets.Get_Obj(1);
    Update_Lokset_Menu();
    trigger("mnu_Lok_uebersicht");
    f = c().Frm_Loks.get();
    ASSERT_TRUE(f && f->isVisible());
    ASSERT_TRUE(w->frm_Loks_open);
  }
  // Returns one column's texts, top row first.
  std::vector<std::string> column(int col) const {
    std::vector<std::string> out;
    for (int r = 0; r < f->lvw_loks->topLevelItemCount(); ++r)
      out.push_back(f->lvw_loks->topLevelItem(r)->text(col).toStdString());
    return out;
  }
  frm_Loks* f = nullptr;
};

// Sets 1 and 2 are taken, so the steam button adds set 3. The rows stay in number order, which
// places 3 before 101. Get_Selected_Index counts from 1, so it returns 3 for the third row. The
// third add button gives a set whose kind column shows "-".
TEST_F(LoksWindow, AddingASteamSetMakesItCurrent) {
  EXPECT_EQ(column(2), (std::vector<std::string>{"Dampfset 1", "Dampfset 2", "Dieselset 101"}));
  c().Project_Modified = false;
  f->cmd_add_lokset[0]->click();
  EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "101"}));
  EXPECT_EQ(P().Loksets.Item("3")->Soundablauf, 1);
  EXPECT_EQ(c().AktLokset->Setnummer, 3);
  EXPECT_EQ(f->Get_Selected_Index(), 3);
  EXPECT_TRUE(c().Project_Modified);
  f->cmd_add_lokset[2]->click();
  EXPECT_EQ(column(2).back(), "-");
}

// Answering No keeps all three sets, and the question names set 2, the row selected.
TEST_F(LoksWindow, DeleteAsksAndKeepsTheLastSet) {
  f->Get_Selected_Index();
  f->lvw_loks->setCurrentItem(f->lvw_loks->topLevelItem(1));
  dialogs().answer_message(ui::MsgResult::No);
  f->lvw_loks_KeyDown(Qt::Key_Delete);
  EXPECT_EQ(P().Loksets.Count(), 3);
  EXPECT_EQ(dialogs().records().back().text, "Lokset 2 löschen?");
  dialogs().answer_message(ui::MsgResult::Yes);
  f->lvw_loks_KeyDown(Qt::Key_Delete);
  EXPECT_EQ(column(0), (std::vector<std::string>{"1", "101"}));
  EXPECT_EQ(f->Get_Selected_Index(), 2);  // the row index stays
  dialogs().answer_message(ui::MsgResult::Yes);
  f->lvw_loks_KeyDown(Qt::Key_Delete);
  EXPECT_EQ(column(0), std::vector<std::string>{"1"});
  const auto asked = dialogs().records().size();
  f->lvw_loks_KeyDown(Qt::Key_Delete);  // one set left: no question
  EXPECT_EQ(dialogs().records().size(), asked);
  EXPECT_EQ(P().Loksets.Count(), 1);
}

// The cases run in order, and each accepted change feeds the later ones: set 1 becomes 7, 101
// becomes 120, and 201 becomes 233 and then 10 under Flashtyp 4. The field taken holds the result
// expected from Try_Change_Setnummer. A true result means the number was changed, which is why
// sets 7 and 10 exist afterwards.
TEST_F(LoksWindow, SetNumbersFollowTheKindRules) {
  auto& sets = P().Loksets;
  sets.Get_Obj(201)->Settyp = 2;
  const struct {
    Integer from;
    const char* to;
    Long flashtyp;
    bool taken;
  } cases[] = {{1, "40", 3, false},  {1, "101", 3, false}, {1, "2", 3, false},  {1, "7", 3, true},
               {101, "5", 3, false}, {101, "120", 3, true}, {201, "20", 3, false}, {201, "0", 3, false},
               {201, "256", 3, false}, {201, "abc", 3, false}, {201, "-5", 3, false}, {201, "233", 3, true},
               {233, "9", 4, false}, {233, "10", 4, true}};
  for (const auto& k : cases) {
    P().CDecoder.set_Flashtyp(k.flashtyp);
    EXPECT_EQ(f->Try_Change_Setnummer(k.from, k.to), k.taken) << k.from << " -> " << k.to;
  }
  EXPECT_TRUE(sets.Exists_Lokset(7));
  EXPECT_TRUE(sets.Exists_Lokset(10));
  // Edited in place: the list follows in number order.
  f->RedrawSets();
  // After the cases the rows read 2, 7, 10 and 120. Editing row 0 renumbers set 2 to 31, and the
  // list re-sorts to 7, 10, 31 and 120.
  f->objLabelEdit_TextChanged(0, 1, "7", "31");
  EXPECT_EQ(column(0), (std::vector<std::string>{"7", "10", "31", "120"}));
}

TEST_F(LoksWindow, RenamingARowUpdatesModelMenuAndMark) {
  c().Project_Modified = false;
  // Row 1 is set 2. The new name reaches the set, the list's name column and the second set-menu
  // entry, and it marks the project modified.
  f->objLabelEdit_TextChanged(1, 2, "", "Lok B");
  EXPECT_EQ(P().Loksets.Item("2")->Name(), "Lok B");
  EXPECT_EQ(column(1)[1], "Lok B");
  EXPECT_EQ(c().mnu_Loks[1].Caption, "Lok B");
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(LoksWindow, BecomingActiveAgainLeavesTheFocusWhereItWas) {
  // qWaitForWindowActive returns false if the window never becomes active. Each call is asserted
  // so that a failed activation stops the test instead of skewing the focus check.
  const auto activate = [](QWidget& win) {
    win.show();
    win.activateWindow();
    return QTest::qWaitForWindowActive(&win);
  };
  ASSERT_TRUE(activate(*f));
  f->cmd_add_lokset[0]->setFocus();
  ASSERT_EQ(f->focusWidget(), f->cmd_add_lokset[0]);
  QWidget other;
  ASSERT_TRUE(activate(other));
  ASSERT_TRUE(activate(*f));
  EXPECT_EQ(f->focusWidget(), f->cmd_add_lokset[0]);
}

TEST_F(LoksWindow, FollowsTheMenuAndClearsTheFlagOnClose) {
  // Menu entry 2 is the third set, 101. The window's selection follows the menu, and a click on
  // row 0 makes set 1 current again.
  w->mnu_Loks_Click(2);
  EXPECT_EQ(c().AktLokset->Setnummer, 101);
  EXPECT_EQ(f->Get_Selected_Setnummer(), 101);
  f->lvw_loks->setCurrentItem(f->lvw_loks->topLevelItem(0));
  f->lvw_loks_Click(1);
  EXPECT_EQ(c().AktLokset->Setnummer, 1);
  f->close();
  EXPECT_FALSE(w->frm_Loks_open);
}

// ---- partner-locomotive checker ----

// CV values that meet every check.
std::map<Long, Byte> tool_standard_cvs() {
  return {{1, 3},    {12, 53}, {28, 3},   {29, 14},   {13, 1},   {14, 195}, {9, 95},
          {56, 33},  {61, 97}, {106, 1},  {112, 64},  {124, 35}, {136, 50}, {144, 128},
          {158, 68}, {105, 151}, {254, 7}, {255, 1}};
}

// The CV number is the tag modulo 65536. For example, tag 3 * 65536 + 29 belongs to CV 29.
std::vector<Long> tool_cvs_of(const std::vector<ferro::Line>& lines) {
  std::vector<Long> out;
  for (const auto& l : lines) out.push_back(l.tag % 65536);
  return out;
}

TEST(FerroChecks, LinesHeadsAndTags) {
  auto cvs = tool_standard_cvs();
  const auto read = [&cvs](Long n) { return cvs[n]; };
  // With every value in range, type 2 still lists lines for 105, 254 and 255. Once those three are
  // passed as already checked, only the closing line remains.
  EXPECT_EQ(tool_cvs_of(ferro::Check_CVs(read, 2, {})), (std::vector<Long>{105, 254, 255}));
  EXPECT_EQ(ferro::Check_CVs(read, 2, {"105", "254", "255"})[0].text, ferro::kAllChecked);

  cvs[29] = 10;
  cvs[12] = 0;
  cvs[136] = 49;
  cvs[1] = 0;
  // Under type 1, CV 29 = 10 gives two lines, and the changed CV 12 gives none. The last line of
  // this test shows that type 2 reports CV 12.
  const auto lines = ferro::Check_CVs(read, 1, {});
  EXPECT_EQ(tool_cvs_of(lines), (std::vector<Long>{1, 29, 29, 105, 136, 254, 255}));
  EXPECT_EQ(lines[0].text, "CV1 = 0      Adresse sollte 3 sein");
  EXPECT_EQ(lines[1].tag, 3 * 65536 + 29);
  EXPECT_EQ(lines[2].tag, 29);
  EXPECT_EQ(lines[3].text.rfind("CV105 = 151Ferro-ID checken", 0), 0u);
  EXPECT_EQ(lines[4].tag, 9 * 65536 + 136);
  EXPECT_EQ(tool_cvs_of(ferro::Check_CVs(read, 2, {})).at(1), 12);

  std::set<std::string> dismissed;
  // The part of the tag above 65536 selects the fix. Part 3 on CV 29 yields key "29B2" with entry
  // "SB". Part 9 on CV 136 yields plain "136" and adds it to dismissed. Key "12" has no entry.
  EXPECT_EQ(ferro::Fix_Key(3 * 65536 + 29, dismissed), "29B2");
  EXPECT_EQ(ferro::Fix_Entry("29B2"), "SB");
  EXPECT_EQ(ferro::Fix_Key(9 * 65536 + 136, dismissed), "136");
  EXPECT_EQ(dismissed, (std::set<std::string>{"136"}));
  EXPECT_EQ(ferro::Fix_Entry("12"), "");
}

class FerroWindow : public ToolWindows {
 protected:
  void SetUp() override {
    ToolWindows::SetUp();
    // The standard values are written before the checker opens, so it starts with the three lines
    // for CV 105, 254 and 255.
    for (const auto& [cv, value] : tool_standard_cvs()) P().set_CV(cv, value);
    trigger("mnu_ferro_cv_checker");
    f = c().Frm_Ferro_CVs.get();
    ASSERT_TRUE(f && f->isVisible());
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < f->List1->count(); ++i) out.push_back(f->List1->item(i)->text().toStdString());
    return out;
  }
  // Returns the first row whose text starts with head, or -1.
  int row_of(const std::string& head) const {
    for (int i = 0; i < f->List1->count(); ++i)
      if (f->List1->item(i)->text().toStdString().rfind(head, 0) == 0) return i;
    return -1;
  }
  frm_ferro_cvs* f = nullptr;
};

TEST_F(FerroWindow, ConfirmedHintsLeaveTheClosingLine) {
  EXPECT_GE(f->x(), w->frameGeometry().right());
  ASSERT_EQ(texts().size(), 3u);
  // Each confirmed line leaves the list, so row 0 is the next CV each time: 120 goes to CV 105, 7
  // to CV 254 and 11 to CV 255.
  for (const char* value : {"120", "7", "11"}) {
    testenv::ModalDriver modal;
    modal.then([value](QWidget* d) {
      d->findChild<QLineEdit*>("txt_Eingabe")->setText(value);
      testenv::ModalDriver::press(d, "cmd_ok");
    });
    f->List1_DblClick(0);
  }
  EXPECT_EQ(texts(), std::vector<std::string>{ferro::kAllChecked});
  EXPECT_EQ(P().CV(105), 120);
  EXPECT_EQ(P().CV(255), 11);
  f->List1_DblClick(0);  // the closing line has no fix
}

TEST_F(FerroWindow, ACancelledValueWritesNothing) {
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) { testenv::ModalDriver::dismiss(d); });
  c().Project_Modified = false;
  // Dismissing the value dialog leaves CV 254 at 7 and the project unmodified.
  f->List1_DblClick(row_of("CV254"));
  EXPECT_EQ(P().CV(254), 7);
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(FerroWindow, FixingBit2ClearsBothLinesOfCv29) {
  P().set_CV(29, 10);
  P().set_CV(136, 49);
  // The CVs were set directly, so the check is run again through the main window's hook.
  w->hooks.Check_CVs();
  EXPECT_NE(row_of("CV29 = 10  Bit2"), -1);
  EXPECT_NE(row_of("CV29 = 10  Sollte Wert 14"), -1);
  const auto redraws = count("Redraw_CVs");
  // A single Bit2 fix writes 14 to CV 29, removes both CV 29 lines and causes one CV redraw.
  f->List1_DblClick(row_of("CV29 = 10  Bit2"));
  EXPECT_EQ(P().CV(29), 14);
  EXPECT_EQ(row_of("CV29"), -1);
  EXPECT_EQ(count("Redraw_CVs"), redraws + 1);
  f->List1_DblClick(row_of("CV136"));
  EXPECT_EQ(P().CV(136), 128);
  EXPECT_EQ(row_of("CV136"), -1);
}

}  // namespace
