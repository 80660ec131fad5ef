/*
 * Answers the script model's questions from sounddesk's context. Sample names and records come
 * from ctx().Samples, and compare texts come from the Display tables. Picker, menu and editor
 * requests go to hooks run through Run_Hook. Sample_File rebuilds a sample's path on disk one part
 * at a time, so each folder and file name is matched without regard to case. Sim_Sound and
 * Sim_Diesel_Step turn a state's parameters or the simulator's values into setups for the sound
 * stream and sim_cab. Script_Host hands out the installed host as this type and throws
 * std::logic_error when another host is installed.
 */
#include "sounddesk/scripts/sounddesk_script_host.h"

#include <algorithm>
#include <stdexcept>

#include "common/platform/file_names.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/sim_cab.h"
#include "sounddesk/ksj/load_project.h"

#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

std::string Sounddesk_Script_Host::Get_Sample_Name(Long n) {
  // The range check comes before the index, so a negative or too large n gives the empty name
  // instead of reading outside the table.
  if (n < 0 || n >= kSampleCount) return {};
  return ctx().Samples[static_cast<std::size_t>(n)].NAME;
}

void Sounddesk_Script_Host::Redraw_Scripts() { Run_Hook(Redraw_Picker); }

bool Sounddesk_Script_Host::Script_Open() { return ctx().Script_Open; }

// Editor_Copy stays empty until the main window sets it; until then no script counts as being
// edited.
cls_script* Sounddesk_Script_Host::Edit_Script() { return Editor_Copy ? Editor_Copy() : nullptr; }

void Sounddesk_Script_Host::Close_Script_Editor() { Run_Hook(ctx().Close_Script_Editor); }

void Sounddesk_Script_Host::Set_CV_Value(Long cv, Long value) { sounddesk::Set_CV_Value(cv, value); }

void Sounddesk_Script_Host::Update_Script_Menu() { Run_Hook(ctx().Hooks.Update_Script_Mnu); }

// at() throws std::out_of_range for any k outside the table, which includes every k while
// Compare_Texts is still empty.
std::string Sounddesk_Script_Host::Compare_Text(Long k) { return Display.Compare_Texts.at(static_cast<std::size_t>(k)); }

std::string Sample_File(Integer n) {
  auto& c = ctx();
  // System sounds, numbered from kFirstSystemSound on, lie under the shared data folder; all other
  // samples lie under the project folder.
  const std::string base = n >= kFirstSystemSound ? c.Shared_Data_Path : c.Prj_Dir;
  const std::string full = Sample_Path(n);
  // A path that does not begin with the chosen base is returned unchanged, without case matching.
  if (full.compare(0, base.size(), base) != 0) return full;
  std::string path = base;
  std::size_t from = base.size();
  // Walks the rest of the path one slash-separated part at a time. For base "/p/" and
  // "/p/Wav/a.wav", it resolves "/p/Wav", appends '/', then resolves "/p/Wav/a.wav".
  while (from <= full.size()) {
    const std::size_t slash = full.find('/', from);
    const std::string part = full.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (!part.empty()) path = file_names::resolve_ci(path + part);
    if (slash == std::string::npos) break;
    // A slash is appended only after a non-empty part, so a doubled slash such as "a//b" still
    // yields one separator.
    if (!part.empty()) path += '/';
    from = slash + 1;
  }
  return path;
}

std::optional<Sim_Stream_Setup> Sounddesk_Script_Host::Sim_Sound(const cls_Scriptstate& st) {
  const Long n = st.Parameter(0);
  // Parameter 0 is the sample number; a number outside the table gives no stream at all.
  if (n < 0 || n >= kSampleCount) return std::nullopt;
  const Sample_Rec& rec = ctx().Samples[static_cast<std::size_t>(n)];
  Sim_Stream_Setup s;
  s.File_Path = Sample_File(static_cast<Integer>(n));
  const Long p1 = st.Parameter(1);
  // Parameter 3 chooses between a fixed volume step (when 0) and a level read from a script CV.
  if (st.Parameter(3) == 0) {
    // A step beyond the table plays at unchanged level, as step 0 does.
    s.Volume_Step = p1 >= 0 && p1 <= 10 ? static_cast<Integer>(p1) : 0;
  } else {
    // p1 counts from First_Script_CV, and that CV's value is passed on as Volume_255 as it stands.
    s.Volume_255 = static_cast<Integer>(Get_CV_Wert(First_Script_CV + p1));
  }
  s.Loop_Start_Pos = rec.L1;
  s.Loop_End_Pos = rec.L2;
  return s;
}

std::optional<Integer> Sounddesk_Script_Host::Sim_Diesel_Step() {
  const auto& v = ctx().Sim_Values;
  // Sim_Values entry 4 selects the diesel set; entries 0 and 2 go straight to Diesel_Step.
  const Integer set = v[4];
  // With no valid set, or with v[0] not above zero, the step is computed with zero steps and an
  // empty threshold list.
  if (set < 0 || set >= static_cast<Integer>(ctx().DiSets.size()) || v[0] <= 0)
    return sim_cab::Diesel_Step(v[0], v[2], 0, {});
  const DiSet_Rec& d = ctx().DiSets[static_cast<std::size_t>(set)];
  return sim_cab::Diesel_Step(v[0], v[2], d.STUFEN, d.SCHWELLE_a);
}

Sounddesk_Script_Host& Script_Host() {
  // dynamic_cast yields null when the installed host is of another type, and that case becomes the
  // logic_error.
  auto* host = dynamic_cast<Sounddesk_Script_Host*>(&script_host());
  if (!host) throw std::logic_error("sounddesk script host not installed");
  return *host;
}

}  // namespace sounddesk
