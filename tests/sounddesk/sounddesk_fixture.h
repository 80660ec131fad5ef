#pragma once
// Test ground of sounddesk: a fresh sounddesk context whose shared data folder is the shipped data
// folder (system sounds, CV definitions), the model's start-up done and the project cleared. The
// small CV tables of tests/fixtures/sounddesk stand in for the shipped ones once use_small_tables
// has run.

#include <cstdint>
#include <string>
#include <vector>

#include "common/project/cls_project.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "tests/support/test_env.h"

namespace sdtest {

class SounddeskTest : public testenv::ContextTest {
 protected:
  void SetUp() override;
  sounddesk::SounddeskContext& c() { return *ctx_; }
  cls_project& project() { return Akt_Project(); }

  // Points the CV paths at the small tables and help texts of tests/fixtures/sounddesk.
  void use_small_tables();
  // Loads the TQ (flash type 1) or TR (3) table; the project then counts as modified.
  void load_table(bool tr);
  // The loco set numbered nr, created when missing.
  sounddesk::cls_Lokset& set(Integer nr);
  // Makes the loco set numbered nr current.
  void make_current(Integer nr);
  // A project sample numbered n of type art on decoder slot fnr.
  void add_sample(Integer n, Integer art, Integer fnr);
  // Saves the project into Prj_Dir & Prj_File ("Reload.ksj" when none) and opens it again: the
  // load's findings.
  std::vector<std::string> reload();

 private:
  sounddesk::SounddeskContext* ctx_ = nullptr;
};

// A mono 16-bit WAV of 4,410 points whose `cue ` point and `adtl`/`ltxt` label put its loop
// outside the sample, as the reader takes them: the start at `cue` (0xFFFFFFF0 reads as -16),
// the end `length` - 1 points behind it.
struct Loop_Outside {
  const char* what;
  std::uint32_t cue;
  std::uint32_t length;
};
inline constexpr int kLoopOutsidePoints = 4410;
const std::vector<Loop_Outside>& loops_outside();
std::string loop_outside_wav(const Loop_Outside& k);

}  // namespace sdtest
