/*
 * Sets up each sounddesk test and gives it helpers over the installed context and the current
 * project. SetUp installs the context, points the shared data at the shipped folder, runs the
 * model's start-up and clears the project, in that order. The helpers that read c() or project()
 * therefore need SetUp to have run first. reload saves through Save_Ksj_File, loads the file again
 * with Load_Project and returns the lines the load reports for samples it misses. loops_outside
 * and loop_outside_wav build WAV inputs whose loop lies beyond the sample.
 */
#include "tests/sounddesk/sounddesk_fixture.h"

#include <gtest/gtest.h>

#include "common/platform/known_folders.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Clear_Project.h"
#include "tests/support/wav_builder.h"

namespace sdtest {

void SounddeskTest::SetUp() {
  ContextTest::SetUp();
  ctx_ = &install<sounddesk::SounddeskContext>();
  // The model only reads the shared data: the shipped folder serves without a copy.
  known_folders::Set_Shared_Data_Paths(known_folders::Shipped_Data_Folder());
  // The start-up reports a problem as text, so any non-empty result ends SetUp here, before the
  // project is cleared.
  ASSERT_EQ(sounddesk::Init_Globals(), "");
  sounddesk::Clear_Project();
}

void SounddeskTest::use_small_tables() {
  const std::string dir = testenv::fixtures() + "/sounddesk/";
  c().TQ_CVs_Path = dir + "TQ_CVs.csv";
  c().TR_CVs_Path = dir + "TR_CVs.csv";
  c().CV_Hilfe_Path = dir + "CV_Hilfe_Texte.csv";
}

void SounddeskTest::load_table(bool tr) { project().CDecoder.set_Flashtyp(tr ? 3 : 1); }

sounddesk::cls_Lokset& SounddeskTest::set(Integer nr) {
  return sounddesk::As_Sound_Lokset(*project().Loksets.Get_Obj(nr));
}

void SounddeskTest::make_current(Integer nr) { c().AktLokset = project().Loksets.Get_Obj(nr); }

void SounddeskTest::add_sample(Integer n, Integer art, Integer fnr) {
  // Samples is indexed by the sample number itself, and the name follows it: n = 3 gives "s3.wav".
  auto& s = c().Samples[static_cast<std::size_t>(n)];
  s.ART = art;
  s.FNR = fnr;
  s.NAME = "s" + std::to_string(n) + ".wav";
}

std::vector<std::string> SounddeskTest::reload() {
  // Only an empty Prj_File is replaced, so a file name the test chose is kept.
  if (c().Prj_File.empty()) c().Prj_File = "Reload.ksj";
  const sounddesk::Ksj_Save_Result saved = sounddesk::Save_Ksj_File();
  EXPECT_TRUE(saved.ok) << saved.progress;
  std::vector<std::string> found;
  // The hook that would show the missing samples is swapped for one that records them and is put
  // back after the load. The lambda holds found by reference, so it must not stay installed once
  // this call returns.
  auto shown = std::move(c().frm_sample_fehlen);
  c().frm_sample_fehlen = [&found](const std::vector<std::string>& lines) { found = lines; };
  EXPECT_TRUE(sounddesk::Load_Project());
  c().frm_sample_fehlen = std::move(shown);
  return found;
}

const std::vector<Loop_Outside>& loops_outside() {
  // The first two cases start the loop past the last of the 4,410 points, and the third starts it
  // before the first.
  static const std::vector<Loop_Outside> cases = {
      {"cue 99999, length 99999", 99999, 99999},
      {"cue 99999, length 1", 99999, 1},
      {"cue 0xFFFFFFF0, length 99999", 0xFFFFFFF0u, 99999},
  };
  return cases;
}

std::string loop_outside_wav(const Loop_Outside& k) {
  testenv::WavBuilder w;
  // The data holds 4,410 points, all at the value 100.
  w.chunk("data", testenv::pcm16(std::vector<int>(kLoopOutsidePoints, 100)));
  return w.cue(1, k.cue).ltxt(1, k.length).text();
}

}  // namespace sdtest
