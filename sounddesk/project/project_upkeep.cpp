/*
 * Keeps sample records, sets and sound elements consistent with each other. Set_CV_Value writes a
 * CV and mirrors it into the current loco set's elements. Is_Sample_Used and Purge_Unused_Samples
 * scan loco sets, steam, diesel and switch-gear sets for a sample number; only Is_Sample_Used also
 * scans scripts. The clear and remove functions empty sets and then purge the samples that nothing
 * holds any longer. Numbering, lookup and purge only touch numbers below kFirstSystemSound.
 */
#include "sounddesk/project/project_upkeep.h"

#include "common/cv/cv_address.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

std::size_t upkeep_at(Integer i) { return static_cast<std::size_t>(i); }

bool steam_set_holds(const DSet_Rec& d, Integer s) {
  // Walks steps 0..STUFEN, three entries each and slots 0..SLOTS; at() throws if Steam_Entry
  // leaves the table.
  for (Integer st = 0; st <= d.STUFEN; ++st)
    for (Integer l = 0; l <= 2; ++l)
      for (Integer k = 0; k <= d.SLOTS; ++k)
        if (d.sample.at(Steam_Entry(st, l, k)) == s) return true;
  return false;
}

bool diesel_set_holds(const DiSet_Rec& d, Integer s) {
  // STUFEN 4 with TYP 2 gives last 15, so entries 0..15 are searched; any other TYP gives 14.
  // Never past entry 63.
  const Integer last = static_cast<Integer>(3 * d.STUFEN + (d.TYP == 2 ? 3 : 2));
  for (Integer j = 0; j <= last && j < 64; ++j)
    if (d.sample[upkeep_at(j)] == s) return true;
  return false;
}

bool switch_gear_holds(Integer s) {
  const auto& sets = ctx().HGSets;
  // Switch-gear sets are numbered 1..32; entry 0 is not searched.
  for (Integer h = 1; h <= 32; ++h)
    for (Integer v : sets[upkeep_at(h)].sample)
      if (v == s) return true;
  return false;
}

}  // namespace

void Update_Elements_From_CV(Long cv, Long value) {
  auto& c = ctx();
  // For these CVs only the stored address changes, and only when an address can be computed.
  if (cv == 1 || cv == 17 || cv == 18 || cv == 29) {
    if (auto a = cvaddr::Decoder_Address()) c.Lok_Adresse = static_cast<Integer>(*a);
    return;
  }
  cls_Lokset* l = Akt_Sound_Lokset();
  if (!l) return;  // nothing to copy into
  const Integer v = static_cast<Integer>(value);
  if (cv >= 315 && cv <= 338) {
    // Three CVs per random generator: CV 320 is generator (320 - 315) / 3 = 1 with remainder 2,
    // its loop duration.
    const Integer g = static_cast<Integer>((cv - 315) / 3);
    switch ((cv - 315) % 3) {
      case 0: l->ZufGen.set_IntervalMin(g, v); break;
      case 1: l->ZufGen.set_IntervalMax(g, v); break;
      default: l->ZufGen.set_LoopDauer(g, v); break;
    }
  } else if (cv >= 341 && cv <= 343) {
    l->ReedSounds.set_LoopDauer(static_cast<Integer>(cv - 341), v);
  } else if (cv == 392) {
    l->ReedSounds.set_LoopDauer(3, v);
  } else if (cv >= 727 && cv <= 737 && cv % 2 == 1) {
    // Odd CVs map downward: 727 gives output 5 - 0 = 5 and 737 gives 5 - 5 = 0.
    l->SoundFAs.set_FA_Index(static_cast<Integer>(5 - (cv - 726) / 2), v);
  }
}

void Set_CV_Value(Long cv, Long value) {
  auto& c = ctx();
  // Item throws for a CV the table lacks before the CV 8 check, so CV 8 must exist too.
  auto obj = Akt_Project().CVC.Item(std::to_string(cv));
  if (cv == 8) return;
  obj->set_Wert(static_cast<Integer>(value));
  // The elements are updated before the listeners and Update_Func run, so those already see the
  // new element values.
  Update_Elements_From_CV(cv, value);
  for (const auto& listener : c.CV_Changed_Listeners) listener(*obj);
  Run_Hook(c.Hooks.Update_Func);
  Set_Modified(true);
}

Integer Abl_CV_Pair_To_Index(Integer p) { return cls_Abl_Sounds::Abl_CV_Pair_To_Index(p); }

Integer Next_Sample_Number() {
  auto& c = ctx();
  // While numbers below the system sounds remain, the number after the highest is used, so
  // Max_Sample_Nr 40 gives 41. After that the lowest record with ART 0 is reused.
  if (c.Max_Sample_Nr < kFirstSystemSound - 1) return static_cast<Integer>(c.Max_Sample_Nr + 1);
  for (Integer n = 1; n < kFirstSystemSound; ++n)
    if (c.Samples[upkeep_at(n)].ART == 0) return n;
  return 0;
}

Integer Find_Project_Sample(const std::string& subdir, const std::string& name) {
  const auto& c = ctx();
  // The search runs from the highest number down so the latest sample from that file wins; folder
  // and name are compared as one joined string.
  for (Integer n = kFirstSystemSound - 1; n >= 1; --n) {
    const Sample_Rec& r = c.Samples[upkeep_at(n)];
    if (r.ART > 0 && r.PFAD + r.NAME == subdir + name) return n;
  }
  return 0;
}

bool Is_Sample_Used(Integer s) {
  auto& c = ctx();
  // System sounds count as used whether or not anything refers to them.
  if (c.Samples.at(upkeep_at(s)).ART == kSystemSoundArt) return true;
  for (const auto& p : Akt_Project().Loksets) {
    cls_Lokset& l = As_Sound_Lokset(*p);
    for (Integer k = 0; k <= 28; ++k)
      if (l.FTasten.Sample(k) == s) return true;
    for (Integer k = 0; k <= 15; ++k)
      if (l.AblaufSounds.Sample(k) == s) return true;
    for (Integer k = 0; k <= 7; ++k)
      if (l.ZufGen.Sample(k) == s) return true;
    for (Integer k = 0; k <= 3; ++k)
      if (l.ReedSounds.Sample(k) == s) return true;
  }
  for (const auto& d : c.DSets)
    if (d.used != 0 && steam_set_holds(d, s)) return true;
  for (const auto& d : c.DiSets)
    if (d.used != 0 && diesel_set_holds(d, s)) return true;
  if (switch_gear_holds(s)) return true;
  const cls_script_coll& scripts = Project_Scripts();
  for (Long i = 1; i <= scripts.Count(); ++i) {
    const cls_script& sc = scripts.Item(i);
    for (Long st = 0; st < sc.State_Count(); ++st) {
      const Long cmd = sc.ScriptState(st).Command();
      // Script commands 1, 8 and 17 name a sample in their first parameter.
      if ((cmd == 1 || cmd == 8 || cmd == 17) && sc.ScriptState(st).Parameter(0) == s) return true;
    }
  }
  return false;
}

void Purge_Unused_Samples() {
  auto& c = ctx();
  // Sequence sound 7 plays four samples from its own on; without a current loco set there is none.
  Integer seq7 = 0;
  if (cls_Lokset* l = Akt_Sound_Lokset()) seq7 = l->AblaufSounds.Sample(7);
  for (Integer s = 1; s < kFirstSystemSound; ++s) {
    Sample_Rec& rec = c.Samples[upkeep_at(s)];
    if (rec.ART <= 0) continue;
    // Here only List3, the sets and sequence sound 7 keep a sample; loco-set keys and scripts are
    // not scanned.
    bool used = std::find(c.List3.begin(), c.List3.end(), s) != c.List3.end();
    for (const auto& d : c.DSets) used = used || (d.used != 0 && steam_set_holds(d, s));
    for (const auto& d : c.DiSets) used = used || (d.used != 0 && diesel_set_holds(d, s));
    // With sequence sound 7 at sample 20, samples 20..23 are kept.
    if (seq7 >= 1 && s >= seq7 && s < seq7 + 4) used = true;
    if (switch_gear_holds(s)) {
      used = true;
      // A sample held by a switch-gear set is kept and retyped to kTapChangerArt, whatever its
      // type was.
      rec.ART = kTapChangerArt;
    }
    if (!used) rec.ART = 0;
  }
}

void Clear_Steam_Set(Integer n) {
  DSet_Rec& d = ctx().DSets.at(upkeep_at(n));
  d.used = 0;
  // The name uses the 1-based number, so set 0 becomes "Set 1".
  d.NAME = "Set " + std::to_string(n + 1);
  d.sample.fill(0);
  Purge_Unused_Samples();
}

void Clear_Diesel_Set(Integer n) {
  DiSet_Rec& d = ctx().DiSets.at(upkeep_at(n));
  d.used = 0;
  d.NAME = "Set " + std::to_string(n + 1);
  std::fill(d.sample.begin(), d.sample.begin() + 63, Integer{0});
  Purge_Unused_Samples();
}

void Remove_Steam_Set(Integer n) {
  auto& sets = ctx().DSets;
  for (Integer i = n; i <= 31; ++i) {
    // Each step clears set i (which also purges) before set i + 1 moves in, so set 31 ends
    // cleared.
    Clear_Steam_Set(i);
    if (i == 31) return;
    const DSet_Rec& next = sets.at(upkeep_at(i + 1));
    DSet_Rec& d = sets.at(upkeep_at(i));
    d.used = next.used;
    // Names starting with "Set" are renumbered for the new place, so "Set 6" moving to index 4
    // becomes "Set 5"; other names move unchanged.
    d.NAME = next.NAME.compare(0, 3, "Set") == 0 ? "Set " + std::to_string(i + 1) : next.NAME;
    d.SLOTS = next.SLOTS;
    d.STUFEN = next.STUFEN;
    d.time = next.time;
    d.sample = next.sample;
  }
}

}  // namespace sounddesk
