/*
 * Resets the shared context to an empty project and loads the system sounds into their fixed
 * slots. Clear_Project resets the CV values, the sets, the samples below the system sounds, the
 * scripts and the project object, and only then runs the window hooks, so they see the cleared
 * state. Init_Globals builds the default steam set that Clear_Project later copies, numbers the
 * four Pantos and loads three sounds, collecting each error instead of stopping.
 */
#include "sounddesk/project/Clear_Project.h"

#include "common/cv/Lokset_Menu.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/project/cv_rules.h"
#include "sounddesk/project/wav_file.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

void Clear_Project() {
  auto& c = ctx();
  auto& h = c.Hooks;

  c.Reset_Set_Aktiv = 0;
  c.Softwarefile_Info.Path.clear();
  c.Softwarefile_Info.Integrated = 0;
  c.Max_Sample_Nr = 0;
  c.Projekt_Info.clear();
  Clear_CV_Values();
  c.AktLokset.reset();
  Akt_Project().Loksets.Clear();
  c.Decoderfamilie = 2;
  c.Vorlagenfile.clear();
  Run_Hook(h.Show_First_Tab);
  // Every steam set is copied from DSet_Default, so Init_Globals must have run before this.
  for (std::size_t i = 0; i < c.DSets.size(); ++i) {
    c.DSets[i] = c.DSet_Default;
    c.DSets[i].NAME = "Set " + std::to_string(i + 1);
  }
  for (std::size_t i = 0; i < c.DiSets.size(); ++i) {
    c.DiSets[i] = DiSet_Rec{};
    c.DiSets[i].NAME = "Set " + std::to_string(i + 1);
  }
  // Only the sample numbers of the HGSets are cleared; their other fields stay.
  for (auto& set : c.HGSets) set.sample.fill(0);
  c.PantoAus.fill(0);
  // Sample 0 and the system sounds from kFirstSystemSound on are kept.
  for (Integer i = 1; i < kFirstSystemSound; ++i) c.Samples[static_cast<std::size_t>(i)] = Sample_Rec{};
  c.List3.clear();
  Run_Hook(h.List3_Changed);
  New_Project_Object();
  Project_Scripts().Clear();
  c.Lok_Adresse = 3;
  // The hooks below run after all data is reset, so each one sees the empty project.
  opt_alle_cvs_Click(0);
  if (h.cmd_d_Click) h.cmd_d_Click(0);
  Run_Hook(h.cmd_file_Click);
  Run_Hook(h.refresh_sets);
  Run_Hook(h.Purge_Unused_Samples);
  Run_Hook(h.Update_Func);
  Run_Hook(h.akt_dirs);
  Run_Hook(h.Update_Script_Mnu);
}

std::string Load_System_Sound(Integer number, const std::string& folder, const std::string& name) {
  // The number must lie between kFirstSystemSound and kSampleCount - 1.
  Sample_Rec& rec = ctx().Samples[Checked_Index(number, kFirstSystemSound, kSampleCount - 1, "system sound")];
  // The record is cleared first, so a failed read leaves an empty record rather than the old
  // sound.
  rec = Sample_Rec{};
  const WavInfo w = ReadWavFile(folder + name);
  if (w.ErrNum != 0) return folder + name + ": " + w.ErrText;
  rec = Sample_Rec_Of_Wav(w, name, folder);
  // Type, slot and ID are set after the copy from the wav data, so they replace whatever it filled
  // in.
  rec.ART = kSystemSoundArt;
  rec.FNR = number;
  rec.ID = Sample_ID_From_Name(name);
  return {};
}

std::string Init_Globals() {
  auto& c = ctx();
  c.DSet_Default = Make_DSet_Default();
  for (Integer i = 0; i < 4; ++i) c.Pantos[static_cast<std::size_t>(i)].Index = i;
  std::string failed;
  const char* const names[] = {"ok.wav", "error.wav", "200Hz.wav"};
  for (Integer i = 0; i < 3; ++i) {
    const std::string e = Load_System_Sound(static_cast<Integer>(kFirstSystemSound + i), c.Shared_Data_Path, names[i]);
    // Failures are joined by newlines; an empty result means all three sounds loaded.
    if (!e.empty()) failed += (failed.empty() ? "" : "\n") + e;
  }
  return failed;
}

}  // namespace sounddesk
