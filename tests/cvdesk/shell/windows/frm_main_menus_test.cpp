// Menus, shortcut keys and page switching of the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_undo_coll.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/sstab.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

using MenusTest = MainWindowTest;

// Checks that each listed menu and entry exists under its object name. It then checks that the
// first six entries of mnu_lodra stand in a fixed order, and that no menu whose name starts with
// mnu_pop hangs in the menu bar.
TEST_F(MenusTest, TheWholeMenuTree) {
  load();
  const char* menus[] = {"mnu_datei", "mnu_open_last", "mnu_lodra", "mnu_settings2", "mnu_Mapping", "mnu_Lok",
                         "mnu_decoder", "mnu_pop_fsounds", "mnu_pop_CV"};
  // Streaming the name means a failure reports which menu is missing.
  for (const char* m : menus) EXPECT_NE(w->findChild<QMenu*>(m), nullptr) << m;
  const char* entries[] = {"mnu_open", "mnu_last_files(0)", "mnu_save", "mnu_saveas", "mnu_import_cv",
                           "mnu_export_cv", "mnu_export_cv_clip", "mnu_export_ksj", "mnu_show_gui", "mnu_beenden",
                           "mnu_flash_susi", "mnu_lodra_load_sound", "mnu_lodra_load_cvs", "mnu_lodra_prog_cvs",
                           "mnu_lodra_fahrpult", "mnu_lodra_Typ", "mnu_lodra_test_cv_read", "mnu_settings",
                           "mnu_lodra_fahrpult2", "mnu_Korva_Mapping", "mnu_Audio_Filter", "mnu_function_outputs",
                           "mnu_function_keys", "mnu_ferro_cv_checker", "mnu_sprachen", "mnu_Lok_uebersicht",
                           "mnu_Loks(0)", "mnu_decodertyp(0)", "mnu_decodertyp(1)", "mnu_pop_fsounds_del",
                           "mnu_pop_fsounds_eig", "mnu_pop_CV_clipboard", "mnu_pop_CV_clipboard_paste"};
  for (const char* e : entries) EXPECT_NE(action(e), nullptr) << e;
  // The device entries stand in their order.
  auto lodra = w->findChild<QMenu*>("mnu_lodra")->actions();
  // ASSERT rather than EXPECT because the loop below indexes lodra[0] to lodra[5]; with fewer
  // actions it would read past the list.
  ASSERT_GE(lodra.size(), 6);
  const char* order[] = {"mnu_flash_susi", "mnu_lodra_load_sound", "mnu_lodra_load_cvs", "mnu_lodra_prog_cvs",
                         "mnu_lodra_fahrpult", "mnu_lodra_Typ"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lodra[i]->objectName(), order[i]);
  // Pop-ups are not in the menu bar.
  for (QAction* a : w->menuBar()->actions())
    EXPECT_FALSE(a->menu() && a->menu()->objectName().startsWith("mnu_pop")) << a->menu()->objectName().toStdString();
}

// Devices 1 and 2 must disable the SUSI and Fahrpult entries, uncheck SUSI and clear SUSI_Aktiv
// even when it was set. Device 3 enables both entries but leaves the flag off until the entry is
// toggled.
TEST_F(MenusTest, DeviceMenuFollowsTheChosenDevice) {
  load();
  c().SUSI_Aktiv = true;
  w->Update_SUSI_Menu();
  // SUSI_Aktiv is set again on each pass, so device 2 is also tested against a switched-on state
  // rather than one the first pass had already cleared.
  for (Long device : {1, 2}) {
    c().Device = device;
    c().SUSI_Aktiv = true;
    w->Update_Device_Menus();
    EXPECT_FALSE(action("mnu_flash_susi")->isChecked()) << device;
    EXPECT_FALSE(action("mnu_flash_susi")->isEnabled());
    EXPECT_FALSE(action("mnu_lodra_fahrpult")->isEnabled());
    EXPECT_FALSE(c().SUSI_Aktiv);
  }
  // Switching SUSI on (the entry is disabled; the handler itself) is refused with text 328.
  dialogs().answer_message(ui::MsgResult::OK);
  // The handler is called directly because a disabled QAction ignores trigger(). With Device still
  // 2, it shows exactly one message and leaves both the flag and the check mark off.
  w->mnu_flash_susi_Click();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, Txt(328));
  EXPECT_FALSE(c().SUSI_Aktiv);
  EXPECT_FALSE(action("mnu_flash_susi")->isChecked());

  c().Device = 3;
  w->Update_Device_Menus();
  EXPECT_TRUE(action("mnu_flash_susi")->isEnabled());
  EXPECT_TRUE(action("mnu_lodra_fahrpult")->isEnabled());
  EXPECT_FALSE(c().SUSI_Aktiv);  // still off until switched on
  // Each trigger flips the state: the first switches the flag on and checks the entry, and the
  // second switches both off again.
  action("mnu_flash_susi")->trigger();
  EXPECT_TRUE(c().SUSI_Aktiv);
  EXPECT_TRUE(action("mnu_flash_susi")->isChecked());
  action("mnu_flash_susi")->trigger();
  EXPECT_FALSE(c().SUSI_Aktiv);
  EXPECT_FALSE(action("mnu_flash_susi")->isChecked());
}

// Entry 1 sets Flashtyp 2 with TRDecoder_Aktiv false and disables the audio filter entry. Entry 0
// sets Flashtyp 3 and enables it again. The two entries behave as a radio pair.
TEST_F(MenusTest, DecoderTypeSwitchesTheLineAndTheAudioFilterEntry) {
  load();
  // Clearing calls means only what the trigger causes is compared; exactly one Redraw_CVs is
  // expected.
  calls.clear();
  action("mnu_decodertyp(1)")->trigger();
  EXPECT_FALSE(Akt_Project().CDecoder.TRDecoder_Aktiv());
  EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), 2);
  EXPECT_TRUE(action("mnu_decodertyp(1)")->isChecked());
  EXPECT_FALSE(action("mnu_decodertyp(0)")->isChecked());
  EXPECT_FALSE(action("mnu_Audio_Filter")->isEnabled());
  EXPECT_EQ(calls, std::vector<std::string>{"Redraw_CVs"});  // the page refreshed
  action("mnu_decodertyp(0)")->trigger();
  EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), 3);
  EXPECT_TRUE(action("mnu_decodertyp(0)")->isChecked());
  EXPECT_TRUE(action("mnu_Audio_Filter")->isEnabled());
}

// Focus sits in the filter box holding "abc". The box's text and selection show which keys the
// window takes for itself and which still reach the box. Judging by the pairs below, press()
// returns false where the window consumes the key (Ctrl+S, Ctrl+Z, Ctrl+L) and true where the box
// still acts (Ctrl+A selects, Ctrl+X cuts).
TEST_F(MenusTest, ShortcutKeysConsumeExactlyTheMarkedOnes) {
  load();
  auto* box = control<QLineEdit>("txt_filter");
  box->setText("abc");
  box->setFocus();
  // ASSERT because every press below depends on the box holding the focus; otherwise the keys
  // would land elsewhere.
  ASSERT_EQ(QApplication::focusWidget(), box);

  // Ctrl+S: consumed, nothing typed; the empty project is not saved, and a message says so.
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(press(box, Qt::Key_S, Qt::ControlModifier, "\x13"));
  EXPECT_EQ(box->text(), "abc");
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].kind, ui::ScriptedDialogs::Kind::Message);
  dialogs().clear();
  // Ctrl+A: the filter window opens and the box still selects all.
  box->deselect();
  // Ctrl+A both runs a window shortcut and passes on to the box: Show_Filter runs once and the box
  // still selects all. deselect() ensures the selection did not exist before the press.
  EXPECT_TRUE(press(box, Qt::Key_A, Qt::ControlModifier, "\x01"));
  EXPECT_EQ(count("Show_Filter"), 1u);
  EXPECT_EQ(box->selectedText(), "abc");
  // Ctrl+D, Ctrl+T, Ctrl+M open their windows.
  press(box, Qt::Key_D, Qt::ControlModifier);
  press(box, Qt::Key_T, Qt::ControlModifier);
  press(box, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(count("Show_Doku"), 1u);
  EXPECT_EQ(count("Show_Doku_FT"), 1u);
  EXPECT_EQ(count("Show_SMapp"), 1u);
  // Ctrl+Shift+S and Ctrl+X are not the window's.
  calls.clear();
  press(box, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  box->setText("xyz");
  box->selectAll();
  // selectAll() first means the cut empties the whole text, which shows the box handled the key
  // itself.
  EXPECT_TRUE(press(box, Qt::Key_X, Qt::ControlModifier));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(box->text(), "");  // the box cut its text itself
  EXPECT_TRUE(dialogs().records().empty());

  // Ctrl+Z takes the last CV change back, and the box does not see it.
  const Byte before = Akt_Project().CV(3);
  // Picks a value that differs from the current one: 78 if CV 3 is already 77, otherwise 77. This
  // way the undo has a real change to revert.
  SetCVWithUndo(3, before == 77 ? 78 : 77, false);
  box->setText("keep");
  // Ctrl+Z is consumed: CV 3 returns to `before` while "keep" stays, so the box did no undo of its
  // own.
  EXPECT_FALSE(press(box, Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(Akt_Project().CV(3), before);
  EXPECT_EQ(box->text(), "keep");

  // Ctrl+L opens the open dialog (cancelled here).
  dialogs().answer_open(std::nullopt);
  EXPECT_FALSE(press(box, Qt::Key_L, Qt::ControlModifier));
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].file.filter, "Korva Soundprojekt (*.ksq)|*.ksq");
}

// For each shortcut, ten undoable CV writes and the scripted answers are prepared, and the focus
// is put on a radio button whose filter drops the focus when the key arrives. The run counter must
// then rise by exactly one per press.
TEST_F(MenusTest, EveryShortcutRunsOncePerPressAlsoWhenItsWindowTakesTheFocus) {
  load();
  // The Open_Cab hook is replaced so Ctrl+F can be counted by name like the other windows.
  w->hooks.Open_Cab = [this](Integer) { calls.push_back("Open_Cab"); };
  // A package whose file is gone: Ctrl+S asks for a name. A load's package cannot be written.
  const std::string package = tmp() + "gone.ksq";
  // The package is saved, opened and then deleted, so a project is loaded while its file is
  // missing.
  ASSERT_TRUE(cvdesk::Ksq_File().Save_ksq_file(package));
  w->OpenProject(package);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(package)));
  // no_folder is never created here, so writing the temporary package fails.
  c().Temp_Project_Path = tmp() + "no_folder/temp.ksq";
  c().SUSI_Aktiv = true;
  // Counts dialog records of one kind; with a non-empty text, only those whose text matches it
  // exactly.
  const auto records = [this](ui::ScriptedDialogs::Kind kind, const std::string& text = {}) {
    std::size_t n = 0;
    for (const auto& r : dialogs().records()) n += r.kind == kind && (text.empty() || r.text == text) ? 1 : 0;
    return n;
  };
  // named() turns a hook name into a counter closure, so every case has the same runs() form.
  const auto named = [this](const char* name) { return [this, name] { return count(name); }; };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  using Kind = ui::ScriptedDialogs::Kind;
  // answers: the dialogs one run of the action shows (the failed load also names the failed save).
  struct Case { const char* what; int key; Qt::KeyboardModifiers mods; std::vector<Kind> answers;
                std::function<std::size_t()> runs; };
  // For Ctrl+Z the counter is 1000 - Count(). It rises by one when the undo list shrinks by one,
  // so one undone step counts as one run.
  const Case cases[] = {
      {"Ctrl+A", Qt::Key_A, ctrl, {}, named("Show_Filter")},
      {"Ctrl+D", Qt::Key_D, ctrl, {}, named("Show_Doku")},
      {"Ctrl+T", Qt::Key_T, ctrl, {}, named("Show_Doku_FT")},
      {"Ctrl+M", Qt::Key_M, ctrl, {}, named("Show_SMapp")},
      {"Ctrl+F", Qt::Key_F, ctrl, {}, named("Open_Cab")},
      {"Ctrl+L", Qt::Key_L, ctrl, {Kind::OpenFile}, [&] { return records(Kind::OpenFile); }},
      {"Ctrl+S", Qt::Key_S, ctrl, {Kind::SaveFile}, [&] { return records(Kind::SaveFile); }},
      {"Ctrl+Alt+X", Qt::Key_X, ctrl | Qt::AltModifier, {Kind::Message, Kind::Message},
       [&] { return records(Kind::Message, OwnText("sound_load_not_saved")); }},
      {"Ctrl+Z", Qt::Key_Z, ctrl, {}, [] { return static_cast<std::size_t>(1000 - Undo_Coll().Count()); }},
  };
  // The press lands on a control that leaves these keys to its parents; the action takes the
  // focus from it (as the port search and the loading window do) before the control sees the key.
  auto* option = control<QRadioButton>("opt_alle_cvs(1)");
  // Returns false, so the key press still reaches the control after its focus is cleared; only the
  // focus moves.
  struct Focus_Taker : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) static_cast<QWidget*>(o)->clearFocus();
      return false;
    }
  } taker;
  for (const Case& k : cases) {
    // Writing 11 to 20 gives Ctrl+Z steps to undo in every round, whatever earlier cases consumed.
    for (Integer v = 11; v <= 20; ++v) SetCVWithUndo(3, v, false);
    dialogs().clear();
    for (Kind answer : k.answers) {
      if (answer == Kind::OpenFile) dialogs().answer_open(std::nullopt);
      if (answer == Kind::SaveFile) dialogs().answer_save(std::nullopt);
      if (answer == Kind::Message) dialogs().answer_message(ui::MsgResult::OK);
    }
    // The window is made active first so the focus set on the next line is reported by
    // QApplication::focusWidget().
    QApplication::setActiveWindow(w.get());
    option->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), option) << k.what;
    // The filter is installed after the focus check and removed right after the press, so only
    // this one press loses the focus.
    option->installEventFilter(&taker);
    const std::size_t before = k.runs();
    press(option, k.key, k.mods);
    option->removeEventFilter(&taker);
    // A difference of 2 would mean the shortcut fired again when the focus moved, and 0 that the
    // press was lost.
    EXPECT_EQ(k.runs() - before, 1u) << k.what;
  }
}

// With no control focused, a Ctrl+A sent to the window itself must still run Show_Filter once. The
// test is skipped if some control cannot be unfocused.
TEST_F(MenusTest, KeysWithoutAFocusedControlReachTheWindow) {
  load();
  // A conditional expression of type void: the focus is cleared only when some widget holds it.
  QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void();
  if (QApplication::focusWidget()) GTEST_SKIP() << "a control keeps the focus";
  press(w.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(count("Show_Filter"), 1u);
}

// The pages are visited as 1 to 7 and then 0, so every page, page 0 included, is a real switch
// away from the previous one.
TEST_F(MenusTest, PageSwitchLaysOutStopsTheTimerAndRefreshesThePage) {
  load();
  // The row index is the page number. For example, page 2 expects exactly three calls in this
  // order.
  const std::vector<std::vector<std::string>> refresh = {
      {"Redraw_CVs"},
      {"Update_Func"},
      {"Analyse_Features", "Update_Inmapp_Buttons", "Update_MAN_Button"},
      {"RefreshSamplesPage"},
      {"Redraw_Scripts"},
      {"FillSoundSequenceList"},
      {"LoadSequenceRandomSets"},
      {"LoadReedPantoServo"}};
  for (int page : {1, 2, 3, 4, 5, 6, 7, 0}) {
    calls.clear();
    // The timer is restarted before each switch, so every page must stop it on its own.
    w->tmr_redraw().start();
    w->SSTab1().setCurrentIndex(page);
    EXPECT_EQ(calls, refresh[static_cast<std::size_t>(page)]) << page;
    EXPECT_FALSE(w->tmr_redraw().is_active()) << page;
  }
  // The samples page empties the event positions with its handlers quiet.
  auto* pos = control<QLineEdit>("txt_Event_Pos(1)");
  auto* label = control<QLabel>("lab_Event_Pos(0)");
  auto* kind = control<QComboBox>("combo_Event_Typ(0)");
  kind->addItems({"a", "b"});
  kind->setCurrentIndex(1);
  pos->setText("1234");
  label->setText("0.5 s");
  // Stays -1 if textChanged never fires, and the check for 1 would then fail.
  Long lock_seen = -1;
  // Records Event_Lock at the moment the text is cleared. It is expected to be 1 during the switch
  // and 0 afterwards, so the switch raises the lock around the clearing and lowers it again.
  QObject::connect(pos, &QLineEdit::textChanged, [&] { lock_seen = common_ctx().Event_Lock; });
  // Switching to the samples page at index 3 empties these controls; the combo drops to index -1,
  // which means no selection.
  w->SSTab1().setCurrentIndex(3);
  EXPECT_EQ(pos->text(), "");
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(kind->currentIndex(), -1);
  EXPECT_EQ(lock_seen, 1);
  EXPECT_EQ(common_ctx().Event_Lock, 0);
}

// The settings entry must call its hook with the window's Left and Top + 1000, followed by six
// refresh calls in a fixed order. A click on Label7 then shows exactly one message with a fixed
// text and title.
TEST_F(MenusTest, SettingsRefreshChainAndLabel7) {
  load();
  calls.clear();
  w->hooks.Show_Settings = [&](Single left, Single top) {
    const auto g = w->Geometry();
    EXPECT_EQ(left, g.Left);
    EXPECT_EQ(top, g.Top + 1000);
    calls.push_back("Show_Settings");
  };
  action("mnu_settings")->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"Show_Settings", "Arrange_Legende", "ShowMemoryUse",
                                             "SetSampleEventCaptions", "FillKeyCombos", "Init_Feature_Typen",
                                             "Redraw_CVs"}));
  dialogs().answer_message(ui::MsgResult::OK);
  auto* label7 = control<QLabel>("Label7");
  // Only a release event at (2, 2) inside the label is sent, so the label's handler must react to
  // the release alone.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(label7, &click);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Die Zugnummernimpulse werden nur in Verbindung mit TQ9 benötigt.");
  EXPECT_EQ(dialogs().records()[0].title, "Beschreibung");
}

// Loco sets 1, 7 and 101 in the project, with set `current` current.
void three_sets(Integer current) {
  // Get_Obj adds a set whose number is missing, as the later test does for 201. Calling this with
  // a `current` outside 1, 7 and 101 would therefore add a fourth set.
  auto& c = common_ctx();
  auto& sets = c.AktProject->Loksets;
  sets.Clear();
  for (Integer n : {1, 7, 101}) sets.Get_Obj(n);
  c.AktLokset = sets.Get_Obj(current);
}

// With set 7 current, only the second entry is checked. The captions follow Item(1) to Item(3),
// and no fourth entry exists.
TEST_F(MenusTest, LocoSetMenuShowsTheSetsAndChecksTheCurrentOne) {
  load();
  three_sets(7);
  Update_Lokset_Menu();
  w->Show_Lokset_Menu();
  std::vector<std::string> captions;
  for (int i = 0; i < 3; ++i) {
    QAction* a = action(QStringLiteral("mnu_Loks(%1)").arg(i).toUtf8().constData());
    ASSERT_NE(a, nullptr) << i;
    captions.push_back(a->text().toStdString());
    EXPECT_EQ(a->isChecked(), i == 1) << i;
  }
  // Item is 1-based: captions[0] matches Item(1) and captions[2] matches Item(3).
  EXPECT_EQ(captions[0], c().AktProject->Loksets.Item(1)->Name());
  EXPECT_EQ(captions[2], c().AktProject->Loksets.Item(3)->Name());
  EXPECT_EQ(action("mnu_Loks(3)"), nullptr);

  // No sets: one entry "---".
  c().AktProject->Loksets.Clear();
  Update_Lokset_Menu();
  w->Show_Lokset_Menu();
  EXPECT_EQ(action("mnu_Loks(0)")->text(), "---");
  EXPECT_EQ(action("mnu_Loks(1)"), nullptr);
}

TEST_F(MenusTest, ChoosingACvSetInTheLocoSpecificViewShowsAllCvs) {
  load();
  three_sets(1);
  c().AktProject->Loksets.Get_Obj(201);
  Update_Lokset_Menu();
  w->Show_Lokset_Menu();
  // Both the check mark and the click handler are set, to reach CVListMode 2 the same way a user
  // click would.
  control<QRadioButton>("opt_alle_cvs(2)")->setChecked(true);
  opt_alle_cvs_Click(2);
  ASSERT_EQ(c().CVListMode, 2);

  calls.clear();
  // 201 was added after 1, 7 and 101, so it is entry 3. Choosing it switches the view to all CVs
  // and hides the loco-specific controls.
  action("mnu_Loks(3)")->trigger();  // the CV set 201
  EXPECT_EQ(c().AktLokset->Setnummer, 201);
  EXPECT_EQ(c().CVListMode, 0);
  EXPECT_TRUE(control<QRadioButton>("opt_alle_cvs(0)")->isChecked());
  EXPECT_FALSE(control<QRadioButton>("opt_alle_cvs(2)")->isVisibleTo(w.get()));
  EXPECT_FALSE(control<QCheckBox>("chk_Lokspez")->isVisibleTo(w.get()));
  EXPECT_TRUE(action("mnu_Loks(3)")->isChecked());
  EXPECT_FALSE(action("mnu_Loks(0)")->isChecked());
  // Two redraws: one from switching the view to all CVs and one from refreshing the page.
  EXPECT_EQ(count("Redraw_CVs"), 2u);  // the view switch and the page refresh

  // Back to a steam set: both shown again, the view stays at all CVs.
  w->frm_Loks_open = true;
  action("mnu_Loks(0)")->trigger();
  EXPECT_TRUE(control<QRadioButton>("opt_alle_cvs(2)")->isVisibleTo(w.get()));
  EXPECT_TRUE(control<QCheckBox>("chk_Lokspez")->isVisibleTo(w.get()));
  EXPECT_EQ(c().CVListMode, 0);
  EXPECT_EQ(count("Select_Loks_Window_Item"), 1u);

  // While the menu is rebuilt, a click changes nothing.
  ++c().Event_Lock;
  action("mnu_Loks(2)")->trigger();
  --c().Event_Lock;
  EXPECT_EQ(c().AktLokset->Setnummer, 1);
  EXPECT_TRUE(action("mnu_Loks(0)")->isChecked());
  EXPECT_FALSE(action("mnu_Loks(2)")->isChecked());
}

}  // namespace
