/*
 * Switches the current loco set and creates the first loco sets from the steam and diesel sets in
 * use, keeping the main window in step through the context's hooks. Set_Akt_Lokset selects through
 * the common menu, derives Schedule_Active from the set that became current, then runs four window
 * hooks in order. Create_Loksets_From_Sets numbers steam sets from 1 and diesel sets from 101, and
 * falls back to Create_First_Lokset only when the collection is still empty.
 */
#include "sounddesk/project/Mod_Loksets.h"

#include "common/cv/Lokset_Menu.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

void Set_Akt_Lokset(Integer p) {
  auto& c = ctx();
  if (Akt_Project().Loksets.Count() == 0) return;
  ::Select_Lokset_Menu(p);
  // Schedule_Active is true for schedule type 1 (steam) or 2 (diesel); a CV set reads type 0 and
  // turns it off. As_Sound_Lokset throws Element_Range_Error for a loco set without sound
  // elements.
  c.Schedule_Active = As_Sound_Lokset(*c.AktLokset).Soundablauftyp() >= 1;
  Run_Hook(c.Hooks.akt_dirs);
  Run_Hook(c.Hooks.Akt_Anz_Stufen_Combo);
  Run_Hook(c.Hooks.refresh_sets);
  Run_Hook(c.Hooks.Reset_Soundset_Listindex);
}

void Update_Lokset_Menu() {
  ::Update_Lokset_Menu();
  Run_Hook(ctx().Hooks.Lokset_Menu_Changed);
}

Integer Get_Akt_Set_Index() {
  auto& c = ctx();
  cls_Lokset* akt = Akt_Project().Loksets.Count() > 0 ? Akt_Sound_Lokset() : nullptr;
  if (!akt || c.Soundset_Listindex < 0) return 0;
  // Diesel-kind loco sets (Settyp 1) shift the list row by 32, so row 3 gives 35; other kinds pass
  // the row through.
  return akt->Settyp == 1 ? static_cast<Integer>(c.Soundset_Listindex + 32) : c.Soundset_Listindex;
}

void Create_Loksets_From_Sets() {
  auto& c = ctx();
  cls_Loksets& sets = Akt_Project().Loksets;
  // Records with used 0 are skipped. Used record i fills loco set first_number + i, so steam
  // record 4 gives loco set 5 and diesel record 4 gives 105, named after the record with schedule
  // index i.
  auto from_sets = [&](const auto& records, Integer first_number, Long schedule) {
    for (Integer i = 0; i < 32; ++i) {
      const auto& r = records[static_cast<std::size_t>(i)];
      if (r.used == 0) continue;
      cls_Lokset& set = As_Sound_Lokset(*sets.Get_Obj(static_cast<Integer>(first_number + i)));
      set.set_Name(r.NAME);
      set.set_Soundablauftyp(schedule);
      set.set_Soundablaufindex(i);
    }
  };
  from_sets(c.DSets, 1, 1);
  from_sets(c.DiSets, 101, 2);
  if (sets.Count() == 0) Create_First_Lokset();
}

void Create_First_Lokset() {
  auto& c = ctx();
  // Without an Ask_Settyp callback the project type decides; a type outside 0..2 throws in
  // Checked_Index before anything is created.
  const Integer t = c.Ask_Settyp ? c.Ask_Settyp() : c.Projekttyp;
  const std::size_t k = Checked_Index(t, 0, 2, "loco set type");
  static constexpr Integer kFirstNumber[] = {1, 101, 201};
  const Integer nr = kFirstNumber[k];
  cls_Lokset& set = As_Sound_Lokset(*Akt_Project().Loksets.Get_Obj(nr));
  set.set_Name(Default_Lokset_Name(t, nr));
  // Steam (0) and diesel (1) get schedule types 1 and 2, the CV-set kind 2 gets none; the first
  // set record of that kind is then marked used with -1.
  set.set_Soundablauftyp(t == 2 ? 0 : t + 1);
  set.set_Soundablaufindex(0);
  if (t == 0) c.DSets[0].used = -1;
  if (t == 1) c.DiSets[0].used = -1;
}

std::string Default_Lokset_Name(Long typ, Integer setnr) {
  if (typ < 0 || typ > 2) return {};
  // Types 0, 1 and 2 select texts 375, 376 and 377; type 1 with set 101 gives text 376, a blank
  // and "101".
  return Txt(375 + static_cast<int>(typ)) + " " + std::to_string(setnr);
}

}  // namespace sounddesk
