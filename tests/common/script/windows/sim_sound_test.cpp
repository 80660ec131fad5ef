// A simulation heard through the real PC sound mixer on a memory sink paced by the virtual
// clock: "Sound starten" starts a stream, its end continues a script that waits for it, and
// ending the simulation stops the output. Without any sound device the first sound tells so in a
// message box, and the simulation holds its steps while that box is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <memory>

#include "common/platform/audio_out.h"
#include "common/platform/ticks.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/qt_dialogs.h"
#include "common/script/wav_player_sim_mixer.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace scripttest;

constexpr std::int16_t kSimSoundLevel = 1000;

class SimSoundTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default", "Second"});
    audio_out::set_audio_backend(backend);
    common_ctx().Sim_Mixer_Factory = Make_WavPlayer_Sim_Mixer([this] { return card; });
    common_ctx().AktProject = std::make_shared<cls_project>();
    editor.on_unload_request = [this] { sim.reset(); };
  }
  void TearDown() override {
    sim.reset();
    QApplication::processEvents();
    audio_out::set_audio_backend(nullptr);
    clock.reset();
    ScriptTest::TearDown();
  }
  // A 44.1 kHz user sample of frames values at one level, looping over all of it.
  void add_sample(Integer n, Long frames) {
    cls_sample& s = common_ctx().AktProject->Sample(n);
    s.Num = n;
    s.Art = 1;
    s.Usersample = true;
    s.UseSampledat = true;
    s.Res16Bit = true;
    s.Init = static_cast<Byte>(128 | 32);
    s.Sample_Len = frames;
    std::vector<std::uint8_t> bytes;
    for (Long k = 0; k < frames; ++k) {
      bytes.push_back(static_cast<std::uint8_t>(kSimSoundLevel & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(kSimSoundLevel >> 8));
    }
    s.set_Sampledat(bytes);
    s.Set_Loop(0, 0);
    s.Set_Loop(1, frames - 1);
  }
  // Starts the simulation; its cab opens the output, whose sink then takes bytes at the real rate.
  void start(std::initializer_list<cls_Scriptstate> states) {
    editor.script = script("sound", states);
    sim = std::make_unique<cls_script_sim>(editor);
    ASSERT_EQ(backend->sinks().size(), 1u);
    sink().set_clocked(true);
  }
  audio_out::MemorySink& sink() { return *backend->sinks().at(0); }
  long heard_at_level() const {
    const auto& b = backend->sinks().at(0)->played();
    long n = 0;
    for (std::size_t k = 0; k + 1 < b.size(); k += 2)
      n += static_cast<std::int16_t>(b[k] | (b[k + 1] << 8)) == kSimSoundLevel;
    return n;
  }
  WavPlayer_Sim_Mixer& mixer() { return dynamic_cast<WavPlayer_Sim_Mixer&>(*sim->SimFahrpult()->Init_WavPlayer()); }
  CommonContext& c() { return common_ctx(); }

  long card = 2;
  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<audio_out::MemoryBackend> backend;
  simtest::TestSimEditor editor;
  std::unique_ptr<cls_script_sim> sim;
};

TEST_F(SimSoundTest, TheCabOpensTheConfiguredSoundCard) {
  start({st(0)});
  EXPECT_EQ(sink().device().description, "Second");
  EXPECT_FALSE(mixer().Player().WP_Failed());
  EXPECT_FALSE(mixer().Player().Playing());
}

TEST_F(SimSoundTest, ASoundPlaysToItsEndAndItsEndContinuesTheWaitingScript) {
  add_sample(1, 13230);  // 300 ms
  // Sound 1 at full volume once, wait for its end, then set variable 1.
  start({st(1, {1, 0, 2}), st(3), st(24, {0, 7}), st(0)});
  sim->Intervall(100);
  clock->advance(100);
  ASSERT_EQ(c().Sim_State, 1);
  EXPECT_EQ(mixer().StreamCount(), 1);
  EXPECT_TRUE(mixer().Player().Playing());
  // From here on only the end of the sound can move the script on.
  sim->Intervall(60000);
  clock->advance(200);
  EXPECT_EQ(c().Sim_State, 1) << "the sound still plays";
  clock->advance(300);
  EXPECT_EQ(mixer().StreamCount(), 0);
  EXPECT_EQ(c().Sim_State, 2) << "the end of the sound reached the simulation";
  EXPECT_EQ(heard_at_level(), 13230) << "every frame of the sample, once";
  // Ten empty refills later the mixer stops itself.
  clock->advance(1000);
  EXPECT_FALSE(mixer().Player().Playing());
}

TEST_F(SimSoundTest, EndingTheSimulationStopsALoopingSound) {
  add_sample(1, 4000);  // its loop end falls inside a refill
  start({st(1, {1, 0, 0}), st(0)});  // loops for ever
  clock->advance(1000);
  ASSERT_EQ(mixer().StreamCount(), 1);
  clock->advance(3000);
  EXPECT_EQ(mixer().StreamCount(), 1);
  EXPECT_EQ(sink().status(), audio_out::Status::Playing);
  EXPECT_GT(heard_at_level(), 3 * 44100 - 2 * 2205);
  sim.reset();
  EXPECT_EQ(sink().status(), audio_out::Status::Stopped);
  const std::size_t heard = sink().played().size();
  clock->advance(1000);
  EXPECT_EQ(sink().played().size(), heard);
}

TEST_F(SimSoundTest, ASoundTheOutputCannotTakeLeavesTheScriptRunningSilently) {
  backend->refusing.insert("Second");
  add_sample(1, 4410);
  start({st(1, {1, 0, 0}), st(3), st(24, {0, 7}), st(0)});
  sim->Intervall(100);
  clock->advance(300);
  EXPECT_EQ(mixer().StreamCount(), 0);
  EXPECT_EQ(c().Sim_Variables[0], 7) << "nothing to wait for";
}

TEST_F(SimSoundTest, WhileTheNoOutputMessageIsOpenNoStepRuns) {
  // A machine without any sound device: the real message box, whose own event loop runs the
  // timers while the user reads it.
  backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{});
  audio_out::set_audio_backend(backend);
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  add_sample(1, 4410);
  editor.script = script("sound", {st(1, {1, 0, 2}), st(24, {0, 7}), st(0)});
  sim = std::make_unique<cls_script_sim>(editor);
  sim->Intervall(100);

  struct Inside {
    std::string text;
    Integer state = -1;
    Long streams = -1;
    Integer variable = -1;
    bool timer_armed = true;
  } inside;
  testenv::ModalDriver modal;
  modal.then([&](QWidget* box) {
    inside.text = qobject_cast<QMessageBox*>(box)->text().toStdString();
    // Ten step intervals pass while the box is open.
    clock->advance(1000);
    inside.state = c().Sim_State;
    inside.streams = mixer().StreamCount();
    inside.variable = c().Sim_Variables[0];
    inside.timer_armed = sim->tmr_sim().is_active();
    testenv::ModalDriver::press(box, "OK");
  });
  // The first step starts the sound; the box opens inside it.
  ticks::wait_until([&] { return c().Sim_Variables[0] == 7; }, 1000);
  EXPECT_EQ(modal.acted(), 1);
  EXPECT_EQ(inside.text, OwnText("no_sound_output"));
  EXPECT_EQ(inside.state, 0) << "the step that opened the box has not moved on";
  EXPECT_EQ(inside.streams, 1) << "no second step started the sound again";
  EXPECT_EQ(inside.variable, 0) << "no later state ran";
  EXPECT_FALSE(inside.timer_armed);
  // Closed, the box lets the simulation go on: the step moves on and the next one runs.
  EXPECT_EQ(c().Sim_Variables[0], 7);
}

}  // namespace
