#pragma once
// A rich sounddesk project for the KSJ tests, made in code: WAV files of every kind in a project
// folder and a sub-folder, steam, diesel and switch-gear sets, steam, diesel and CV loco sets with
// every element kind, names, documentation, scripts, CV values and project information.

#include <string>

#include "common/project/ksj_text.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sdtest {

class KsjTest : public SounddeskTest {
 protected:
  void SetUp() override;
  // A mono PCM file of `frames` points.
  static void write_wav(const std::string& path, int frames, unsigned bits = 16, unsigned rate = 22050);
  // Fills the model; its samples lie under folder (ending in "/"), which becomes Prj_Dir.
  void build_rich_project(const std::string& folder);
  // A project sample with its WAV file (PFAD relative to Prj_Dir).
  void put_sample(Integer n, Integer art, const std::string& pfad, const std::string& name, int frames = 100);
  // Saves to Prj_Dir & Prj_File and returns the file's bytes.
  std::string save_bytes();
  // Writes bytes as the KSJ file folder/name and loads it.
  bool load_text(const std::string& utf8_text, const std::string& name = "t.ksj");
};

}  // namespace sdtest
