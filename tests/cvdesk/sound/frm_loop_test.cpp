// The loop and event editor: its load from the sample, the marker buttons and boxes with their
// checks, the waveform clicks, the preview heard through a memory sink, OK and the close box, the
// size rule, and the editor opened by page 3's import.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/platform/audio_out.h"
#include "common/platform/twips.h"
#include "common/ui/windows/preview_player.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/wave_view_widget.h"
#include "cvdesk/sound/windows/frm_loop.h"
#include "tests/cvdesk/sound/samples_fixture.h"

namespace {

using testenv::ModalDriver;

// Fixture for the loop editor on sample 1. SetUp installs the memory audio backend, and TearDown
// destroys the editor before uninstalling it, so each preview's sink lives and dies under the same
// backend.
class LoopEditorTest : public SamplesTest {
 protected:
  // SamplesTest must set up first. The current project is then emptied, and only after that does
  // the recording backend go in, so each editor opened later plays into it.
  void SetUp() override {
    SamplesTest::SetUp();
    cvdesk::Ksq_File().Leer_ksq_file();  // an empty current project
    audio_out::set_audio_backend(backend);
  }
  void TearDown() override {
    // Editor first, backend second: the editor goes while the memory backend is still installed.
    editor.reset();
    audio_out::set_audio_backend(nullptr);
    SamplesTest::TearDown();
  }
  // Sample 1 of 8-bit display data at 22.05 kHz.
  cls_sample& sample8(const std::vector<std::uint8_t>& d, Long loop_start, Long loop_end) {
    // The sample is as long as the data, one frame per byte, so a vector of 500 bytes gives frames
    // 0 to 499.
    cls_sample& s = add_sample(1, 1, static_cast<Long>(d.size()), 2, false);
    s.set_Sampledat(d);
    // Loop index 0 is the start and index 1 the end, matching the Get_Loop(0) and Get_Loop(1)
    // reads in the tests.
    s.Set_Loop(0, loop_start);
    s.Set_Loop(1, loop_end);
    return s;
  }
  // Only the rate code and the cue flag are filled in. A cue makes the editor open with "Loop"
  // ticked, as the cue-marker test shows.
  static WavInfo record(Long rate_code, bool cue) {
    WavInfo w;
    w.RateCode = rate_code;
    w.CueFound = cue ? 1 : 0;
    return w;
  }
  // The editor loaded for sample 1 (not shown modally).
  frm_loop& load(const WavInfo& wav = record(2, false)) {
    // Replacing the pointer destroys any editor a previous load() made, so one test may load
    // several times.
    editor = std::make_unique<frm_loop>();
    editor->Set_Wav_Info(wav);
    editor->Set_Sample_Number(1);
    editor->Form_Load();
    editor->show();
    settle();
    return *editor;
  }
  static std::vector<std::uint8_t> square(std::size_t n, std::size_t period) {
    std::vector<std::uint8_t> d(n);
    // With period 20, frames 0 to 9 are 200 and 10 to 19 are 60. The step from 60 at frame 19 up
    // to 200 at frame 20 is the first rise, and frame 0 is none.
    for (std::size_t k = 0; k < n; ++k) d[k] = (k % period) < period / 2 ? 200 : 60;  // rising at every multiple of period
    return d;
  }
  // The y of 20 is arbitrary, and x is truncated to whole pixels, so callers compute x from the
  // picture's width.
  void click_pic(double x) { QTest::mouseClick(editor->Pic1, Qt::LeftButton, {}, QPoint(static_cast<int>(x), 20)); }

  // One device named "Default". The tests reach it to mark it refusing and to fetch the sinks a
  // preview opened.
  std::shared_ptr<audio_out::MemoryBackend> backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
  std::unique_ptr<frm_loop> editor;
};

// OK without any edit. Init, stored as 0x9F, comes back as 132, computed from the controls. The
// loop points and both stored events are left as they were.
TEST_F(LoopEditorTest, OkAtOnceRewritesTheFlagsAndKeepsTheStoredEvents) {
  cls_sample& s = add_sample(1, 1, 1000, 2, true);
  s.Init = 0x9F;
  s.Set_Loop(0, 10);
  s.Set_Loop(1, 900);
  s.Get_Event(0) = cls_sevent{1, 300, 7, 8, 5, 1};
  s.Get_Event(1) = cls_sevent{1, 600, 0, 0, 17, 2};
  frm_loop& f = load(record(2, false));
  EXPECT_EQ(f.windowTitle().toStdString(), Txt(106));
  EXPECT_FALSE(f.chk_loop->isChecked());
  EXPECT_EQ(f.combo_Event_Typ[0]->currentText(), "No Func");
  EXPECT_EQ(f.combo_Event_Aktion[1]->currentText(), "Ein/rechts");
  EXPECT_EQ(f.Event_Pos(1), 600);
  f.cmd_ok_Click();
  EXPECT_EQ(s.Init, 132);
  EXPECT_EQ(s.Get_Loop(0), 10);
  EXPECT_EQ(s.Get_Loop(1), 900);
  EXPECT_EQ(s.Get_Event(0).Ausgang, 5);
  EXPECT_EQ(s.Get_Event(0).SamplePos, 300);
  EXPECT_EQ(s.Get_Event(0).Bedingung1, 7);
  EXPECT_EQ(s.Get_Event(1).Ausgang, 17);
  EXPECT_EQ(s.Get_Event(1).Zustand, 2);
  EXPECT_FALSE(c().Project_Modified);  // the opener marks the project
}

// Rate code 3 with a cue found opens with "Loop" ticked. Ticking "short" as well makes OK store 8
// | 32 | 64 in Init.
TEST_F(LoopEditorTest, ACueMarkerTicksLoopAndOkSetsItsBit) {
  cls_sample& s = sample8(square(500, 20), 0, 499);
  frm_loop& f = load(record(3, true));
  EXPECT_TRUE(f.chk_loop->isChecked());
  f.chk_short->setChecked(true);
  f.cmd_ok_Click();
  EXPECT_EQ(s.Init, 8 | 32 | 64);
}

// A stored 0..0 loop is widened to 0..499, the last frame of 500. The end box still shows the
// stored "0".
TEST_F(LoopEditorTest, AStoredLoopOfZeroToZeroOpensOverTheWholeSample) {
  sample8(square(500, 20), 0, 0);
  frm_loop& f = load();
  EXPECT_EQ(f.Loop_Start(), 0);
  EXPECT_EQ(f.Loop_End(), 499);
  EXPECT_EQ(f.txt_end->text(), "0");
}

TEST_F(LoopEditorTest, TypedMarkersAreCheckedAgainstEachOtherAndTheSample) {
  cls_sample& s = sample8(square(500, 20), 100, 400);
  frm_loop& f = load();
  struct Case { const char* what; QLineEdit* box; const char* typed; const char* shown; Long start, end; };
  // The cases run in order on one editor, so each builds on the one before. The inside start of
  // 120 is what the end cases are then compared against. A start at or above the end falls to 0,
  // while an end at or past 500, or below the start, falls to 499. Letters are replaced in the box
  // itself, by 0 in the start box and by 499 in the end box; otherwise the box keeps the typed
  // text.
  const Case cases[] = {
      {"start above the end: 0", f.txt_anf, "450", "450", 0, 400},
      {"start equal to the end: 0", f.txt_anf, "400", "400", 0, 400},
      {"letters: 0", f.txt_anf, "abc", "0", 0, 400},
      {"a start inside", f.txt_anf, "120", "120", 120, 400},
      {"end at the length: the last frame", f.txt_end, "500", "500", 120, 499},
      {"end below the start: the last frame", f.txt_end, "50", "50", 120, 499},
      {"letters in the end: the last frame", f.txt_end, "x", "499", 120, 499},
      {"an end inside", f.txt_end, "300", "300", 120, 300},
  };
  for (const Case& k : cases) {
    k.box->setText(k.typed);
    EXPECT_EQ(k.box->text().toStdString(), k.shown) << k.what;
    EXPECT_EQ(f.Loop_Start(), k.start) << k.what;
    EXPECT_EQ(f.Loop_End(), k.end) << k.what;
  }
  // The last case left the end at 300, so a start of 400 is too high. It goes to 0 in the model
  // and in the waveform's marker, and OK stores 0..300.
  f.txt_anf->setText("400");  // at or above the end: the marker goes to 0
  EXPECT_EQ(f.Pic1->view().loop_start, 0);
  f.cmd_ok_Click();
  EXPECT_EQ(s.Get_Loop(0), 0);
  EXPECT_EQ(s.Get_Loop(1), 300);
}

// The +/- buttons step one frame, while the double buttons jump to the nearest rising crossing
// strictly past the marker. From 100 that is 80 below, and from 400 it is 420 above.
TEST_F(LoopEditorTest, StepButtonsMoveByOneOrToTheNextCrossing) {
  // Rising crossings (lower frame j, crossing at j + 1) every 20 frames: 20, 40, 60, ...
  sample8(square(500, 20), 100, 400);
  frm_loop& f = load();
  QTest::mouseClick(f.cmd_anf_minus, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 99);
  QTest::mouseClick(f.cmd_anf_plus, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 100);
  QTest::mouseClick(f.cmd_anf_minus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 80);
  QTest::mouseClick(f.cmd_anf_plus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 100);
  QTest::mouseClick(f.cmd_end_plus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_End(), 420);
  QTest::mouseClick(f.cmd_end_minus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_End(), 400);
  QTest::mouseClick(f.cmd_end_plus, Qt::LeftButton);
  EXPECT_EQ(f.txt_end->text(), "401");
  // No crossing below or above: the ends of the sample.
  f.txt_anf->setText("15");
  QTest::mouseClick(f.cmd_anf_minus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 0);
  f.txt_end->setText("490");
  QTest::mouseClick(f.cmd_end_plus2, Qt::LeftButton);
  EXPECT_EQ(f.Loop_End(), 499);
  // From 0 the start jumps to 20 and then to 40.
  QTest::mouseClick(f.cmd_anf_plus2, Qt::LeftButton);
  QTest::mouseClick(f.cmd_anf_plus2, Qt::LeftButton);
  EXPECT_EQ(f.txt_anf->text(), "40");
}

// A click snaps the cursor to the nearest rising crossing. x at 105/500 of the width lands on 100,
// and 298/500 lands on 300. The marker buttons and an event row's position button then take the
// cursor.
TEST_F(LoopEditorTest, AClickInThePictureSnapsAndTheMarkersAndEventsTakeIt) {
  cls_sample& s = sample8(square(500, 20), 0, 499);
  frm_loop& f = load();
  const double width = f.Pic1->width();
  click_pic(width * 105 / 500);  // near frame 105: the crossing at 100
  EXPECT_EQ(f.Cursor(), 100);
  // The click drew a cursor line, and setting the loop start repaints it away.
  ASSERT_TRUE(f.Pic1->cursor_line_x());
  QTest::mouseClick(f.cmd_anf, Qt::LeftButton);
  EXPECT_EQ(f.Loop_Start(), 100);
  EXPECT_FALSE(f.Pic1->cursor_line_x());  // the redraw removed the line
  click_pic(width * 298 / 500);
  EXPECT_EQ(f.Cursor(), 300);
  QTest::mouseClick(f.cmd_end, Qt::LeftButton);
  EXPECT_EQ(f.Loop_End(), 300);
  // The right edge is the last frame, never one past it.
  click_pic(width - 1);
  f.Pic1->Mouse_Down(width);
  EXPECT_EQ(f.Cursor(), 499);
  // Event row 1 gets type index 16 and action index 2, and its position button puts it at the
  // cursor, 499. OK stores these as output 16 and state 2 and makes it active. Row 0, never
  // touched, stays inactive.
  f.combo_Event_Typ[1]->setCurrentIndex(16);
  f.combo_Event_Aktion[1]->setCurrentIndex(2);
  QTest::mouseClick(f.cmd_Event_Pos[1], Qt::LeftButton);
  // Magnified around the loop start, a click at the centre lands on it.
  f.Opt_Zoom[1]->setChecked(true);
  // With the zoom around the loop start, the middle of the picture maps to frame 100.
  f.Pic1->Mouse_Down(wave::nearest(wave::nearest(width) / 2.0));
  EXPECT_EQ(f.Cursor(), 100);
  QTest::mouseClick(f.cmd_ok, Qt::LeftButton);
  EXPECT_EQ(s.Get_Loop(0), 100);
  EXPECT_EQ(s.Get_Loop(1), 300);
  EXPECT_EQ(s.Get_Event(1).ActiveFlag, 1);
  EXPECT_EQ(s.Get_Event(1).SamplePos, 499);
  EXPECT_EQ(s.Get_Event(1).Ausgang, 16);
  EXPECT_EQ(s.Get_Event(1).Zustand, 2);
  EXPECT_EQ(s.Get_Event(0).ActiveFlag, 0);
}

// The loop-count list runs from "Bis Aus" to "8x", 8 entries. Choosing "Bis Aus" does not tick
// "Loop", a count does, and going back to "Bis Aus" does not untick it.
TEST_F(LoopEditorTest, TheLoopCountListTicksLoopButBisAusDoesNot) {
  sample8(square(500, 20), 0, 499);
  frm_loop& f = load();
  ASSERT_EQ(f.combo_Loops->count(), 8);
  EXPECT_EQ(f.combo_Loops->itemText(0), "Bis Aus");
  EXPECT_EQ(f.combo_Loops->itemText(7), "8x");
  EXPECT_EQ(f.combo_funcein->count(), 17);
  f.combo_Loops->setCurrentIndex(0);
  f.combo_Loops_Click();
  EXPECT_FALSE(f.chk_loop->isChecked());
  f.combo_Loops->setCurrentIndex(2);  // 3x
  f.combo_Loops_Click();
  EXPECT_TRUE(f.chk_loop->isChecked());
  f.combo_Loops->setCurrentIndex(0);
  f.combo_Loops_Click();
  EXPECT_TRUE(f.chk_loop->isChecked());
}

TEST_F(LoopEditorTest, SamplesOfNoOrOneFrameHaveNoWaveformAndStillWrite) {
  // For 0 and 1 frames, the stored 5..9 loop is shown as 0..0. Play, the crossing and step buttons
  // and both zooms are disabled. A click and a repaint leave the cursor at 0, and OK stores loop
  // 0..0 with Init 4.
  for (Long n : {0, 1}) {
    cls_sample& s = sample8(std::vector<std::uint8_t>(static_cast<std::size_t>(n), 200), 5, 9);
    frm_loop& f = load();
    EXPECT_EQ(f.Loop_Start(), 0) << n;
    EXPECT_EQ(f.Loop_End(), 0) << n;
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmd_play, f.cmd_anf_plus2, f.cmd_end_minus, f.Opt_Zoom[1], f.Opt_Zoom[2]})
      EXPECT_FALSE(w->isEnabled()) << n << " " << w->objectName().toStdString();
    f.Pic1->Mouse_Down(f.Pic1->width());
    f.Pic1->repaint();
    EXPECT_EQ(f.Cursor(), 0) << n;
    f.cmd_ok_Click();
    EXPECT_EQ(s.Get_Loop(0), 0) << n;
    EXPECT_EQ(s.Get_Loop(1), 0) << n;
    EXPECT_EQ(s.Init, 4) << n;
  }
}

// While the only device refuses to open, Play is disabled and its tooltip says why. A backend with
// no devices falls back to a null output, so Play is enabled there with no tooltip.
TEST_F(LoopEditorTest, PlayIsRefusedWhenTheOutputCannotBeOpened) {
  sample8(square(5000, 20), 0, 4999);
  backend->refusing.insert("Default");
  frm_loop& f = load();
  EXPECT_FALSE(f.cmd_play->isEnabled());
  EXPECT_EQ(f.cmd_play->toolTip().toStdString(), OwnText("loop_preview_no_output"));
  // With no device at all the null output plays.
  audio_out::set_audio_backend(std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{}));
  frm_loop& g = load();
  EXPECT_TRUE(g.cmd_play->isEnabled());
  EXPECT_TRUE(g.cmd_play->toolTip().isEmpty());
  // Playing there says once that nothing is heard, in the user's language.
  c().Sprache = 2;
  const std::size_t before = dialogs().records().size();
  dialogs().answer_message(ui::MsgResult::OK);
  QTest::mouseClick(g.cmd_play, Qt::LeftButton);
  ASSERT_EQ(dialogs().records().size(), before + 1);
  EXPECT_EQ(dialogs().records().back().text, OwnText("no_sound_output", 2));
  for (int k = 0; k < 2; ++k) QTest::mouseClick(g.cmd_play, Qt::LeftButton);  // stop, play again
  EXPECT_EQ(dialogs().records().size(), before + 1);
}

TEST_F(LoopEditorTest, PlayLoopsThroughTheSinkAndTheCloseBoxWritesNothing) {
  // The loop is frames 100 to 199 of 5000. Four advances of 1102 frames give 4408 frames heard.
  cls_sample& s = sample8(square(5000, 20), 100, 199);
  s.Init = 0x11;
  frm_loop& f = load(record(2, true));
  QTest::mouseClick(f.cmd_play, Qt::LeftButton);
  EXPECT_EQ(f.cmd_play->text(), "End Loop");
  // The last sink is the one opened by this Play click.
  auto& sink = *backend->sinks().back();
  for (int k = 0; k < 4; ++k) {
    sink.advance(1102);
    settle();
  }
  // After the first pass the loop 100..199 repeats.
  const auto& heard = sink.played();
  ASSERT_EQ(heard.size(), 4u * 1102);
  // After the first pass through frames 0 to 199, heard frame k is display frame 100 + (k - 200) %
  // 100. For example, k = 250 is frame 150 and k = 300 is frame 100 again.
  for (std::size_t k = 200; k < heard.size(); ++k)
    ASSERT_EQ(heard[k], f.Display_Data()[100 + (k - 200) % 100]) << k;
  // The playback tick is drawn on the picture while Timer_Pos stays inactive.
  EXPECT_TRUE(f.Pic1->tick_x());
  EXPECT_FALSE(f.Timer_Pos->isActive());
  // Unticking "Loop" ends looping; the close box stops playback and writes nothing.
  QTest::mouseClick(f.chk_loop, Qt::LeftButton);
  EXPECT_FALSE(f.Player().looping());
  f.txt_anf->setText("150");
  // Closing discards the typed start of 150 and the stored Init 0x11, and playback ends in the
  // Stopped state.
  f.close();  // the title bar's close box
  EXPECT_EQ(sink.status(), audio_out::Status::Stopped);
  EXPECT_EQ(s.Init, 0x11);
  EXPECT_EQ(s.Get_Loop(0), 100);
}

TEST_F(LoopEditorTest, TheSizeIsKeptAndNeverBelowTheMinimum) {
  sample8(square(500, 20), 0, 499);
  // The stored size is in twips and is applied on load, converted to pixels.
  c().Loop_Window_Width = 18000;
  c().Loop_Window_Height = 9000;
  frm_loop& f = load();
  EXPECT_EQ(f.width(), twips::to_px(18000));
  f.resize(twips::to_px(16500), twips::to_px(6000));
  settle();
  EXPECT_EQ(c().Loop_Window_Width, 16500);
  EXPECT_EQ(c().Loop_Window_Height, 6000);
  // The picture's width is the window's width less 400 twips, and OK sits 1500 twips from the
  // right edge.
  EXPECT_EQ(f.Pic1->width(), twips::to_px(16500 - 400));
  EXPECT_EQ(f.cmd_ok->x(), twips::to_px(16500 - 1500));
  // The minimum is 15000 by 3000 twips. A smaller width is raised to 15000, and a height of 1500
  // becomes 3000, which is also what is stored.
  f.resize(twips::to_px(9000), twips::to_px(6000));
  settle();
  EXPECT_EQ(f.width(), twips::to_px(15000));
  f.resize(twips::to_px(16000), twips::to_px(1500));
  settle();
  EXPECT_EQ(f.height(), twips::to_px(3000));
  EXPECT_EQ(c().Loop_Window_Height, 3000);
}

// ---- opened by page 3's import ----

TEST_F(LoopEditorTest, ImportingAWavOpensTheEditorAndItsLoopShowsOnThePage) {
  open_window();
  line(false);
  show_tab();
  // 22.05 kHz 16-bit with a cue marker at 1000: a sine of 441 Hz, one rising crossing each 50 frames.
  testenv::WavBuilder b;
  // One second at 22050 Hz. The sine's period is 50 frames, and its -0.3 phase keeps frame 0 off a
  // crossing.
  b.rate = 22050;
  b.bits = 16;
  std::vector<int> v(22050);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<int>(12000 * std::sin(2 * M_PI * static_cast<double>(k) / 50.0 - 0.3));
  b.chunk("data", testenv::pcm16(v)).cue(1, 1000);
  // The handlers serve the modal windows as they open. The first is left with "Command1", and the
  // second is the loop editor, which is driven and then closed with OK.
  ModalDriver modal;
  modal.then([](QWidget* m) { ModalDriver::press(m, "Command1"); });
  std::string play_caption;
  Long start = -1, end = -1;
  bool ticked = false;
  modal.then([&](QWidget* m) {
    auto* f = static_cast<frm_loop*>(m);
    ticked = f->chk_loop->isChecked();
    const double width = f->Pic1->width();
    // The clicks aim at frames 5010 and 9990 and snap to the nearest rising crossings, so the
    // checks allow one period of 50 frames either way.
    QTest::mouseClick(f->Pic1, Qt::LeftButton, {}, QPoint(static_cast<int>(width * 5010 / 22050), 30));
    QTest::mouseClick(f->cmd_anf, Qt::LeftButton);
    QTest::mouseClick(f->Pic1, Qt::LeftButton, {}, QPoint(static_cast<int>(width * 9990 / 22050), 30));
    QTest::mouseClick(f->cmd_end, Qt::LeftButton);
    start = f->Loop_Start();
    end = f->Loop_End();
    QTest::mouseClick(f->cmd_play, Qt::LeftButton);
    play_caption = f->cmd_play->text().toStdString();
    ModalDriver::press(m, "cmd_ok");
  });
  // The import returns only after both modal windows have closed, so the captured values are final
  // here.
  page->Import_Sample_File(wav_file("loop.wav", b));
  EXPECT_TRUE(ticked);
  EXPECT_EQ(play_caption, "End Loop");
  // Both ends sit on rising crossings of the display data.
  const cls_sample& s = Akt_Project().Sample(1);
  const auto d = wave::Display_Data(s.Sampledat(), true, s.Sample_Len);
  // Display data rise through 128: the frame before each marker is below 128 and the marker frame
  // is at or above it.
  for (Long p : {start, end}) {
    ASSERT_GT(p, 0);
    EXPECT_LT(d[static_cast<std::size_t>(p - 1)], 128) << p;
    EXPECT_GE(d[static_cast<std::size_t>(p)], 128) << p;
  }
  EXPECT_NEAR(start, 5010, 50);
  EXPECT_NEAR(end, 9990, 50);
  EXPECT_EQ(s.Init, 128 | 8 | 4);
  // The page's loop boxes show the markers that the editor stored.
  EXPECT_EQ(loop_pos(0)->text(), QString::number(start));
  EXPECT_EQ(loop_pos(1)->text(), QString::number(end));
}

}  // namespace
