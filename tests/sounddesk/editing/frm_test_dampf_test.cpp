// The set preview: its driving rules as tables, and the window on a project of WAV files with the
// virtual clock driving its two timers and a memory sink hearing what it plays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "common/platform/audio_out.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/set_preview.h"
#include "sounddesk/editing/windows/frm_test_dampf.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/wav_builder.h"

namespace set_preview_test {

using sounddesk::frm_test_dampf;

// Target 0 shows 50 ms, 52 shows 100 ms, 99 shows 1040 ms, and 100 is the standstill, shown as
// "STOP".
TEST(SdPreviewRules, SpeedLabelAndInterval) {
  struct Case { Integer target; const char* label; };
  for (const Case& k : {Case{99, "1040 ms"}, Case{0, "50 ms"}, Case{100, "STOP"}, Case{52, "100 ms"}})
    EXPECT_EQ(sounddesk::Speed_Label(k.target), k.label) << k.target;
}

TEST(SdPreviewRules, StepFollowsTheSwitchingTimesAbove) {
  sounddesk::DSet_Rec d;
  d.STUFEN = 2;
  d.time[0] = 400;
  d.time[1] = 200;
  struct Case { Integer interval, step; };
  // With switching times 400 and 200, an interval above 400 is step 0, above 200 step 1, below 200
  // step 2; an interval equal to a time stays at the lower step (400 gives 0, 200 gives 1).
  for (const Case& k : {Case{450, 0}, Case{300, 1}, Case{150, 2}, Case{400, 0}, Case{200, 1}})
    EXPECT_EQ(sounddesk::Chuff_Step(d, k.interval), k.step) << k.interval;
}

TEST(SdPreviewRules, LevelAndSampleFallback) {
  EXPECT_EQ(sounddesk::Chuff_Level(50, 50), 0);
  EXPECT_EQ(sounddesk::Chuff_Level(40, 50), 1);  // toward a larger position: braking
  EXPECT_EQ(sounddesk::Chuff_Level(60, 50), 2);  // toward a smaller position: accelerating
  sounddesk::DSet_Rec d;
  // Entries are indexed step + 10 * (level + 3 * slot), with level 0 M, 1 L and 2 H; for example
  // step 1, L, slot 2 gives 1 + 10 * 7 = 71.
  d.sample[1 + 10 * (0 + 3 * 2)] = 7;  // step 1, M, slot 2
  d.sample[1 + 10 * (1 + 3 * 2)] = 8;  // step 1, L, slot 2
  EXPECT_EQ(sounddesk::Chuff_Sample(d, 1, 1, 2), 8);
  EXPECT_EQ(sounddesk::Chuff_Sample(d, 1, 2, 2), 7);  // no H sample: the M sample
  // An empty M entry gives 0; the fallback to M applies only to a missing H sample.
  EXPECT_EQ(sounddesk::Chuff_Sample(d, 1, 0, 3), 0);
}

TEST(SdPreviewRules, MomentumValueFromText) {
  struct Case { const char* text; std::optional<Integer> value; };
  // Numbers are clamped into 1..255 (0 and -5 become 1, 300 becomes 255), "abc" also gives 1,
  // while "12a" and empty text give no value.
  const Case cases[] = {{"20", 20}, {"0", 1}, {"-5", 1}, {"300", 255}, {"abc", 1},
                        {"12a", std::nullopt}, {"", std::nullopt}, {"255", 255}};
  for (const Case& k : cases) EXPECT_EQ(sounddesk::Momentum_Value(k.text), k.value) << k.text;
}

class SdSetPreview : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
    audio_out::set_audio_backend(backend);
    c().Prj_Dir = tmp();
    set(1);
    make_current(1);
    // Chuffs: step 0 M slots 0..3 samples 1..4; step 0 H slot 0 sample 5; step 1 M slot 0 sample 6.
    for (Integer n = 1; n <= 6; ++n) wav_sample(n, "s" + std::to_string(n) + ".wav", 1000 * n);
    auto& d = c().DSets[0];
    d.used = -1;
    d.NAME = "Dampf A";
    d.STUFEN = 1;
    d.SLOTS = 3;
    d.time[0] = 400;
    // 10 * 3 * slot gives entries 0, 30, 60 and 90 (step 0, M, slots 0..3); entry 20 is step 0 H
    // slot 0, and entry 1 is step 1 M slot 0.
    for (Integer slot = 0; slot <= 3; ++slot) d.sample[static_cast<std::size_t>(10 * 3 * slot)] = slot + 1;
    d.sample[10 * 2] = 5;
    d.sample[1] = 6;
    // Set 5 is the other used steam set, which the set-slider test picks; diesel set 2 is named
    // for the diesel test.
    c().DSets[5].used = -1;
    c().DSets[5].NAME = "Dampf F";
    c().DiSets[2].NAME = "Diesel C";
    c().Project_Modified = false;
  }
  void TearDown() override {
    if (frm_test_dampf* w = frm_test_dampf::Instance()) delete w;
    audio_out::set_audio_backend(nullptr);
    SounddeskTest::TearDown();
  }
  // A 44.1 kHz 16-bit sample of 20000 values of one level (longer than a refill).
  void wav_sample(Integer n, const std::string& name, int level) {
    testenv::WavBuilder w;
    w.rate = 44100;
    w.chunk("data", testenv::pcm16(std::vector<int>(20000, level)));
    testenv::write_file(tmp() + name, w.text());
    add_sample(n, 1, n);
    c().Samples[static_cast<std::size_t>(n)].NAME = name;
    c().Samples[static_cast<std::size_t>(n)].INFO = "Info " + std::to_string(n);
  }
  // Kind 0 opens the steam preview, kind 1 the diesel preview.
  frm_test_dampf* open(Integer kind = 0) { return frm_test_dampf::Show_Preview(kind, nullptr); }
  sounddesk::cls_Lokset& lokset() { return set(1); }

  // Advancing this clock fires the window's timer ticks that fall in the advanced span.
  ticks::VirtualClock clock;
  std::shared_ptr<audio_out::MemoryBackend> backend;
};

TEST_F(SdSetPreview, LoadsTheSetAndTheSingleSounds) {
  lokset().FTasten.set_Sample(1, 3);
  lokset().FTasten.set_Volume(1, 2);
  frm_test_dampf* w = open();
  EXPECT_EQ(w->windowTitle(), "Dampf-Set vorhören");
  EXPECT_EQ(w->lab_name->text(), "Dampf A");
  EXPECT_EQ(w->lab_speed->text(), "STOP");
  EXPECT_EQ(w->txt_cv3->text(), "20");
  // Momentum 20 shows in the spin box as 256 - 20 = 236, and the ramp timer runs at 20 x 9 = 180
  // ms.
  EXPECT_EQ(w->spn_cv3->value(), 236);
  EXPECT_EQ(w->Timer2_Interval(), 180);
  EXPECT_EQ(w->cmd_anz->text(), "H");
  // Stored volume 2 shows as 9 - 2 = 7; sliders show 9 minus the stored value.
  EXPECT_EQ(w->sld_F_V[1]->value(), 7);
  EXPECT_EQ(w->lab_f_info[1]->text(), "Info 3");
  // A function key with a sample gets the green style, an empty one stays grey.
  EXPECT_TRUE(w->cmd_play_f[1]->styleSheet().contains("100, 255, 100"));
  EXPECT_TRUE(w->cmd_play_f[2]->styleSheet().contains("200, 200, 200"));
  EXPECT_FALSE(w->cmd_abl[0]->isEnabled());
  EXPECT_TRUE(w->sld_speed->isVisible());
  EXPECT_FALSE(w->Label1->isVisible());
  // Every chuff entry of steps 0..1, levels 0..2, slots 0..3 has its buffer.
  EXPECT_EQ(w->Chuff_File(0, 2, 0), tmp() + "s5.wav");
  // H slot 1 has no sample, so the M sample s2.wav stands in.
  EXPECT_EQ(w->Chuff_File(0, 2, 1), tmp() + "s2.wav");  // no H sample: the M sample
  EXPECT_EQ(w->Chuff_File(1, 0, 0), tmp() + "s6.wav");
  EXPECT_NE(w->Chuff_Buffer(0, 1, 3), nullptr);
}

TEST_F(SdSetPreview, TargetLabelsAndTheRampAtCv3) {
  frm_test_dampf* w = open();
  struct Case { int target; const char* label; };
  for (const Case& k : {Case{99, "1040 ms"}, Case{0, "50 ms"}, Case{100, "STOP"}}) {
    w->sld_speed->setValue(k.target);
    EXPECT_EQ(w->lab_speed->text(), k.label) << k.target;
  }
  // Leaving STOP starts the ramp: one position per 180 ms tick, so nothing changes at 179 ms and
  // at 180 the position goes 100 to 99 and the chuff timer starts at 99's 1040 ms; eight more
  // ticks reach 90 and the ramp timer stops.
  w->sld_speed->setValue(90);
  EXPECT_TRUE(w->Timer2_Enabled());
  clock.advance(179);
  EXPECT_EQ(w->Speed_Pos, 100);
  clock.advance(1);
  EXPECT_EQ(w->Speed_Pos, 99);
  EXPECT_EQ(w->Chuff_Interval, 1040);
  EXPECT_TRUE(w->Timer1_Enabled());
  clock.advance(180);
  EXPECT_EQ(w->Speed_Pos, 98);
  EXPECT_EQ(w->sld_speed->value(), 90);
  clock.advance(180 * 8);
  EXPECT_EQ(w->Speed_Pos, 90);
  EXPECT_FALSE(w->Timer2_Enabled());
  // The chuff timer has been playing the set on the way: the device hears the M samples (1000 ...).
  EXPECT_LT(w->Last_Chuff.level, 3);
  auto& sink = *backend->sinks().at(0);
  sink.advance(2000);
  const auto& heard = sink.played();
  ASSERT_GE(heard.size(), 2u);
  // The first two bytes form a little-endian 16-bit value; it is nonzero because every chuff
  // sample holds 1000 or more.
  EXPECT_NE(static_cast<std::int16_t>(heard[0] | (heard[1] << 8)), 0);
  // Back to standstill: the chuff timer stops there.
  w->sld_speed->setValue(100);
  // 10 ramp ticks of 180 ms bring the position from 90 back to 100.
  clock.advance(180 * 10 + 1100);
  EXPECT_EQ(w->Speed_Pos, 100);
  EXPECT_FALSE(w->Timer1_Enabled());
}

TEST_F(SdSetPreview, MomentumTextIsCorrectedAndTwelveATakesNoValue) {
  frm_test_dampf* w = open();
  struct Case { const char* typed; const char* shown; int spin; int interval; };
  const Case cases[] = {{"0", "1", 255, 9}, {"-5", "1", 255, 9}, {"300", "255", 1, 2295}, {"40", "40", 216, 360},
                        {"12a", "12a", 216, 360}};
  for (const Case& k : cases) {
    w->txt_cv3->setText(k.typed);
    EXPECT_EQ(w->txt_cv3->text(), k.shown) << k.typed;
    EXPECT_EQ(w->spn_cv3->value(), k.spin) << k.typed;
    EXPECT_EQ(w->Timer2_Interval(), k.interval) << k.typed;
  }
  w->spn_cv3->setValue(200);
  // The spin box writes back the other way: 256 - 200 = 56.
  EXPECT_EQ(w->txt_cv3->text(), "56");
}

TEST_F(SdSetPreview, ChuffsPickStepLevelAndCycleTheSlots) {
  frm_test_dampf* w = open();
  // Target 0 lies below position 50, so the level is H; interval 450 is above the 400 switching
  // time, so step 0; the slots go 0 to 3 and wrap to 0.
  w->sld_speed->setValue(0);  // accelerating from standstill
  w->Speed_Pos = 50;
  w->Chuff_Interval = 450;
  std::vector<Integer> slot_seq, levels;
  for (int k = 0; k < 5; ++k) {
    w->Timer1_Timer();
    slot_seq.push_back(w->Last_Chuff.slot);
    levels.push_back(w->Last_Chuff.level);
  }
  EXPECT_EQ(slot_seq, (std::vector<Integer>{0, 1, 2, 3, 0}));
  EXPECT_EQ(levels, (std::vector<Integer>(5, 2)));
  // The button shows the level letter and the step plus one: H at step 0 reads "H1".
  EXPECT_EQ(w->cmd_anz->text(), "H1");
  // Prev_Chuff holds the chuff before the last: slot 3 while the last was slot 0.
  EXPECT_EQ(w->Prev_Chuff.slot, 3);
  // Braking toward a larger position: L; at the target: M; a short interval: step 1.
  struct Case { Integer pos; int target; Integer interval; Integer level, step; const char* shown; };
  // Position 40 toward 60 brakes (L) and 300 ms is under 400, step 1, shown "L2"; at the target
  // the level is M, and 400 ms equal to the switching time stays at step 0.
  const Case cases[] = {{40, 60, 300, 1, 1, "L2"}, {60, 60, 450, 0, 0, "M1"}, {60, 60, 400, 0, 0, "M1"}};
  for (const Case& k : cases) {
    {
      // The blocker keeps the slider signal from reaching the window, so only the target changes
      // and the position and interval set by hand stay.
      const QSignalBlocker quiet(w->sld_speed);
      w->sld_speed->setValue(k.target);
    }
    w->Speed_Pos = k.pos;
    w->Chuff_Interval = k.interval;
    w->Timer1_Timer();
    EXPECT_EQ(w->Last_Chuff.level, k.level) << k.shown;
    EXPECT_EQ(w->Last_Chuff.step, k.step) << k.shown;
    EXPECT_EQ(w->cmd_anz->text(), k.shown);
  }
}

TEST_F(SdSetPreview, AChuffIsHeardAndTheOneBeforeLastStops) {
  frm_test_dampf* w = open();
  w->Speed_Pos = 60;
  {
    const QSignalBlocker quiet(w->sld_speed);
    w->sld_speed->setValue(60);
  }
  w->Chuff_Interval = 450;
  w->Timer1_Timer();  // slot 0: s1
  auto& sink = *backend->sinks().at(0);
  sink.advance(400);
  QCoreApplication::processEvents();
  const auto& b = sink.played();
  ASSERT_GE(b.size(), 4u);
  // The first value heard is 1000, the level of s1 in slot 0.
  EXPECT_EQ(static_cast<std::int16_t>(b[0] | (b[1] << 8)), 1000);
  w->Timer1_Timer();  // slot 1
  // Starting the third chuff stops the one before the last: slot 0's buffer leaves the streams and
  // is rewound to 0, while slot 2 plays.
  w->Timer1_Timer();  // slot 2: slot 0's buffer is stopped and rewound
  EXPECT_FALSE(w->Player().WavStreams.Contains(w->Chuff_Buffer(0, 0, 0)));
  EXPECT_EQ(w->Chuff_Buffer(0, 0, 0)->Play_Pos(), 0);
  EXPECT_TRUE(w->Player().WavStreams.Contains(w->Chuff_Buffer(0, 0, 2)));
}

TEST_F(SdSetPreview, MissingSamplesPlayTheErrorSoundAndUnloadableOnesNothing) {
  wav_sample(9, "err.wav", 77);
  // Record 258 with type 254 is the error sound; the empty slot 1 loads err.wav in its place.
  c().Samples[258] = c().Samples[9];
  c().Samples[258].PFAD = tmp();
  c().Samples[258].ART = 254;
  auto& d = c().DSets[0];
  d.sample[10 * 3 * 1] = 0;   // step 0 M slot 1: no sample
  // A record whose file is missing gets no buffer: playing slot 2 adds no stream, yet the slot
  // still advances from 2 to 3.
  d.sample[10 * 3 * 2] = 40;  // slot 2: a sample whose file is missing
  add_sample(40, 1, 40);
  c().Samples[40].NAME = "gone.wav";
  frm_test_dampf* w = open();
  EXPECT_EQ(w->Chuff_File(0, 0, 1), tmp() + "err.wav");
  EXPECT_NE(w->Chuff_Buffer(0, 0, 1), nullptr);
  EXPECT_EQ(w->Chuff_Buffer(0, 0, 2), nullptr);
  w->Speed_Pos = 60;
  {
    const QSignalBlocker quiet(w->sld_speed);
    w->sld_speed->setValue(60);
  }
  w->Chuff_Interval = 450;
  w->Chuff_Slot = 2;
  w->Timer1_Timer();
  EXPECT_EQ(w->Player().StreamCount(), 0);
  EXPECT_EQ(w->Chuff_Slot, 3);
}

TEST_F(SdSetPreview, AnUnusedSetMovesTheSliderDownAndStartingRebuildsTheBuffers) {
  frm_test_dampf* w = open();
  struct Case { int chosen, shown; const char* name; };
  // An unused set moves the slider down to the next used one: 4 falls to 0 and 7 to 5, while used
  // sets 5 and 0 stay.
  for (const Case& k : {Case{4, 0, "Dampf A"}, Case{5, 5, "Dampf F"}, Case{7, 5, "Dampf F"}, Case{0, 0, "Dampf A"}}) {
    w->Slider1->setValue(k.chosen);
    EXPECT_EQ(w->Slider1->value(), k.shown) << k.chosen;
    EXPECT_EQ(w->lab_name->text(), k.name) << k.chosen;
  }
  const auto before = w->Chuff_Buffer(0, 0, 0);
  // Leaving STOP rebuilds the chuff buffers, so the pointer changes; moving from 80 to 70 keeps
  // them.
  w->sld_speed->setValue(80);
  EXPECT_NE(w->Chuff_Buffer(0, 0, 0), before);
  const auto driving = w->Chuff_Buffer(0, 0, 0);
  w->sld_speed->setValue(70);  // no longer from "STOP": the buffers stay
  EXPECT_EQ(w->Chuff_Buffer(0, 0, 0), driving);
}

TEST_F(SdSetPreview, WithoutASoundOutputTheFirstSoundSaysSoOnce) {
  // A backend with no devices: the message comes on the first play, not on opening, and only once.
  audio_out::set_audio_backend(std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{}));
  lokset().FTasten.set_Sample(3, 2);
  frm_test_dampf* w = open();
  EXPECT_TRUE(dialogs().records().empty());  // opening plays nothing yet
  c().Sprache = 1;
  // The preset answer closes the message box the first click raises.
  dialogs().answer_message(ui::MsgResult::OK);
  w->cmd_play_f[3]->click();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, OwnText("no_sound_output", 1));
  w->cmd_play_f[3]->click();
  EXPECT_EQ(dialogs().records().size(), 1u);
}

TEST_F(SdSetPreview, SingleSoundsPlayAtTheirVolumeAndSlidersMarkTheProject) {
  lokset().FTasten.set_Sample(3, 2);
  lokset().FTasten.set_Volume(3, 4);
  lokset().ZufGen.set_Sample(1, 3);
  lokset().AblaufSounds.set_Sample(0, 4);
  lokset().AblaufSounds.set_Sample(2, 5);
  frm_test_dampf* w = open();
  // Key 5 has no sample, so no single-sound buffer is made.
  w->cmd_play_f[5]->click();  // no sample: nothing
  EXPECT_EQ(w->OneShot_Buffer(), nullptr);
  w->cmd_play_f[3]->click();
  ASSERT_NE(w->OneShot_Buffer(), nullptr);
  EXPECT_EQ(w->Last_Played, 3);
  EXPECT_EQ(w->OneShot_Buffer()->FileName, tmp() + "s2.wav");
  EXPECT_TRUE(w->Player().WavStreams.Contains(w->OneShot_Buffer()));
  const auto first = w->OneShot_Buffer();
  // Starting a new single sound removes the previous one from the streams.
  w->cmd_play_z[1]->click();  // the previous single sound ends with the new one
  EXPECT_FALSE(w->Player().WavStreams.Contains(first));
  EXPECT_EQ(w->Last_Played, 1);
  // A slider that stores the volume the element holds changes nothing.
  w->sld_V_Change(frm_test_dampf::Group_F, 3);
  EXPECT_FALSE(c().Project_Modified);
  struct Case { QSlider* slider; int value; std::function<Integer()> stored; };
  const Case cases[] = {
      {w->sld_F_V[3], 9, [&] { return lokset().FTasten.Volume(3); }},
      {w->sld_Z_V[1], 2, [&] { return lokset().ZufGen.Volume(1); }},
      {w->sld_R_V[0], 0, [&] { return lokset().ReedSounds.Volume(0); }},
      {w->sld_A_V[2], 3, [&] { return lokset().AblaufSounds.Volume(2); }},
  };
  for (const Case& k : cases) {
    c().Project_Modified = false;
    k.slider->setValue(k.value);
    // Each group stores 9 minus the slider value: 9 gives 0, 2 gives 7, 0 gives 9 and 3 gives 6.
    EXPECT_EQ(k.stored(), 9 - k.value) << k.slider->objectName().toStdString();
    EXPECT_TRUE(c().Project_Modified) << k.slider->objectName().toStdString();
  }
}

TEST_F(SdSetPreview, StandingSoundLoopsUntilPressedAgainAndClosingStopsEverything) {
  lokset().AblaufSounds.set_Sample(0, 4);
  lokset().AblaufSounds.set_Sample(1, 5);
  frm_test_dampf* w = open();
  // The standing sound is loaded at open as a looping buffer; the first click starts it with the
  // red style, the next click stops it.
  ASSERT_NE(w->Idle_Buffer(), nullptr);
  EXPECT_TRUE(w->Idle_Buffer()->LoopActive);
  w->cmd_abl[0]->click();
  EXPECT_TRUE(w->Idle_Playing);
  EXPECT_TRUE(w->cmd_abl[0]->styleSheet().contains("255, 0, 0"));
  EXPECT_TRUE(w->Player().WavStreams.Contains(w->Idle_Buffer()));
  w->cmd_abl[0]->click();
  EXPECT_FALSE(w->Idle_Playing);
  EXPECT_FALSE(w->Player().WavStreams.Contains(w->Idle_Buffer()));
  w->cmd_abl[0]->click();
  w->cmd_abl[1]->click();
  // With the standing sound and a second standing sound on and the train driving, more than one
  // stream runs after 2 s.
  w->sld_speed->setValue(0);
  clock.advance(2000);
  EXPECT_GT(w->Player().StreamCount(), 1);
  auto& sink = *backend->sinks().at(0);
  // OK deletes the window by deferred deletion, and the output device ends up stopped.
  w->cmd_ok->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frm_test_dampf::Instance(), nullptr);
  EXPECT_EQ(sink.status(), audio_out::Status::Stopped);
}

TEST_F(SdSetPreview, DieselModeShowsTheNameAndTheSingleSoundsOnly) {
  frm_test_dampf* w = open(1);
  EXPECT_FALSE(w->sld_speed->isVisible());
  EXPECT_FALSE(w->cmd_anz->isVisible());
  EXPECT_TRUE(w->Label1->isVisible());
  EXPECT_EQ(w->Frame1->title(), "Diesel Set");
  w->Slider1->setValue(2);
  EXPECT_EQ(w->Slider1->value(), 2);
  EXPECT_EQ(w->lab_name->text(), "Diesel C");
  // In diesel mode no chuff buffers are built.
  EXPECT_EQ(w->Chuff_Buffer(0, 0, 0), nullptr);
  // Opened for steam sets, the window loads anew.
  frm_test_dampf* steam = open(0);
  EXPECT_EQ(steam->Diesel_Preview, 0);
  EXPECT_EQ(steam->lab_name->text(), "Dampf A");
  EXPECT_TRUE(steam->sld_speed->isVisible());
}

}  // namespace set_preview_test
