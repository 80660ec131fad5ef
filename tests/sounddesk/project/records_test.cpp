// The project records, the start-up's system sounds and Clear_Project.
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/Mod_Sound.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/records.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

class Records : public sdtest::SounddeskTest {};

TEST(SampleId, FourHexDigitsAfterTheMarker) {
  // Four hex digits after "ID(" give the number: 00A3 is 163 and ffff is 65535.
  EXPECT_EQ(Sample_ID_From_Name("hornID(00A3).wav"), 163);
  EXPECT_EQ(Sample_ID_From_Name("ID(ffff)"), 65535);
  EXPECT_EQ(Sample_ID_From_Name("horn.wav"), 0);
  // A non-hex digit, or fewer than four digits, gives 0.
  EXPECT_EQ(Sample_ID_From_Name("ID(00G1).wav"), 0);
  EXPECT_EQ(Sample_ID_From_Name("ID(12"), 0);
  // The project file's names carry the marker in capitals; files taken in may write it in any case.
  EXPECT_EQ(Sample_ID_From_Name("id(00ff).wav"), 0);
  EXPECT_EQ(Sample_ID_From_Name("id(00ff).wav", true), 255);
  // With the second argument true, "Id(1A2B)" reads as 0x1A2B = 6699.
  EXPECT_EQ(Sample_ID_From_Name("Zug Id(1A2B).wav", true), 6699);
  EXPECT_EQ(Sample_ID_From_Name("id(12).wav", true), 0);
}

TEST_F(Records, SystemSoundsComeFromTheSharedDataFolder) {
  const char* const names[] = {"ok.wav", "error.wav", "200Hz.wav"};
  // Records 257..259 are filled at start-up from the shared data folder, in the order of names.
  for (Integer n = 257; n <= 259; ++n) {
    const Sample_Rec& s = c().Samples[static_cast<std::size_t>(n)];
    const WavInfo w = ReadWavFile(c().Shared_Data_Path + names[n - 257]);
    ASSERT_EQ(w.ErrNum, 0) << names[n - 257];
    EXPECT_EQ(s.ART, 254);
    EXPECT_EQ(s.FNR, n);
    EXPECT_EQ(s.NAME, names[n - 257]);
    EXPECT_EQ(s.PFAD, c().Shared_Data_Path);
    // SIZE must match the sample count that ReadWavFile reports, and the events span from the
    // first sample to the last (SIZE - 1).
    EXPECT_EQ(s.SIZE, w.SampleCount);
    EXPECT_EQ(s.DATAPOS, 45);
    EXPECT_EQ(s.SR, 2);
    EXPECT_EQ(s.RES, 16);
    EXPECT_EQ(s.Event1Pos, 0);
    EXPECT_EQ(s.Event2Pos, s.SIZE - 1);
    EXPECT_EQ(s.LOOPCNT, 0);
  }
  // These are the exact sample counts of the three shipped files.
  EXPECT_EQ(c().Samples[257].SIZE, 3308);
  EXPECT_EQ(c().Samples[258].SIZE, 6394);
  EXPECT_EQ(c().Samples[259].SIZE, 22050);
}

TEST_F(Records, AMissingSystemSoundLeavesItsRecordFreeAndIsNamed) {
  const std::string folder = tmp() + "nowhere/";
  // The returned error text must contain the full file path.
  const std::string error = Load_System_Sound(258, folder, "error.wav");
  EXPECT_NE(error.find(folder + "error.wav"), std::string::npos);
  // The failed load leaves the record free, with ART 0.
  EXPECT_EQ(c().Samples[258].ART, 0);
  // Record 256 lies below the system range 257..259 and throws.
  EXPECT_THROW(Load_System_Sound(256, folder, "x.wav"), Element_Range_Error);
}

TEST_F(Records, ClearProjectResetsTheSetsAndKeepsWhatSurvives) {
  c().DSets[4].used = -1;
  c().DSets[4].NAME = "Mine";
  c().DSets[4].sample[17] = 9;
  c().DiSets[2].used = -1;
  c().DiSets[2].STUFEN = 7;
  c().HGSets[3].sample[5] = 12;
  c().HGSets[3].HGVOLUME = 4;
  c().PantoAus[40] = 1;
  c().SpeedLim[40] = 2;
  c().Samples[12].ART = 5;
  // The system record is copied before clearing, so it can be compared afterwards.
  const Sample_Rec system = c().Samples[258];
  c().Prj_Dir = "/p/";
  c().Prj_File = "x.ksj";
  c().Prj_Subdir = "sub/";
  c().Max_Sample_Nr = 12;
  c().Reset_Set_Aktiv = 1;
  c().Softwarefile_Info = {1, 7, 1, 2, 100, 20, 3, "/sw.dat"};
  c().Projekt_Info = {"a", "b"};
  c().Vorlagenfile = "v";
  c().Decoderfamilie = 5;
  c().Lok_Adresse = 77;
  c().List3 = {12};
  c().opt_alle_cvs_Value = 2;
  set(1);
  make_current(1);
  // The old project pointer is kept to show that Clear_Project replaces the project object instead
  // of emptying it.
  auto old_project = c().AktProject;

  Clear_Project();

  for (std::size_t i = 0; i < 32; ++i) {
    const DSet_Rec& d = c().DSets[i];
    EXPECT_EQ(d.used, 0);
    EXPECT_EQ(d.NAME, "Set " + std::to_string(i + 1));
    EXPECT_EQ(d.SLOTS, 3);
    EXPECT_EQ(d.STUFEN, 0);
    // Each set's ten times fall from 500 in steps of 50, down to 50.
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(d.time[k], 500 - 50 * static_cast<int>(k));
    for (Integer v : d.sample) ASSERT_EQ(v, 0);
    const DiSet_Rec& e = c().DiSets[i];
    EXPECT_EQ(e.used, 0);
    EXPECT_EQ(e.NAME, "Set " + std::to_string(i + 1));
    EXPECT_EQ(e.STUFEN, 0);
  }
  // Switch-gear samples and PantoAus are cleared, while HGVOLUME and SpeedLim keep their values.
  EXPECT_EQ(c().HGSets[3].sample[5], 0);
  EXPECT_EQ(c().HGSets[3].HGVOLUME, 4);
  EXPECT_EQ(c().PantoAus[40], 0);
  EXPECT_EQ(c().SpeedLim[40], 2);
  // The user sample 12 is freed, but the system record 258 keeps its data and art 254.
  EXPECT_EQ(c().Samples[12].ART, 0);
  EXPECT_EQ(c().Samples[258].NAME, system.NAME);
  EXPECT_EQ(c().Samples[258].SIZE, system.SIZE);
  EXPECT_EQ(c().Samples[258].ART, 254);
  // The project paths survive the clear.
  EXPECT_EQ(c().Prj_Dir, "/p/");
  EXPECT_EQ(c().Prj_File, "x.ksj");
  EXPECT_EQ(c().Prj_Subdir, "sub/");
  EXPECT_EQ(c().Max_Sample_Nr, 0);
  EXPECT_EQ(c().Reset_Set_Aktiv, 0);
  EXPECT_EQ(c().Softwarefile_Info.Path, "");
  EXPECT_EQ(c().Softwarefile_Info.Integrated, 0);
  // Version_Major reads 1 even though it was set to 7 before.
  EXPECT_EQ(c().Softwarefile_Info.Version_Major, 1);
  EXPECT_TRUE(c().Projekt_Info.empty());
  EXPECT_EQ(c().Vorlagenfile, "");
  // Decoderfamilie and Lok_Adresse are reset to 2 and 3, not to 0.
  EXPECT_EQ(c().Decoderfamilie, 2);
  EXPECT_EQ(c().Lok_Adresse, 3);
  EXPECT_TRUE(c().List3.empty());
  EXPECT_EQ(c().opt_alle_cvs_Value, 0);
  EXPECT_EQ(c().AktLokset, nullptr);
  EXPECT_EQ(project().Loksets.Count(), 0);
  EXPECT_NE(c().AktProject, old_project);
  EXPECT_TRUE(c().AktProject->No_Image_Sizes);
}

TEST_F(Records, ClearProjectRunsTheWindowStepsInOrder) {
  std::vector<std::string> calls;
  auto& h = c().Hooks;
  h.Show_First_Tab = [&] { calls.push_back("tab"); };
  h.List3_Changed = [&] { calls.push_back("list3"); };
  h.cmd_d_Click = [&](Integer i) { calls.push_back("cmd_d" + std::to_string(i)); };
  h.cmd_file_Click = [&] { calls.push_back("file"); };
  h.refresh_sets = [&] { calls.push_back("sets"); };
  h.Purge_Unused_Samples = [&] { calls.push_back("purge"); };
  h.Update_Func = [&] { calls.push_back("func"); };
  h.akt_dirs = [&] { calls.push_back("dirs"); };
  h.Update_Script_Mnu = [&] { calls.push_back("scripts"); };
  c().CV_List_Redraw_Listeners.push_back([&] { calls.push_back("cvlist"); });
  Clear_Project();
  // The window steps must run in exactly this order. The CV list redraw follows list3, and cmd_d
  // is clicked with 0.
  const std::vector<std::string> expected{"tab", "list3", "cvlist", "cmd_d0", "file", "sets", "purge", "func", "dirs", "scripts"};
  EXPECT_EQ(calls, expected);
}

TEST_F(Records, ClearProjectKeepsTheCvTableAndEmptiesTheValues) {
  use_small_tables();
  load_table(false);
  set(1);
  make_current(1);
  project().CVC.set_Wert(300, 44);
  // The CV value collection must be filled before clearing, so its drop to 0 means something.
  ASSERT_EQ(project().CVW.Count() > 0, true);
  const Long cvs = project().CVC.Count();
  Clear_Project();
  // The CV entries survive the clear, but their values are emptied, and no CV keeps a value
  // object.
  EXPECT_EQ(project().CVC.Count(), cvs);
  EXPECT_EQ(project().CVW.Count(), 0);
  EXPECT_FALSE(project().CDecoder.TRDecoder_Aktiv());
  EXPECT_EQ(project().CDecoder.Flashtyp(), 1);
  for (const auto& cv : project().CVC) ASSERT_EQ(cv->CVWertObj, nullptr);
  set(1);
  make_current(1);
  // After a new set 1 is made current, CV 300 reads 10, not the 44 written before, and is
  // inactive.
  EXPECT_EQ(project().CVC.Wert(300), 10);
  EXPECT_FALSE(project().CVC.Item("300")->Aktiv());
}

}  // namespace
