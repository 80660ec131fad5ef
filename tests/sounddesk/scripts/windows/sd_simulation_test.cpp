// sounddesk's two places in the script simulation: "Sound starten" plays the WAV file of a sample
// of the sample table, and the cab's diesel step comes from the diesel set "Aktuelles Set" names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "common/platform/audio_out.h"
#include "common/platform/ticks.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "sounddesk/scripts/sounddesk_script_host.h"
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/wav_builder.h"

namespace {

// Every WAV frame holds this level, so counting played samples at this level counts the file's
// frames.
constexpr int kSdLevel = 1000;

class SdSimulation : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // Prj_Dir ends with a slash, so relative file paths are appended to it directly.
    c().Prj_Dir = tmp() + "prj/";
    std::filesystem::create_directories(c().Prj_Dir + "sounds");
  }
  // A 44.1 kHz WAV of frames values at one level.
  void put_wav(const std::string& relative, int frames) {
    testenv::WavBuilder b;
    b.rate = 44100;
    b.chunk("data", testenv::pcm16(std::vector<int>(static_cast<std::size_t>(frames), kSdLevel)));
    testenv::write_file(c().Prj_Dir + relative, b.text());
  }
  // Marks sample n of the table as in use (ART 1) and raises Max_Sample_Nr to n when it is lower.
  void sample(Integer n, const std::string& pfad, const std::string& name) {
    auto& s = c().Samples[static_cast<std::size_t>(n)];
    s.ART = 1;
    s.PFAD = pfad;
    s.NAME = name;
    if (n > c().Max_Sample_Nr) c().Max_Sample_Nr = n;
  }
  // Builds a command-1 state: p0 is the sample, p1 the volume step and p3 as given; p2 is always 2
  // here.
  static cls_Scriptstate sound(Long p0, Long p1, Long p3 = 0) {
    cls_Scriptstate st;
    st.set_Command(1);
    st.set_Parameter(0, p0);
    st.set_Parameter(1, p1);
    st.set_Parameter(2, 2);
    st.set_Parameter(3, p3);
    return st;
  }
  sounddesk::Sounddesk_Script_Host& host() { return sounddesk::Script_Host(); }
};

// The folder "Sounds\\" and the name "a.wav" find the file written as sounds/A.WAV: the backslash
// becomes a separator and letter case is ignored. L1 and L2 come back as the loop start and end.
TEST_F(SdSimulation, SoundStartenFindsTheSampleFileWithoutRegardToCase) {
  put_wav("sounds/A.WAV", 10);
  sample(4, "Sounds\\", "a.wav");
  c().Samples[4].L1 = 2;
  c().Samples[4].L2 = 8;
  const auto s = host().Sim_Sound(sound(4, 3));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->File_Path, c().Prj_Dir + "sounds/A.WAV");
  EXPECT_EQ(s->Volume_Step, 3);
  EXPECT_EQ(s->Loop_Start_Pos, 2);
  EXPECT_EQ(s->Loop_End_Pos, 8);

  put_wav("top.wav", 10);
  sample(5, "", "TOP.wav");
  EXPECT_EQ(host().Sim_Sound(sound(5, 0))->File_Path, c().Prj_Dir + "top.wav") << "an empty folder: the project folder";
}

// Samples 260 and -1 give no stream, and step 12, beyond the table, becomes step 0. With the CV
// table loaded, bit 0 of p3 takes the volume from CV 983: Volume_Step -1 marks that case and
// Volume_255 carries the CV value, 64.
TEST_F(SdSimulation, SoundStartenVolumesAndSamplesOutsideTheTable) {
  sample(4, "", "a.wav");
  EXPECT_FALSE(host().Sim_Sound(sound(260, 0))) << "no stream";
  EXPECT_FALSE(host().Sim_Sound(sound(-1, 0)));
  EXPECT_EQ(host().Sim_Sound(sound(4, 12))->Volume_Step, 0) << "a step beyond the table: unchanged level";
  load_table(false);
  set(1);
  make_current(1);
  host().Set_CV_Value(983, 64);
  const auto from_cv = host().Sim_Sound(sound(4, 3, 1));
  EXPECT_EQ(from_cv->Volume_Step, -1);
  EXPECT_EQ(from_cv->Volume_255, 64);
}

TEST_F(SdSimulation, DieselStepFromTheCurrentSet) {
  // Set 2 has thresholds 10, 40 and 90, set 3 has one step, and set 4 claims 30 steps but the test
  // sets a threshold only at entry 20.
  auto& d = c().DiSets[2];
  d.STUFEN = 4;
  d.SCHWELLE_a[1] = 10;
  d.SCHWELLE_a[2] = 40;
  d.SCHWELLE_a[3] = 90;
  c().DiSets[3].STUFEN = 1;
  c().DiSets[4].STUFEN = 30;  // more steps than thresholds: up to entry 20
  c().DiSets[4].SCHWELLE_a[20] = 100;
  struct Case {
    Integer sound, set, speed, step;
  };
  // Each case gives sound, set, speed and the expected step. For set 2, speed 50 (between 40 and
  // 90) expects 12 and speed 95 expects 15, while sound 0 expects 0. Set 40 at speed 50 expects 6,
  // as set 3 does.
  const Case cases[] = {{0, 2, 50, 0},  {1, 2, 0, 3},   {1, 3, 50, 6},  {1, 2, 50, 12}, {1, 2, 95, 15},
                        {1, 2, 5, 6},   {1, 40, 50, 6}, {1, -1, 0, 3},  {1, 4, 101, 66}};
  for (const Case& k : cases) {
    // Index 2 takes the case's sound value, index 4 its set and index 0 its speed.
    auto& v = c().Sim_Values;
    v[2] = k.sound;
    v[4] = k.set;
    v[0] = k.speed;
    EXPECT_EQ(host().Sim_Diesel_Step(), k.step) << k.sound << " " << k.set << " " << k.speed;
  }
}

// Adds a virtual clock and an in-memory audio backend with a single device, "Default". Playback is
// recorded as bytes, and time moves only through advance.
class SdSimulationWindow : public SdSimulation {
 protected:
  void SetUp() override {
    SdSimulation::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
    audio_out::set_audio_backend(backend);
  }
  void TearDown() override {
    // editor is a QPointer, so nothing is deleted when the window is already gone; processEvents
    // then runs the deferred deletions before the backend is removed.
    delete editor.data();
    QApplication::processEvents();
    audio_out::set_audio_backend(nullptr);
    clock.reset();
    SdSimulation::TearDown();
  }
  // Reads the first sink's played bytes as 16-bit little-endian samples, two bytes at a time, and
  // counts those equal to kSdLevel; a trailing odd byte is skipped.
  long heard_at_level() const {
    const auto& b = backend->sinks().at(0)->played();
    long n = 0;
    for (std::size_t k = 0; k + 1 < b.size(); k += 2) n += static_cast<std::int16_t>(b[k] | (b[k + 1] << 8)) == kSdLevel;
    return n;
  }
  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<audio_out::MemoryBackend> backend;
  sounddesk::Sounddesk_Script_Editor_Variant variant;
  QPointer<frm_script> editor;
};

// 4410 frames at 44100 Hz are 0.1 s of sound. State 0 plays sample 4 at step 0, and state 1 waits
// for its end. Starting the simulation colours state 0 red and opens one sink. Once that sink runs
// on the virtual clock, advancing the clock plays each frame once and moves the script to state 2.
TEST_F(SdSimulationWindow, TheEditorsSimulationPlaysTheSampleFile) {
  put_wav("sounds/A.WAV", 4410);
  sample(4, "Sounds\\", "a.wav");
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Horn");
  s.set_State_Count(2);
  s.set_ScriptState(0, sound(4, 0));
  s.ScriptState(1).set_Command(3);  // wait for the sound's end
  editor = new frm_script(variant, nullptr);
  editor->Show_Script(1);
  editor->findChild<QPushButton*>("cmd_sim")->click();
  EXPECT_EQ(editor->Number_Label(0)->palette().color(QPalette::Window), QColor(Qt::red));
  ASSERT_EQ(backend->sinks().size(), 1u);
  backend->sinks().at(0)->set_clocked(true);
  clock->advance(1000);
  EXPECT_EQ(heard_at_level(), 4410) << "every frame of the file, once";
  EXPECT_EQ(c().Sim_State, 2) << "the end of the sound moved the script on";
  editor->findChild<QPushButton*>("cmd_sim")->click();
}

}  // namespace
