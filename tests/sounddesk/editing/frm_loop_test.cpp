// sounddesk's loop and event editor on a sample of the project: loading from the record and the
// WAV file, typed positions, the function-output choice, OK into the record and the loco sets,
// Cancel, the size limits and the one window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/platform/audio_out.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/ui/windows/preview_player.h"
#include "common/ui/windows/wave_view_widget.h"
#include "sounddesk/editing/windows/frm_loop.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wav_builder.h"

namespace samples_test {

using sounddesk::frm_loop;

class SdLoopEditorTest : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // The memory backend offers one device named "Default", so the window's player can open an
    // output without sound hardware; TearDown sets the backend back to null after the window is
    // gone.
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
    audio_out::set_audio_backend(backend);
    c().Prj_Dir = tmp();
    // 16-bit, 200 samples: -1000 for the first 100, then +1000 (one rising crossing at 100).
    std::vector<int> v(200, -1000);
    for (int i = 100; i < 200; ++i) v[static_cast<std::size_t>(i)] = 1000;
    testenv::WavBuilder w;
    w.chunk("data", testenv::pcm16(v));
    testenv::write_file(tmp() + "bell.wav", w.text());
    // Record 7 holds loop 10..150 repeated twice, event 1 at 20 with type 17 and event 2 at 199
    // with action 2; the first test reads these back as box texts and combo indices.
    auto& s = c().Samples[7];
    s.ART = 3;
    s.NAME = "bell.wav";
    s.SIZE = 200;
    s.DATAPOS = 45;
    s.RES = 16;
    s.SR = 2;
    s.L1 = 10;
    s.L2 = 150;
    s.LOOPCNT = 2;
    s.Event1Pos = 20;
    s.Event2Pos = 199;
    s.Event1Typ = 17;
    s.Event2Akt = 2;
    set(1);
    set(2);
    make_current(1);
    // Cleared after the set-up writes, so each test can tell whether the window itself marked the
    // project as changed.
    c().Project_Modified = false;
  }
  void TearDown() override {
    // The editor is a single instance that can outlive a test body, so it is deleted here, before
    // the audio backend is removed.
    if (frm_loop* w = frm_loop::Instance()) delete w;
    audio_out::set_audio_backend(nullptr);
    SounddeskTest::TearDown();
  }
  // Each test except the last opens sample 7 without a modal loop.
  frm_loop* open() { return frm_loop::Open(7, false); }
  std::shared_ptr<audio_out::MemoryBackend> backend;
};

TEST_F(SdLoopEditorTest, LoadsRecordAndFileIntoThePanelledWindow) {
  c().BufferLen = 7;
  frm_loop* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->Length(), 200);
  // Display values are centred on 128: 128 - 4 gives 124 and 128 + 3 gives 131.
  EXPECT_EQ(w->Display_Data()[0], 124);  // -1000 / 256 floors to -4
  EXPECT_EQ(w->Display_Data()[150], 131);            // 1000 / 256: 3
  EXPECT_EQ(w->txt_anf->text(), "10");
  EXPECT_EQ(w->txt_end->text(), "150");
  // The combo index equals LOOPCNT 2, and with that count the loop box comes up checked.
  EXPECT_EQ(w->combo_Loops->currentIndex(), 2);
  EXPECT_TRUE(w->chk_loop->isChecked());
  EXPECT_EQ(w->txt_Event[0]->text(), "20");
  EXPECT_EQ(w->combo_Event_Typ[0]->currentIndex(), 17);
  EXPECT_EQ(w->combo_Event_Aktion[1]->currentIndex(), 2);
  EXPECT_EQ(w->Half_Len(), 1764);  // 8 x 22050 / 100
  EXPECT_EQ(w->cmd_abbruch->text().toStdString(), "Cancel");
  // The editing controls sit inside Frame2, while OK and the wave picture are direct children of
  // the window; the resize test checks both placements.
  for (QWidget* inside : {static_cast<QWidget*>(w->txt_anf), static_cast<QWidget*>(w->combo_funcein),
                          static_cast<QWidget*>(w->txt_Event[1]), static_cast<QWidget*>(w->cmd_play)})
    EXPECT_EQ(inside->parentWidget(), w->Frame2) << inside->objectName().toStdString();
  EXPECT_EQ(w->cmd_ok->parentWidget(), w);
  EXPECT_EQ(w->Pic1->parentWidget(), w);
}

TEST_F(SdLoopEditorTest, TypedPositionsAreKeptInsideTheSample) {
  frm_loop* w = open();
  struct Case { const char* typed; Long start; };
  // With loop end 150 and size 200, a start equal to 150 or 200 reads as 0, 40 is kept, and
  // unparseable text reads as 0.
  for (const Case& k : {Case{"150", 0}, Case{"200", 0}, Case{"40", 40}, Case{"x", 0}}) {
    w->txt_anf->setText(k.typed);
    EXPECT_EQ(w->Loop_Start(), k.start) << k.typed;
  }
  struct EventCase { const char* typed; QString shown; Long pos; };
  // After focus loss the box text is clamped into 0..199 (-3 shows 0, 500 shows 199), while
  // Event_Pos stays at 56 from the rounded 55.5; text like "abc" stays in the box and reads as 0.
  for (const EventCase& k : {EventCase{"55.5", "55.5", 56}, EventCase{"-3", "0", 56}, EventCase{"500", "199", 56},
                             EventCase{"abc", "abc", 0}}) {
    w->txt_Event[1]->setText(k.typed);
    w->txt_Event_LostFocus(1);
    EXPECT_EQ(w->txt_Event[1]->text(), k.shown) << k.typed;
    EXPECT_EQ(w->Event_Pos(1), k.pos) << k.typed;
  }
  // A click snaps to the rising crossing; the event button takes the cursor.
  w->Pic1->Mouse_Down(w->Pic1->width() * 95.0 / 200.0);
  EXPECT_EQ(w->Cursor(), 100);
  // The first event's position button copies the cursor position into that event's text box.
  QTest::mouseClick(w->cmd_Event_Pos[0], Qt::LeftButton);
  EXPECT_EQ(w->txt_Event[0]->text(), "100");
}

TEST_F(SdLoopEditorTest, OkWritesRecordKeysAndTheLowestFreeOutputSound) {
  auto& one = set(1);
  auto& two = set(2);
  // Slot 0 of set 1 holds sample 3, which has a type set, so it is not free and sample 7 is
  // written to slot 1 at OK. With no slot holding sample 7, FA_Slot reads 0 here; the next test
  // shows a sample in slot 2 reading 3.
  one.SoundFAs.set_Sample(0, 3);  // taken by another sample
  c().Samples[3].ART = 3;
  // Keys 4 of set 1 and 9 of set 2 use sample 7 with the loop flag, key 5 without it; only the
  // flagged keys receive the new loop count 5, in both sets.
  one.FTasten.set_Sample(4, 7);
  one.FTasten.set_LoopFlag(4, 1);
  one.FTasten.set_Sample(5, 7);
  two.FTasten.set_Sample(9, 7);
  two.FTasten.set_LoopFlag(9, 1);
  frm_loop* w = open();
  EXPECT_EQ(w->FA_Slot(), 0);
  w->combo_Loops->setCurrentIndex(5);
  w->combo_Loops_Click();
  w->combo_funcein->setCurrentIndex(16);
  w->txt_end->setText("120");
  QTest::mouseClick(w->cmd_ok, Qt::LeftButton);
  const auto& s = c().Samples[7];
  EXPECT_EQ(s.L2, 120);
  EXPECT_EQ(s.LOOPCNT, 5);
  EXPECT_EQ(s.LOOP, 1);
  EXPECT_EQ(one.FTasten.LoopCnt(4), 5);
  EXPECT_EQ(one.FTasten.LoopCnt(5), 0);
  EXPECT_EQ(two.FTasten.LoopCnt(9), 5);
  EXPECT_EQ(one.SoundFAs.Sample(1), 7);
  EXPECT_EQ(one.SoundFAs.FA_Index(1), 255);
  // Set 2 gets no output sound: the output is written only to the set that was current at load.
  EXPECT_EQ(two.SoundFAs.Sample(0), 0);
  EXPECT_TRUE(c().Project_Modified);
  // OK closes through deferred deletion; flushing DeferredDelete events lets Instance() return
  // null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frm_loop::Instance(), nullptr);
}

TEST_F(SdLoopEditorTest, EventsOrOutputAloneMarkTheProjectAndNoOutputClearsTheSound) {
  auto& one = set(1);
  one.SoundFAs.set_Sample(2, 7);
  one.SoundFAs.set_FA_Index(2, 4);
  frm_loop* w = open();
  // Sample 7 already in slot 2 of set 1 gives FA_Slot 3, and the combo shows that slot's index 4.
  EXPECT_EQ(w->FA_Slot(), 3);
  EXPECT_EQ(w->combo_funcein->currentIndex(), 4);
  // Index 0 means no output: at OK both the sample and the index of slot 2 are cleared.
  w->combo_funcein->setCurrentIndex(0);
  // The loco set current at load receives the change, whatever is current at OK.
  make_current(2);
  w->cmd_ok_Click();
  EXPECT_EQ(one.SoundFAs.Sample(2), 0);
  EXPECT_EQ(one.SoundFAs.FA_Index(2), 0);
  EXPECT_TRUE(c().Project_Modified);

  make_current(1);
  c().Project_Modified = false;
  w = open();
  w->combo_Event_Aktion[0]->setCurrentIndex(1);
  w->cmd_ok_Click();
  EXPECT_EQ(c().Samples[7].Event1Akt, 1);
  EXPECT_TRUE(c().Project_Modified);

  c().Project_Modified = false;
  w = open();
  // An OK with nothing changed leaves the project flag false.
  w->cmd_ok_Click();
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(SdLoopEditorTest, CancelLeavesEverythingButFreesStaleOutputSounds) {
  auto& one = set(1);
  // Slot 4 points at an empty record; opening already clears it, before Cancel, so that change
  // survives Cancel.
  one.SoundFAs.set_Sample(4, 12);  // sample 12 is empty
  one.FTasten.set_Sample(1, 7);
  one.FTasten.set_LoopFlag(1, 1);
  // Copy of record 7 taken before opening, to compare fields after Cancel.
  const auto before = c().Samples[7];
  frm_loop* w = open();
  EXPECT_EQ(one.SoundFAs.Sample(4), 0);
  w->txt_anf->setText("5");
  w->combo_Loops->setCurrentIndex(7);
  w->combo_Loops_Click();
  w->combo_funcein->setCurrentIndex(3);
  QTest::mouseClick(w->cmd_abbruch, Qt::LeftButton);
  EXPECT_EQ(c().Samples[7].L1, before.L1);
  EXPECT_EQ(c().Samples[7].LOOPCNT, before.LOOPCNT);
  // Loop key 1 stays at count 0 because the loop count 7 is dropped with Cancel, and the output
  // chosen with index 3 is written to no slot.
  EXPECT_EQ(one.FTasten.LoopCnt(1), 0);
  EXPECT_EQ(one.SoundFAs.Sample(0), 0);
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(SdLoopEditorTest, SizeSpringsBackAndOnlyAllowedSizesAreKept) {
  // Stored window sizes are in twips; twips::to_px converts them for the Qt geometry checks.
  c().Loop_Window_Width = 16500;
  c().Loop_Window_Height = 6000;
  frm_loop* w = open();
  EXPECT_EQ(w->width(), twips::to_px(16500));
  // Below the limits the window springs back to 15500 x 3000 twips and those values are stored;
  // the event loop is pumped a few times before checking.
  w->resize(twips::to_px(9000), twips::to_px(1500));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w->width(), twips::to_px(15500));
  EXPECT_EQ(w->height(), twips::to_px(3000));
  EXPECT_EQ(c().Loop_Window_Width, 15500);
  EXPECT_EQ(c().Loop_Window_Height, 3000);
  // A larger size is kept and the layout follows it: at 18000 x 9000 the picture is 17800 x 7400
  // at a 100-twip margin, OK sits 1500 from the right and 600 from the bottom, Frame2 1400 above
  // the bottom.
  w->resize(twips::to_px(18000), twips::to_px(9000));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(c().Loop_Window_Width, 18000);
  EXPECT_EQ(w->Pic1->geometry(), QRect(twips::to_px(100), twips::to_px(100), twips::to_px(18000 - 200), twips::to_px(9000 - 1600)));
  EXPECT_EQ(w->cmd_ok->geometry().topLeft(), QPoint(twips::to_px(18000 - 1500), twips::to_px(9000 - 600)));
  EXPECT_EQ(w->Frame2->y(), twips::to_px(9000 - 1400));
}

TEST_F(SdLoopEditorTest, OpenedAgainItKeepsItsSampleAndOkWritesOnlyThatRecord) {
  c().Samples[8] = c().Samples[7];
  frm_loop* w = open();
  // Opening for sample 8 while the window is up returns the same window, still on sample 7, and
  // sample 8 keeps its copied L1 of 10.
  frm_loop* again = frm_loop::Open(8, false);
  EXPECT_EQ(again, w);
  EXPECT_EQ(w->Sample_Nr, 7);
  w->txt_anf->setText("30");
  w->cmd_ok_Click();
  EXPECT_EQ(c().Samples[7].L1, 30);
  EXPECT_EQ(c().Samples[8].L1, 10);
}

TEST_F(SdLoopEditorTest, EscapeClosesForGoodSoTheNextOpeningLoadsAnew) {
  frm_loop* w = open();
  // Escape removes the window without flushing deferred deletes, so the next Open builds a new
  // window that reads sample 8's L1 of 33.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(frm_loop::Instance(), nullptr);
  c().Samples[8] = c().Samples[7];
  c().Samples[8].L1 = 33;
  frm_loop* next = frm_loop::Open(8, false);
  EXPECT_EQ(next->Sample_Nr, 8);
  EXPECT_EQ(next->Loop_Start(), 33);
}

TEST_F(SdLoopEditorTest, ModalOpeningReturnsAfterOk) {
  testenv::ModalDriver modal;
  // The callback receives the modal window, types 25 and presses the button named cmd_ok; Open(7,
  // true) returns only after that.
  modal.then([](QWidget* m) {
    auto* w = static_cast<frm_loop*>(m);
    w->txt_anf->setText("25");
    testenv::ModalDriver::press(m, "cmd_ok");
  });
  frm_loop::Open(7, true);
  EXPECT_EQ(c().Samples[7].L1, 25);
}

}  // namespace samples_test
