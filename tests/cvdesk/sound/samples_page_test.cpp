// The samples page in the main window: importing WAV files, the chosen sample's events, loop
// points and output entries, the memory labels, the pop-up's entries and the refreshes that
// write nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/samples_fixture.h"

namespace {

using testenv::ModalDriver;

// Adds helpers that answer the add-sample dialog, pick a grid row and record the loop editor's
// calls instead of opening it.
class SamplesPageTest : public SamplesTest {
 protected:
  // The add-sample dialog: OK with type entry `type` and the name, or a cancel.
  void answer_dialog(ModalDriver& modal, int type, const QString& name) {
    // The handler runs when the modal dialog appears, so it captures by value. `type` is the combo
    // index, not the type code. Command1 confirms.
    modal.then([type, name](QWidget* m) {
      auto* d = static_cast<frm_addwav*>(m);
      d->Combo1->setCurrentIndex(type);
      d->txt_infos->setText(name);
      ModalDriver::press(m, "Command1");
    });
  }
  // Sample n becomes the grid's current row.
  void choose(Integer n) {
    // Finds the row whose first column shows n. Clicking it must set GridSampleNr, and the
    // assertion stops the test if the click missed.
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->item(r, 0)->text() == QString::number(n)) {
        click_cell(r, 0);
        ASSERT_EQ(w->GridSampleNr, n);
        return;
      }
    // Reached only when no row shows sample n.
    FAIL() << "no row of sample " << n;
  }
  std::vector<std::string> loop_calls;
  void watch_loop_editor() {
    // Records "number:rate code/bits" of the record handed over, so the test sees the result of
    // any conversion.
    w->hooks.Open_Loop_Editor = [this](const WavInfo& wav, Integer n) {
      loop_calls.push_back(std::to_string(n) + ":" + std::to_string(wav.RateCode) + "/" + std::to_string(wav.Bits));
    };
  }
};

// ---- import ----

TEST_F(SamplesPageTest, RefusedFilesShowTheirCauseAndMakeNothing) {
  open_window();
  line(true);
  show_tab();
  struct Case { std::string path; std::string text; };
  // Refusals: 44 kHz at 8 bits on the TQ line, and a path that does not exist.
  std::vector<Case> cases = {{wav_file("a.wav", wav(44100, 8, 100)), "44kHz/8Bit wird nicht unterstützt!"},
                             {tmp() + "missing.wav", "Datei nicht vorhanden"}};
  // Accepted by the reader, but without a single sample point.
  for (const testenv::Pointless_Wav& f : testenv::wavs_without_points()) {
    const std::string path = tmp() + "wav/" + f.what + ".wav";
    testenv::write_file(path, f.text());
    // The expected message is the text followed by a newline and the path.
    cases.push_back({path, OwnText("sample_no_data") + "\n" + path});
  }
  for (const Case& k : cases) {
    // Each case starts with clean records and one queued OK for the error box.
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    ModalDriver modal;  // the add-sample dialog must not appear
    page->Import_Sample_File(k.path);
    // acted() of 0 proves the add-sample dialog never opened.
    EXPECT_EQ(modal.acted(), 0) << k.path;
    // Exactly one record, the error, so no conversion question came before it.
    ASSERT_EQ(dialogs().records().size(), 1u) << k.path;  // no conversion question
    EXPECT_EQ(dialogs().records()[0].text, k.text);
    EXPECT_EQ(dialogs().records()[0].title, "Fehler");
    EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Critical);
  }
  // Nothing was created: the collection and the grid are both empty.
  EXPECT_EQ(Akt_Project().SampleColl.Count(), 0);
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(SamplesPageTest, TheTqQuestionComesOnlyForTqAndWideOrFastFiles) {
  open_window();
  watch_loop_editor();
  show_tab();
  // `answer` is the reply to the conversion question, nullopt where none may appear. `cell` is the
  // grid's column 4 text, and `loop_editor` is the expected recorded call.
  struct Case { const char* what; bool tq; std::uint32_t rate; unsigned bits; std::optional<ui::MsgResult> answer;
                const char* title; Byte flags; const char* cell; const char* loop_editor; };
  // TR never asks. On TQ, Yes turns 44/16 into 22/8 (flags 4) and 11/16 into 11/8 (flags 0). No
  // keeps 44/16 (flags 160).
  const Case cases[] = {
      {"TR 44/16: no question", false, 44100, 16, std::nullopt, "", 160, "44/16", "1:3/16"},
      {"TQ 22/8: no question", true, 22050, 8, std::nullopt, "", 4, "22/8", "2:2/8"},
      {"TQ 44/16, No: unchanged", true, 44100, 16, ui::MsgResult::No, "Sample = 44kHz/16Bit", 160, "44/16", "3:3/16"},
      {"TQ 11/16, Yes: 8 bits", true, 11025, 16, ui::MsgResult::Yes, "Sample = 11kHz/16Bit", 0, "11/8", "4:1/8"},
      {"TQ 44/16, Yes: 22/8", true, 44100, 16, ui::MsgResult::Yes, "Sample = 44kHz/16Bit", 4, "22/8", "5:2/8"},
  };
  // Each import takes the next free number, so n follows the import order.
  Integer n = 0;
  for (const Case& k : cases) {
    line(k.tq);
    dialogs().clear();
    if (k.answer) dialogs().answer_message(*k.answer);
    ModalDriver modal;
    answer_dialog(modal, 0, k.what);
    // The same file name is rewritten with new contents for every case.
    page->Import_Sample_File(wav_file("f.wav", wav(k.rate, k.bits, 4410)));
    ++n;
    ASSERT_EQ(c().AddWav_SampleNr, n) << k.what;
    if (k.answer) {
      ASSERT_EQ(dialogs().records().size(), 1u) << k.what;
      // The question is Txt(373) with Yes/No and no icon. Its title names the file's rate and
      // bits.
      EXPECT_EQ(dialogs().records()[0].text, Txt(373)) << k.what;
      EXPECT_EQ(dialogs().records()[0].title, k.title) << k.what;
      EXPECT_EQ(dialogs().records()[0].buttons, ui::MsgButtons::YesNo) << k.what;
      EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::None) << k.what;
    } else {
      EXPECT_TRUE(dialogs().records().empty()) << k.what;
    }
    EXPECT_EQ(Akt_Project().Sample(n).Init, k.flags) << k.what;
    // The new sample is the grid's last row.
    EXPECT_EQ(column(4).back(), k.cell) << k.what;
    ASSERT_FALSE(loop_calls.empty()) << k.what;
    EXPECT_EQ(loop_calls.back(), k.loop_editor) << k.what;
  }
  // After each import the page refreshed: the window's sample list holds them all.
  EXPECT_EQ(w->SampleList.Count, n);
  // The list entry is the name typed in the dialog followed by the number in brackets.
  EXPECT_EQ(w->SampleList.Text[0], "TR 44/16: no question (1)");
}

TEST_F(SamplesPageTest, ImportedLoopsLieInsideTheSample) {
  open_window();
  watch_loop_editor();
  line(true);
  show_tab();
  // Loop ends below 0 count from the sample's last frame (-1 is the last frame).
  struct Case { const char* what; std::uint32_t rate; unsigned bits; std::size_t frames; std::uint32_t cue;
                // `cue` is the cue point's frame and `length` the labelled loop length. 0 adds no
                // length label.
                std::uint32_t length; std::optional<ui::MsgResult> answer; Long start; Long end; };
  // The converted 44101 frames end with the cue on the last frame. Cue 5000 lies past 4410 frames,
  // so both points go to the last frame. 4000 + 1000 overruns, so only the end is clamped. 100 +
  // 200 gives an end of 299.
  const Case cases[] = {
      {"converted, odd length, cue on the last frame", 44100, 16, 44101, 44100, 0, ui::MsgResult::Yes, -1, -1},
      {"cue beyond the data", 22050, 8, 4410, 5000, 0, std::nullopt, -1, -1},
      {"loop length beyond the data", 22050, 8, 4410, 4000, 1000, std::nullopt, 4000, -1},
      {"loop inside", 22050, 8, 4410, 100, 200, std::nullopt, 100, 299},
  };
  Integer n = 0;
  for (const Case& k : cases) {
    testenv::WavBuilder b = wav(k.rate, k.bits, k.frames);
    // The cue and the length label both use id 1, which ties the length to that cue.
    b.cue(1, k.cue);
    if (k.length > 0) b.ltxt(1, k.length);
    dialogs().clear();
    if (k.answer) dialogs().answer_message(*k.answer);
    ModalDriver modal;
    answer_dialog(modal, 0, k.what);
    page->Import_Sample_File(wav_file("cue.wav", b));
    ASSERT_EQ(c().AddWav_SampleNr, ++n) << k.what;
    const cls_sample& s = Akt_Project().Sample(n);
    const Long last = s.Sample_Len - 1;
    // Negative expectations resolve against the length: -1 gives last + 1 - 1 = last.
    EXPECT_EQ(s.Get_Loop(0), k.start < 0 ? last + 1 + k.start : k.start) << k.what;
    EXPECT_EQ(s.Get_Loop(1), k.end < 0 ? last + 1 + k.end : k.end) << k.what;
  }
}

TEST_F(SamplesPageTest, AConversionThatFailsImportsNothing) {
  open_window();
  watch_loop_editor();
  line(true);
  show_tab();
  // Points the converter at a library that cannot be loaded, so the conversion fails.
  c().Samplerate_Library = "libkorva-no-such-library.so.0";
  // The queued replies are used in order: Yes to the question, then OK on the error.
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  ModalDriver modal;  // the add-sample dialog must not appear
  page->Import_Sample_File(wav_file("f.wav", wav(44100, 16, 4410)));
  EXPECT_EQ(modal.acted(), 0);
  ASSERT_EQ(dialogs().records().size(), 2u);
  // Record 0 is the question and record 1 is the failure.
  EXPECT_EQ(dialogs().records()[1].text, OwnText("sample_conversion_failed"));
  EXPECT_EQ(dialogs().records()[1].title, "Fehler");
  EXPECT_EQ(Akt_Project().SampleColl.Count(), 0);
  // The loop editor is never reached when the conversion fails.
  EXPECT_TRUE(loop_calls.empty());
}

TEST_F(SamplesPageTest, CancelOrCloseSkipsTheLoopEditorAndChangesNothing) {
  open_window();
  watch_loop_editor();
  show_tab();
  const std::string f = wav_file("f.wav", wav(22050, 8, 1000));
  {
    // A first import that completes gives one grid row and one loop call to compare against.
    ModalDriver modal;
    answer_dialog(modal, 0, "erst");
    page->Import_Sample_File(f);
  }
  ASSERT_EQ(loop_calls.size(), 1u);
  // Recalc_Size runs before the baseline is taken, so the later comparisons see the same
  // calculation.
  Akt_Project().Recalc_Size();
  const Long size = Akt_Project().Project_Size();
  // Two ways of leaving the dialog: closing its window and pressing Command2.
  for (auto end : {std::function<void(QWidget*)>([](QWidget* m) { m->close(); }),
                   std::function<void(QWidget*)>([](QWidget* m) { ModalDriver::press(m, "Command2"); })}) {
    ModalDriver modal;
    modal.then(end);
    page->Import_Sample_File(f);
    // AddWav_SampleNr of 0 marks that no sample was added.
    EXPECT_EQ(c().AddWav_SampleNr, 0);
    EXPECT_EQ(loop_calls.size(), 1u);
    // The unchanged size shows no partial sample was left behind.
    EXPECT_EQ(Akt_Project().Project_Size(), size);
    EXPECT_EQ(grid->rowCount(), 1);
  }
}

TEST_F(SamplesPageTest, TheButtonAsksForAWavFileFromTheRightFolder) {
  open_window();
  show_tab();
  // The start folder is StdSamplesdir when set, else LastSamplesdir, else Projektdir.
  c().Projektdir = "/proj/";
  c().LastSamplesdir = "";
  c().StdSamplesdir = "";
  // A cancelled chooser (nullopt) and an empty answer both import nothing.
  dialogs().answer_open(std::nullopt);
  QTest::mouseClick(control<QPushButton>("cmd_add_sample"), Qt::LeftButton);
  c().LastSamplesdir = "/last/";
  dialogs().answer_open(std::string());
  QTest::mouseClick(control<QPushButton>("cmd_add_sample"), Qt::LeftButton);
  c().StdSamplesdir = "/std/";
  const std::string f = wav_file("Pfiff.WAV", wav(22050, 8, 500));
  dialogs().answer_open(f);
  ModalDriver modal;
  // Combo entry 7 holds type code 8, which is the Art checked at the end.
  answer_dialog(modal, 7, "Pfiff");
  // The second queued handler answers the loop editor, which opens after the add-sample dialog.
  modal.then([](QWidget* m) { ModalDriver::press(m, "cmd_ok"); });  // the loop editor
  QTest::mouseClick(control<QPushButton>("cmd_add_sample"), Qt::LeftButton);

  const auto& r = dialogs().records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].file.initial_folder, "/proj/");
  EXPECT_EQ(r[1].file.initial_folder, "/last/");
  EXPECT_EQ(r[2].file.initial_folder, "/std/");
  EXPECT_EQ(r[0].file.filter, "Wav Datei (*.wav)|*.wav");
  EXPECT_EQ(r[0].file.default_ext, "wav");
  // The chosen file's folder, with a trailing slash, becomes LastSamplesdir.
  EXPECT_EQ(c().LastSamplesdir, tmp() + "wav/");
  EXPECT_EQ(Akt_Project().Sample(1).Art, 8);
  EXPECT_EQ(Akt_Project().Sample(1).Dateiname, "Pfiff.WAV");
}

// ---- the chosen sample ----

TEST_F(SamplesPageTest, TheChosenSampleShowsItsEventsLoopAndOutputEntries) {
  open_window();
  add_sample(7, 1, 22050);
  add_sample(12, 2, 11025, 1);
  cls_sample& s = Akt_Project().Sample(7);
  // The sample's length is 22050 frames. Event 0 is active, with list entries 4 and 2 and position
  // 992.
  s.Get_Event(0) = cls_sevent{1, 992, 0, 0, 4, 2};
  s.Get_Event(1) = cls_sevent{0, 50, 0, 0, 9, 1};  // off: both lists show entry 0
  s.Set_Loop(0, 1000);
  // Each output entry k is a CV pair at 726 + 2k: the sample first, then the code.
  Akt_Project().set_CV(726, 12);
  Akt_Project().set_CV(727, 5);
  Akt_Project().set_CV(728, 0);
  Akt_Project().set_CV(729, 200);
  Akt_Project().set_CV(730, 7);
  Akt_Project().set_CV(731, 255);
  // The flag is cleared so the test can prove that showing the sample writes nothing.
  Set_Modified(false);
  show_tab();
  choose(7);

  EXPECT_EQ(control<QGroupBox>("Frame_Events")->title(), "Events Sample Nr. 7");
  EXPECT_EQ(event_typ(0)->currentIndex(), 4);
  EXPECT_EQ(event_aktion(0)->currentIndex(), 2);
  EXPECT_EQ(event_pos(0)->text(), "992");
  // 992 / 22050 = 0.04499, shown as 0,045. The length is 22050 / 22050 = 1,000.
  EXPECT_EQ(event_time(0)->text(), "Pos. = 0,045s / 1,000s");
  EXPECT_EQ(event_typ(1)->currentIndex(), 0);
  EXPECT_EQ(event_aktion(1)->currentIndex(), 0);
  EXPECT_EQ(loop_pos(0)->text(), "1000");
  // add_sample put the loop end on the last frame. 22049 / 22050 = 0.99995 rounds to 1,000.
  EXPECT_EQ(loop_pos(1)->text(), "22049");
  EXPECT_EQ(loop_time(1)->text(), "Pos. = 1,000s / 1,000s");
  // Entry 0 belongs to sample 12: the label shows its owner, and code 5 appears as FA3.
  EXPECT_EQ(label19(0)->text(), "12");
  EXPECT_EQ(fa_ein(0)->currentText(), "FA3");
  EXPECT_FALSE(fa_ein(0)->isEnabled());  // sample 12's entry
  EXPECT_EQ(label19(1)->text(), "");
  // Entry 1 names no sample (0), so it stays editable for the chosen sample.
  EXPECT_EQ(fa_ein(1)->currentText(), " --- ");  // code 200
  EXPECT_TRUE(fa_ein(1)->isEnabled());
  EXPECT_EQ(fa_ein(2)->currentText(), "Venti");
  EXPECT_TRUE(fa_ein(2)->isEnabled());
  EXPECT_FALSE(c().Project_Modified);  // showing wrote nothing

  // For sample 12 the ownership flips: entry 0 is its own and entry 2, owned by sample 7, is
  // locked.
  choose(12);
  EXPECT_TRUE(fa_ein(0)->isEnabled());
  EXPECT_FALSE(fa_ein(2)->isEnabled());
  EXPECT_FALSE(c().Project_Modified);
  // Event_Lock is back at 0 once the filling is done.
  EXPECT_EQ(c().Event_Lock, 0);
}

TEST_F(SamplesPageTest, EventListsEditTheEvent) {
  open_window();
  add_sample(3, 1, 1000);
  show_tab();
  choose(3);
  cls_sevent& e = Akt_Project().Sample(3).Get_Event(0);

  // "No Func" on an event whose code is 0 changes nothing else and marks nothing.
  e.ActiveFlag = 1;
  // Selecting 5 first makes the later return to 0 a real change that reaches the handler.
  event_typ(0)->setCurrentIndex(5);
  Set_Modified(false);
  // Ausgang is zeroed behind the list's back, so "No Func" meets code 0. Only ActiveFlag is
  // cleared, and nothing is marked.
  e.Ausgang = 0;
  event_typ(0)->setCurrentIndex(0);
  EXPECT_EQ(e.ActiveFlag, 0);
  EXPECT_FALSE(c().Project_Modified);

  event_typ(0)->setCurrentIndex(4);
  EXPECT_EQ(e.ActiveFlag, 1);
  EXPECT_EQ(e.Ausgang, 4);
  EXPECT_TRUE(c().Project_Modified);
  // Column 5 shows a check mark for the sample's active event.
  EXPECT_EQ(column(5), QStringList{QString::fromUtf8("\u2713")});  // the grid was refreshed

  Set_Modified(false);
  event_aktion(0)->setCurrentIndex(2);
  EXPECT_EQ(e.Zustand, 2);
  EXPECT_TRUE(c().Project_Modified);
  // "No Func" on a non-zero code clears both the code and the active flag.
  event_typ(0)->setCurrentIndex(0);
  EXPECT_EQ(e.Ausgang, 0);
  EXPECT_EQ(e.ActiveFlag, 0);
  EXPECT_EQ(column(5), QStringList{""});
}

TEST_F(SamplesPageTest, PositionBoxesAreKeptInsideTheSample) {
  open_window();
  add_sample(1, 1, 1000);
  add_sample(2, 1, 0);
  show_tab();
  choose(1);
  struct Case { const char* typed; const char* shown; Long stored; };
  // Length 1000 limits positions to 999. Each typed value is clamped, stored at once and marks the
  // project modified.
  for (const Case& k : {Case{"-5", "0", 0}, Case{"500", "500", 500}, Case{"1000", "999", 999}, Case{"99999", "999", 999}}) {
    Set_Modified(false);
    event_pos(1)->setText(k.typed);
    EXPECT_EQ(event_pos(1)->text(), k.shown) << k.typed;
    EXPECT_EQ(Akt_Project().Sample(1).Get_Event(1).SamplePos, k.stored) << k.typed;
    EXPECT_TRUE(c().Project_Modified) << k.typed;
    loop_pos(0)->setText(k.typed);
    EXPECT_EQ(loop_pos(0)->text(), k.shown) << k.typed;
    EXPECT_EQ(Akt_Project().Sample(1).Get_Loop(0), k.stored) << k.typed;
  }
  // 999 / 22050 and 1000 / 22050 both round to 0,045.
  EXPECT_EQ(event_time(1)->text(), "Pos. = 0,045s / 0,045s");
  EXPECT_EQ(loop_time(0)->text(), "Pos. = 0,045s / 0,045s");
  choose(2);  // length 0: only negatives are corrected
  event_pos(0)->setText("77");
  EXPECT_EQ(event_pos(0)->text(), "77");
  EXPECT_EQ(Akt_Project().Sample(2).Get_Event(0).SamplePos, 77);
  event_pos(0)->setText("-1");
  EXPECT_EQ(event_pos(0)->text(), "0");
  EXPECT_EQ(c().Event_Lock, 0);
}

TEST_F(SamplesPageTest, OutputEntriesWriteTheirTwoCvs) {
  open_window();
  add_sample(7, 1, 100);
  add_sample(256, 1, 100);
  show_tab();
  choose(7);
  Set_Modified(false);
  // Entry 16 writes the sample number into 726 and 255 into 727.
  fa_ein(0)->setCurrentIndex(16);
  EXPECT_EQ(Akt_Project().CV(726), 7);
  EXPECT_EQ(Akt_Project().CV(727), 255);
  EXPECT_EQ(label19(0)->text(), "7");
  EXPECT_TRUE(c().Project_Modified);
  // Entry 5 uses CVs 726 + 2·5 = 736 and 737.
  fa_ein(5)->setCurrentIndex(3);
  EXPECT_EQ(Akt_Project().CV(736), 7);
  EXPECT_EQ(Akt_Project().CV(737), 3);
  // Entry 0 clears both CVs and the owner label.
  fa_ein(0)->setCurrentIndex(0);
  EXPECT_EQ(Akt_Project().CV(726), 0);
  EXPECT_EQ(Akt_Project().CV(727), 0);
  EXPECT_EQ(label19(0)->text(), "");

  // Sample 256 does not fit the byte CV: its lists are off, and a change writes nothing.
  choose(256);
  // All six lists are disabled for a sample number above 255.
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(fa_ein(k)->isEnabled()) << k;
  fa_ein(1)->setCurrentIndex(2);
  EXPECT_EQ(Akt_Project().CV(728), 0);
  EXPECT_EQ(Akt_Project().CV(729), 0);
}

TEST_F(SamplesPageTest, FillingThePageWritesNothing) {
  open_window();
  add_sample(1, 1, 100);
  Akt_Project().Sample(1).Get_Event(0) = cls_sevent{1, 5, 0, 0, 3, 1};
  Akt_Project().set_CV(726, 1);
  Akt_Project().set_CV(727, 255);
  Set_Modified(false);
  show_tab();
  choose(1);
  // An explicit refresh and the settings menu's refreshes, after which nothing may be marked.
  page->RefreshSamplesPage();
  w->hooks.Show_Settings = nullptr;  // the refreshes after the settings dialog alone
  w->mnu_settings_Click();
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(c().Event_Lock, 0);
  // The event list still shows the stored entry 3.
  EXPECT_EQ(event_typ(0)->currentIndex(), 3);
}

TEST_F(SamplesPageTest, ListsFollowTheLanguageAndKeepTheirEntry) {
  open_window();
  add_sample(1, 1, 100);
  Akt_Project().Sample(1).Get_Event(1) = cls_sevent{1, 5, 0, 0, 3, 1};
  show_tab();
  choose(1);
  // Zustand 1 selects the second action text.
  ASSERT_EQ(event_aktion(1)->currentText(), "Aus/Links");
  ASSERT_EQ(event_typ(0)->count(), 24);
  ASSERT_EQ(fa_ein(0)->count(), 17);
  // The captions are rebuilt for English on the already filled lists.
  c().Sprache = 1;
  page->SetSampleEventCaptions();
  EXPECT_EQ(event_aktion(1)->currentText(), "Off/Left");
  // The stored index 3 is kept, so the text is now FA1.
  EXPECT_EQ(event_typ(1)->currentText(), "FA1");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(label19(k)->text(), "") << k;
  EXPECT_FALSE(c().Project_Modified);
}

// ---- memory labels ----

TEST_F(SamplesPageTest, MemoryLabelsWaitForALoadedPackage) {
  open_window();
  // Preset texts show which labels the tab leaves alone before any package is loaded.
  auto* speicher = control<QLabel>("lab_speicher");
  auto* tq = control<QLabel>("lab_TQ_ok");
  auto* tr = control<QLabel>("lab_TR_ok");
  speicher->setText("Speicher");
  tq->setText("x");
  show_tab();
  EXPECT_EQ(speicher->text(), "Speicher");
  EXPECT_EQ(tq->text(), "");
  EXPECT_EQ(tr->text(), "");

  line(true);
  // Saving and reopening makes the project count as loaded.
  open_as_package();
  show_tab();
  Akt_Project().Recalc_Size();
  page->ShowMemoryUse();
  // The expected text is computed the same way: half-even kB of the size, then Memsize / 1024.
  EXPECT_EQ(speicher->text().toStdString(),
            "Verwendeter Speicher: " + std::to_string(static_cast<long long>(vb::RoundHalfEven(Akt_Project().Project_Size() / 1024.0))) +
                " / " + std::to_string(Akt_Project().CDecoder.Memsize() / 1024) + " kB");
  EXPECT_EQ(tq->text(), "TQ-Decoder: OK");
  // OK is drawn green, and not compatible (below) red.
  EXPECT_EQ(tq->palette().color(QPalette::WindowText), QColor(0, 150, 0));
  Akt_Project().TQ_Kompatibel = false;
  Akt_Project().Kompatibel_Ergebnis = "Project size=4194305";
  page->ShowMemoryUse();
  EXPECT_EQ(tq->text(), "TQ-Decoder: Nicht kompatibel");
  EXPECT_EQ(tq->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(tq->toolTip(), "Project size=4194305");
  // Both tooltips carry the result text as it stands.
  EXPECT_EQ(tr->toolTip(), "Project size=4194305");
}

// ---- pop-up ----

TEST_F(SamplesPageTest, DeleteRemovesOnlyAnUnusedSample) {
  open_window();
  add_sample(1, 1, 100);
  add_sample(2, 254, 100);  // always in use, not listed
  add_sample(3, 1, 100);
  show_tab();
  w->GridSampleNr = 2;
  Set_Modified(false);
  // Sample 2 has Art 254 and is always in use, so deleting it changes and marks nothing.
  action("mnu_pop_fsounds_del")->trigger();
  EXPECT_TRUE(Akt_Project().Sample_exists(2));
  EXPECT_FALSE(c().Project_Modified);

  // An output entry does not count as a use.
  Akt_Project().set_CV(726, 3);
  choose(3);
  action("mnu_pop_fsounds_del")->trigger();
  EXPECT_FALSE(Akt_Project().Sample_exists(3));
  EXPECT_TRUE(c().Project_Modified);
  // Only sample 1 remains in the grid; sample 2 was never listed.
  EXPECT_EQ(column(0), QStringList{"1"});
  EXPECT_EQ(w->GridSampleNr, 1);  // the refresh went back to row 1
}

TEST_F(SamplesPageTest, PropertiesRefreshTheGridAfterOk) {
  open_window();
  add_sample(1, 1, 100, 2, false, "Alt");
  show_tab();
  choose(1);
  ModalDriver modal;
  // The properties dialog is answered with a new name and Command1.
  modal.then([](QWidget* m) {
    static_cast<frm_addwav*>(m)->txt_infos->setText("Neu");
    ModalDriver::press(m, "Command1");
  });
  action("mnu_pop_fsounds_eig")->trigger();
  // The name column was refreshed after OK.
  EXPECT_EQ(column(2), QStringList{"Neu"});
}

}  // namespace
