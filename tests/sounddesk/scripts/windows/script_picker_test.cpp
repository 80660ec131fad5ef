// sounddesk's script picker, script menu and script editor, driven offscreen through the main
// window's menus: adding and opening scripts, the switch check boxes, the ten volume steps, the
// two info arrangements and the write-back in project-file form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/script/windows/frm_script.h"
#include "common/ui/text_table.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using sounddesk::frm_Script_Auswahl;

// Parameters are stored from index 0 in the order listed, and any parameter not listed keeps the
// value a fresh cls_Scriptstate holds.
cls_Scriptstate picker_state(Long command, std::initializer_list<Long> params = {}, std::string info = {}) {
  cls_Scriptstate s;
  s.set_Command(command);
  Long k = 0;
  for (Long v : params) s.set_Parameter(k++, v);
  s.set_Info(std::move(info));
  return s;
}

// Each test starts with the main window loaded, a CV table and one sample, number 4 named
// "Pfiff.wav". Any sample list the editor offers therefore has that sample as its first entry.
class SdScriptPicker : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // A dialog the test has not answered in advance with answer_message fails the test, so every
    // expected message is queued before the action that raises it.
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
    main = std::make_unique<sounddesk::Frm_Main>();
    sdtest::Load_Main(*main);
    // The start-up cleared the project: the CV table, a loco set and a sample.
    load_table(false);
    set(1);
    make_current(1);
    // Sample 4 is the only one with ART set, and Max_Sample_Nr stops at it, so lists of samples
    // hold just this one.
    c().Samples[4].ART = 1;
    c().Samples[4].NAME = "Pfiff.wav";
    c().Max_Sample_Nr = 4;
    // Clearing the flag lets each test see its own picker or editor action set Project_Modified
    // and put the star in the title.
    Set_Modified(false);
  }
  void TearDown() override {
    // The editor is closed while the main window still exists; the call is skipped when no
    // Close_Script_Editor callback is set.
    if (c().Script_Open && c().Close_Script_Editor) c().Close_Script_Editor();
    main.reset();
    // Lets the deferred deletions of the closed windows run before the base fixture tears down.
    QApplication::processEvents();
    SounddeskTest::TearDown();
  }
  // Adds a script to the project and fills its states from index 0. The count is set first so that
  // each index passed to set_ScriptState exists.
  cls_script& add(const std::string& name, std::initializer_list<cls_Scriptstate> states = {}) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name(name);
    s.set_State_Count(static_cast<Long>(states.size()));
    Long i = 0;
    for (const auto& st : states) s.set_ScriptState(i++, st);
    return s;
  }
  // Triggers a main-window action by its object name, as a menu click would; a failed assertion
  // only leaves this helper.
  void menu(const char* name) {
    auto* a = main->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // Script_Picker(false) is used as a lookup: the tests below expect null from it when no picker
  // has been made.
  frm_Script_Auswahl* picker() const { return sounddesk::Script_Picker(false); }
  QTreeWidget* list() const { return picker()->findChild<QTreeWidget*>("lvw_Scripts"); }
  // Finds a row by the script number kept under Qt::UserRole rather than by its position, so the
  // row order does not matter; returns null when no row holds n.
  QTreeWidgetItem* row_of(Long n) const {
    for (int r = 0; r < list()->topLevelItemCount(); ++r)
      if (list()->topLevelItem(r)->data(0, Qt::UserRole).toInt() == n) return list()->topLevelItem(r);
    return nullptr;
  }
  // Returns the visible frm_script among the top-level windows, or null when none is shown; a
  // hidden editor counts as none.
  static frm_script* editor() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<frm_script*>(w); e && e->isVisible()) return e;
    return nullptr;
  }
  // Opens script n through the main window, as its menu entries do, and returns the editor that is
  // then shown.
  frm_script& open_editor(Long n) {
    main->Open_Script(static_cast<Integer>(n));
    frm_script* e = editor();
    EXPECT_NE(e, nullptr);
    return *e;
  }
  // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so the
  // signal is emitted by hand to run the editor's handler.
  static void choose(QComboBox* list, int i) {
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  static Long tw(int px) { return twips::from_px(px); }
  // A measure as the pixel grid holds it.
  static Long on_grid(Long twips) { return twips::from_px(twips::to_px(twips)); }
  Long cv(Long n) const { return script_host().Get_CV_Wert(n); }

  std::unique_ptr<sounddesk::Frm_Main> main;
};

// The captions are checked in all three languages to show they do not follow Sprache. A second
// menu call must return the same picker. A resize to 100×100 pixels snaps back to 14190×7740
// twips, with the Ok button 1850 twips in from the right edge and 1065 in from the bottom.
TEST_F(SdScriptPicker, OverviewShowsOnePickerWithFixedCaptionsThatSnapsToItsSize) {
  add("Anfahren");
  for (Integer lang : {0, 1, 2}) {
    c().Sprache = lang;
    menu("mnu_script_uebersicht");
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_EQ(picker()->windowTitle(), "Scripts");
    EXPECT_EQ(picker()->cmd_ok()->text(), "Ok");
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    // A QPointer becomes null when its picker is deleted, which lets the test see that Ok unloads
    // it.
    QPointer<frm_Script_Auswahl> first = picker();
    menu("mnu_script_uebersicht");
    EXPECT_EQ(picker(), first.data()) << "one instance";
    picker()->resize(100, 100);
    EXPECT_EQ(tw(picker()->width()), 14190);
    EXPECT_EQ(tw(picker()->height()), 7740);
    EXPECT_EQ(tw(picker()->cmd_ok()->x()), on_grid(14190 - 1850));
    EXPECT_EQ(tw(picker()->cmd_ok()->y()), on_grid(7740 - 1065));
    EXPECT_EQ(tw(picker()->UC_Scripte1()->width()), on_grid(14190 - 400));
    picker()->cmd_ok()->click();
    // The picker's deletion after Ok happens only once events are processed.
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull()) << "Ok unloads the picker";
  }
}

// Menu entries index from 0: mnu_script_nr(1) names the second script, "Bremsen", and
// mnu_script_nr(2) stays hidden while there are two scripts.
TEST_F(SdScriptPicker, ClosingThePickerRebuildsTheScriptMenuUnlessTheProgramCloses) {
  menu("mnu_script_uebersicht");
  add("Anfahren");
  add("Bremsen");
  auto* entry = main->findChild<QAction*>("mnu_script_nr(1)");
  ASSERT_NE(entry, nullptr);
  // Scripts added while the picker is open do not reach the script menu; only closing the picker
  // rebuilds it.
  EXPECT_FALSE(entry->isVisible());
  picker()->close();
  EXPECT_TRUE(entry->isVisible());
  EXPECT_EQ(entry->text(), "Bremsen");
  EXPECT_FALSE(main->findChild<QAction*>("mnu_script_nr(2)")->isVisible());

  add("Dritter");
  menu("mnu_script_uebersicht");
  // With Prg_Closing set, closing the picker skips the rebuild, so the third script's entry stays
  // hidden. The flag is cleared again before the menu is used.
  c().Prg_Closing = true;
  picker()->close();
  EXPECT_FALSE(main->findChild<QAction*>("mnu_script_nr(2)")->isVisible());
  c().Prg_Closing = false;

  // A script menu entry opens its script.
  main->findChild<QAction*>("mnu_script_nr(1)")->trigger();
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->windowTitle(), "Script Bremsen");
}

// Fifteen scripts plus the menu's add make a sixteenth, named after its number and opened at once;
// mnu_script_nr(15) shows it. A seventeenth add is refused with a message, answered with OK, and
// the count stays at 16.
TEST_F(SdScriptPicker, AddMenuAddsTheSixteenthAndOpensIt) {
  for (int i = 1; i <= 15; ++i) add("S" + std::to_string(i));
  menu("mnu_script_hinzu");
  ASSERT_EQ(Project_Scripts().Count(), 16);
  EXPECT_EQ(Project_Scripts().Item(16).Name(), "Script16");
  EXPECT_TRUE(c().Script_Open);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->windowTitle(), "Script Script16");
  EXPECT_EQ(list()->topLevelItemCount(), 16);
  EXPECT_TRUE(main->findChild<QAction*>("mnu_script_nr(15)")->isVisible());

  dialogs().answer_message(ui::MsgResult::OK);
  menu("mnu_script_hinzu");
  EXPECT_EQ(Project_Scripts().Count(), 16);
  EXPECT_EQ(dialogs().records().back().text, "Maximal 16 Scripte möglich!");
}

// The expected values map scripts 1 to 8 onto bits 0 to 7 of CV 837 and script 9 onto bit 0 of CV
// 843. Unchecking sets the bit: script 1 gives 0x01, adding script 8 gives 0x81, and checking
// script 9 again brings CV 843 back to 0.
TEST_F(SdScriptPicker, CheckBoxesFlipTheSwitchBitsThroughTheProject) {
  for (int i = 1; i <= 9; ++i) add("S" + std::to_string(i));
  menu("mnu_script_uebersicht");
  ASSERT_EQ(row_of(1)->checkState(0), Qt::Checked) << "a clear bit leaves the script on";
  row_of(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(cv(837), 0x01);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_TRUE(main->windowTitle().contains('*'));
  row_of(8)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(cv(837), 0x81);
  row_of(9)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(cv(843), 0x01);
  row_of(9)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(cv(843), 0x00);
  EXPECT_EQ(list()->currentItem(), row_of(9)) << "the toggled script stays selected";
}

// With the editor open on script 1, Delete on the row of script 2 is refused with the message
// Txt(522). Once the editor is closed, the same key asks for confirmation, and the queued Yes
// deletes the script, leaving one.
TEST_F(SdScriptPicker, DeleteIsRefusedWhileTheEditorIsOpen) {
  add("A");
  add("Anfahren");
  menu("mnu_script_uebersicht");
  open_editor(1);
  list()->setCurrentItem(row_of(2));
  dialogs().answer_message(ui::MsgResult::OK);
  // sendEvent delivers the event at once and does not take it over, so the same key event serves
  // both presses.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(list(), &del);
  EXPECT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(dialogs().records().back().text, Txt(522));

  c().Close_Script_Editor();
  ASSERT_FALSE(c().Script_Open);
  dialogs().answer_message(ui::MsgResult::Yes);
  QApplication::sendEvent(list(), &del);
  EXPECT_EQ(dialogs().records().back().text, "Script 'Anfahren' löschen?");
  EXPECT_EQ(dialogs().records().back().title, Txt(199));
  EXPECT_EQ(Project_Scripts().Count(), 1);
}

// A double-click on the row opens the editor, and command 1 in row 0 offers ten volume steps from
// -0 dB to -27 dB. Sample entry 0 is sample 4, the only sample. Volume entry 3 is stored as step 3
// when Ok writes the script back.
TEST_F(SdScriptPicker, SoundStartenOffersTenStepsAndWritesBackTheStep) {
  add("Anfahren");
  menu("mnu_script_uebersicht");
  list()->setCurrentItem(row_of(1));
  emit list()->itemDoubleClicked(row_of(1), 0);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  choose(e->Command_List(0), 1);
  QComboBox* volume = e->Param_List(0, 1);
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(volume->count(), 10);
  EXPECT_EQ(volume->itemText(0), "-0 dB");
  EXPECT_EQ(volume->itemText(9), "-27 dB");
  choose(e->Param_List(0, 0), 0);
  choose(volume, 3);
  e->findChild<QPushButton*>("cmd_ok")->click();
  QApplication::processEvents();
  EXPECT_FALSE(c().Script_Open);
  const cls_Scriptstate& st = Project_Scripts().Item(1).ScriptState(0);
  EXPECT_EQ(st.Command(), 1);
  EXPECT_EQ(st.Parameter(0), 4);
  EXPECT_EQ(st.Parameter(1), 3) << "-9 dB is step 3 in the project file";
  EXPECT_EQ(row_of(1)->text(5), "Pfiff.wav") << "the picker lists the sample";
  EXPECT_TRUE(c().Project_Modified);
}

// After Cancel, no picker exists. After Ok, a hidden picker is made with its list drawn, and
// column 5 names the sample of state 0.
TEST_F(SdScriptPicker, TheClassicEditorsSaveMakesThePickerWithoutShowingIt) {
  add("Anfahren", {picker_state(1, {4, 2, 0, 0})});
  open_editor(1).findChild<QPushButton*>("cmd_cancel")->click();
  QApplication::processEvents();
  ASSERT_FALSE(c().Script_Open);
  EXPECT_EQ(picker(), nullptr) << "a discarding close makes none";

  open_editor(1).findChild<QPushButton*>("cmd_ok")->click();
  QApplication::processEvents();
  ASSERT_FALSE(c().Script_Open);
  ASSERT_NE(picker(), nullptr);
  EXPECT_FALSE(picker()->isVisible());
  ASSERT_NE(row_of(1), nullptr) << "its list is drawn";
  EXPECT_EQ(row_of(1)->text(5), "Pfiff.wav");
}

// State 0 holds volume step 12, beyond the ten entries, so the list selects nothing and the stored
// 12 is kept. State 1 sets bit 0 of parameter 3, which puts a CV list in place of the volume
// steps.
TEST_F(SdScriptPicker, VolumeListGivesWayToTheCvListAndKeepsAStrangeStep) {
  add("A", {picker_state(1, {4, 12, 0, 0}), picker_state(1, {4, 2, 0, 1})});
  frm_script& e = open_editor(1);
  QComboBox* strange = e.Param_List(0, 1);
  EXPECT_EQ(strange->count(), 10);
  EXPECT_EQ(strange->currentIndex(), -1) << "step 12 selects nothing";
  EXPECT_EQ(e.Edit_Script()->ScriptState(0).Parameter(1), 12);
  QComboBox* from_cv = e.Param_List(1, 1);
  EXPECT_NE(from_cv->itemText(0), "-0 dB") << "bit 0 of p3: the CV choice";
}

// Every case uses a window width of 12285 twips, giving a drawing area of 11535. With info boxes
// beside the lines, the boxes span that width, 12285 - 750. In the single-line form the command
// list starts at pos × 720 + 720 and the boxes are pos × 720 wide: pos 3 gives 2880 and 2160, pos
// 0 gives 720 and 0.
TEST_F(SdScriptPicker, ColumnsFollowTheArrangement) {
  add("A", {picker_state(2), picker_state(2)});
  struct Case {
    bool single_line;
    Long pos;
    Long command_left;
    Long column;
    Long info_width;
  };
  for (const Case k : {Case{false, 3, 720, 2055, 12285 - 750}, Case{true, 3, 2880, 1631, 2160},
                       Case{true, 0, 720, 2063, 0}}) {
    // Labels failures by arrangement, for example 103 for single-line at position 3.
    SCOPED_TRACE(k.single_line * 100 + k.pos);
    c().Script_Info_Off = k.single_line;
    c().Script_Info_Pos = k.pos;
    c().Script_Window_Width = 12285;
    c().Script_Window_Max = false;
    frm_script& e = open_editor(1);
    ASSERT_EQ(tw(e.Picture1()->width()), 11535);
    EXPECT_EQ(tw(e.Command_List(0)->x()), k.command_left);
    EXPECT_EQ(e.Get_Col_Width(), k.column);
    EXPECT_EQ(tw(e.txt_State_Info(0)->width()), k.info_width);
    EXPECT_EQ(tw(e.txt_State_Info(1)->width()), k.info_width);
    c().Close_Script_Editor();
  }
}

// With both settings false, the info check box stands at 9900 twips, no info box shows and the
// parameter captions do. Ticking the box shows a box for each state row, holding its text or
// "Info", and hides the captions. The empty row after the last state never shows a box.
TEST_F(SdScriptPicker, InfoBoxesAndLabelsFollowTheTwoCheckBoxes) {
  add("A", {picker_state(1, {4, 0, 0, 0}, "erst"), picker_state(2)});
  c().Script_Info_Off = false;
  c().Script_Info_On = false;
  frm_script& e = open_editor(1);
  auto* on = e.findChild<QCheckBox*>("chk_info_on");
  auto* off = e.findChild<QCheckBox*>("chk_info_off");
  auto* slider = e.findChild<QSlider*>("Sli_Info");
  EXPECT_TRUE(on->isVisible());
  EXPECT_FALSE(slider->isVisible());
  EXPECT_EQ(tw(on->x()), 9900);
  for (Long r = 0; r <= 2; ++r) EXPECT_FALSE(e.txt_State_Info(r) && e.txt_State_Info(r)->isVisible()) << r;
  EXPECT_TRUE(e.Param_Caption(0, 0)->isVisible());

  on->click();
  EXPECT_TRUE(c().Script_Info_On || e.findChild<QCheckBox*>("chk_info_on")->isChecked());
  EXPECT_TRUE(e.txt_State_Info(0)->isVisible());
  EXPECT_EQ(e.txt_State_Info(0)->text(), "erst");
  EXPECT_EQ(e.txt_State_Info(1)->text(), "Info");
  EXPECT_TRUE(e.txt_State_Info(1)->isVisible());
  EXPECT_FALSE(e.txt_State_Info(2)->isVisible()) << "the empty row shows no box";
  EXPECT_FALSE(e.Param_Caption(0, 0)->isVisible());

  // A state entered into the empty row shows its box at once; the new empty row shows none.
  choose(e.Command_List(2), 2);
  EXPECT_TRUE(e.txt_State_Info(2)->isVisible());
  EXPECT_FALSE(e.txt_State_Info(3) && e.txt_State_Info(3)->isVisible());
  // "-" on the last state: its row is the empty row again.
  choose(e.Command_List(2), 0);
  EXPECT_FALSE(e.txt_State_Info(2)->isVisible());

  // Ticking the single-line box swaps the info check box for the slider at the same place and sets
  // a row pitch of 300, with both captions and boxes shown.
  off->click();
  EXPECT_FALSE(on->isVisible());
  EXPECT_TRUE(slider->isVisible());
  EXPECT_EQ(tw(slider->x()), 9900);
  EXPECT_EQ(e.Row_Pitch(), 300);
  EXPECT_TRUE(e.txt_State_Info(0)->isVisible());
  EXPECT_TRUE(e.Param_Caption(0, 0)->isVisible());
  // Slider value 5 moves the command list to 5 × 720 + 720 = 4320 twips and makes each box 3600
  // wide.
  slider->setValue(5);
  EXPECT_EQ(tw(e.Command_List(0)->x()), 5 * 720 + 720);
  EXPECT_EQ(tw(e.txt_State_Info(0)->width()), 5 * 720);
  EXPECT_EQ(tw(e.txt_State_Info(1)->width()), 5 * 720);

  // The close asks a question, answered here with No; the arrangement is still written to the
  // settings.
  dialogs().answer_message(ui::MsgResult::No);
  c().Close_Script_Editor();
  EXPECT_TRUE(c().Script_Info_Off);
  EXPECT_TRUE(c().Script_Info_On);
  EXPECT_EQ(c().Script_Info_Pos, 5);
}

// The editor takes its arrangement from the settings alone. Script_Info_Pos 15 lies past the
// slider's end, so it is shown as 10, and the close writes 10 back. The first state's info text
// does not tick the info box.
TEST_F(SdScriptPicker, OpeningTakesTheArrangementFromTheSettingsNotTheScript) {
  add("A", {picker_state(2, {}, "Kommentar")});
  c().Script_Info_Off = true;
  c().Script_Info_On = false;
  c().Script_Info_Pos = 15;  // edited by hand
  frm_script& e = open_editor(1);
  auto* slider = e.findChild<QSlider*>("Sli_Info");
  EXPECT_EQ(slider->value(), 10) << "the nearest end";
  EXPECT_TRUE(e.findChild<QCheckBox*>("chk_info_off")->isChecked());
  EXPECT_FALSE(e.findChild<QCheckBox*>("chk_info_on")->isChecked()) << "the first state's info changes nothing";
  EXPECT_EQ(e.Row_Pitch(), 300);
  c().Close_Script_Editor();
  EXPECT_EQ(c().Script_Info_Pos, 10);
  EXPECT_FALSE(c().Script_Info_On);
}

}  // namespace
