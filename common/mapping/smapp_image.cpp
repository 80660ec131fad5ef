/*
 * Edits mapping groups on a copy. Import_CVs reads groups, PWM groups and names through an
 * SMapp_Host, and the editing methods change only the copy. Write_Back turns the copy into bytes,
 * lists the CVs that differ from the host's and exports them when the caller consents. SM_CVs is
 * indexed by CV number and is valid only after Calc_CVs. Find_Changes and Export_CVs cover the
 * same ranges: 430..507, 508..512 and 800..823. Project_SMapp_Host sends every host call to the
 * current project.
 */
#include "common/mapping/smapp_image.h"

#include <utility>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace {

constexpr Long PWM_First = 508;

// The CVs of groups 0..12, of groups 13..16 and of the PWM groups.
template <class F>
void each_range(Long first, Long last, F&& f) {
  for (Long n = first; n <= last; ++n) f(n);
}

}  // namespace

void SMapp_Image::Import_CVs(SMapp_Host& host) {
  const SM_CV_Reader read = [&host](Long n) { return static_cast<Integer>(host.CV(n)); };
  for (Integer g = 0; g <= 16; ++g) {
    Tab.Gruppen[static_cast<std::size_t>(g)] = Read_SM_Gruppe(g, read);
    Tab.Gruppen[static_cast<std::size_t>(g)].Name = host.SM_Gruppen_Namen(g);
  }
  for (Integer j = 0; j <= 4; ++j) Tab.Zusatz[static_cast<std::size_t>(j)] = Read_PWM_Gruppe(j, read);
  for (Integer o = 0; o <= 14; ++o) FA_Namen[static_cast<std::size_t>(o)] = host.FA_Text(o);
}

void SMapp_Image::Calc_CVs() {
  for (Integer g = 0; g <= 16; ++g) {
    const auto bytes = SM_Gruppe_Bytes(Tab.Gruppen[static_cast<std::size_t>(g)]);
    const Long base = Get_SM_CV(g);
    // Each group's six bytes land at its own CVs; for example, group 13 goes to 800..805.
    for (std::size_t i = 0; i < bytes.size(); ++i) SM_CVs[static_cast<std::size_t>(base) + i] = bytes[i];
  }
  for (std::size_t j = 0; j < 5; ++j) SM_CVs[PWM_First + j] = PWM_Gruppe_Byte(Tab.Zusatz[j]);
}

bool SMapp_Image::Find_Changes(SMapp_Host& host) {
  Aenderungen_Text.clear();
  bool changed = false;
  // Only differing CVs are listed, in the form "CV430=5, CV431=0", and the trailing separator is
  // cut below.
  const auto visit = [&](Long n) {
    const Byte v = SM_CVs[static_cast<std::size_t>(n)];
    if (host.CV(n) == v) return;
    changed = true;
    Aenderungen_Text += "CV" + std::to_string(n) + "=" + std::to_string(v) + ", ";
  };
  each_range(430, 507, visit);
  each_range(800, 823, visit);
  each_range(PWM_First, PWM_First + 4, visit);
  // Drops the final ", ", and an empty text stays empty.
  if (Aenderungen_Text.size() >= 3) Aenderungen_Text.resize(Aenderungen_Text.size() - 2);
  return changed;
}

void SMapp_Image::Export_CVs(SMapp_Host& host) {
  const auto visit = [&](Long n) {
    host.set_CV(n, SM_CVs[static_cast<std::size_t>(n)]);
    host.CV_Inaktiv_wenn_Std(n);
  };
  each_range(430, 507, visit);
  each_range(PWM_First, PWM_First + 4, visit);
  each_range(800, 823, visit);
}

void SMapp_Image::Reset() {
  for (auto& g : Tab.Gruppen) g = SM_Gruppe_Rec{};
  // A reset PWM group has level 31 and no effect flags, and each group becomes an empty record
  // without a name.
  for (auto& z : Tab.Zusatz) z = SM_Zusatz_Rec{31, 0, 0, 0};
}

bool SMapp_Image::Move_Group(Integer g, Integer step) {
  const Integer other = static_cast<Integer>(g + step);
  // Both indices must name groups 0..16. The whole record moves, including its name.
  if (g < 0 || g > 16 || other < 0 || other > 16) return false;
  std::swap(Tab.Gruppen[static_cast<std::size_t>(g)], Tab.Gruppen[static_cast<std::size_t>(other)]);
  return true;
}

void SMapp_Image::Swap_Outputs(Integer s, Integer t) {
  if (s == t || s < 0 || s > 14 || t < 0 || t > 14) return;
  std::swap(FA_Namen[static_cast<std::size_t>(s)], FA_Namen[static_cast<std::size_t>(t)]);
  // Output index o is list position o + 1. For example, swapping outputs 0 and 2 exchanges FA
  // positions 1 and 3 in every group, while the PWM fields stay where they are.
  const Integer ps = static_cast<Integer>(s + 1), pt = static_cast<Integer>(t + 1);
  for (auto& g : Tab.Gruppen)
    for (auto& fa : g.FA) {
      if (fa == ps) fa = pt;
      else if (fa == pt) fa = ps;
    }
}

void SMapp_Image::Set_FA_Name(SMapp_Host& host, Integer o, const std::string& name) {
  if (o < 0 || o > 14) return;
  FA_Namen[static_cast<std::size_t>(o)] = name;
  // The name is also written to the host at once, and the host is marked modified when the name
  // differs.
  write_text(host, host.FA_Text(o), name, [&] { host.set_FA_Text(o, name); });
}

void SMapp_Image::write_text(SMapp_Host& host, const std::string& old_text, const std::string& new_text,
                             const std::function<void()>& store) {
  // Unchanged texts are not stored and do not mark the host modified.
  if (old_text == new_text) return;
  store();
  host.Set_Modified(true);
}

void SMapp_Image::Write_Back(SMapp_Host& host, const std::function<bool(const std::string&)>& ask) {
  Calc_CVs();
  bool write_names = true;
  if (Find_Changes(host)) {
    // A missing ask counts as a refusal.
    if (ask && ask(Txt(179) + "\r" + Aenderungen_Text)) {
      Export_CVs(host);
      host.Refresh_After_Write();
      host.Set_Modified(true);
    } else {
      // The swapped outputs go back with the CVs that were not taken over.
      write_names = false;
    }
  }
  // Output names are written only when no CV differed or when the CVs were taken over. Group names
  // below are written either way.
  if (write_names)
    for (Integer o = 0; o <= 14; ++o) {
      const std::string& name = FA_Namen[static_cast<std::size_t>(o)];
      write_text(host, host.FA_Text(o), name, [&] { host.set_FA_Text(o, name); });
    }
  for (Integer g = 0; g <= 16; ++g) {
    const std::string& name = Tab.Gruppen[static_cast<std::size_t>(g)].Name;
    write_text(host, host.SM_Gruppen_Namen(g), name, [&] { host.set_SM_Gruppen_Namen(g, name); });
  }
}

// ---- the current project ----

Byte Project_SMapp_Host::CV(Long n) { return Akt_Project().CV(n); }
void Project_SMapp_Host::set_CV(Long n, Byte v) { Akt_Project().set_CV(n, v); }
void Project_SMapp_Host::CV_Inaktiv_wenn_Std(Long n) {
  // A decoder line without this CV has nothing to clear.
  if (Akt_Project().CVC.Find(n)) Akt_Project().CV_Inaktiv_wenn_Std(n);
}
std::string Project_SMapp_Host::FA_Text(Integer o) { return Akt_Project().FA_Text(o); }
void Project_SMapp_Host::set_FA_Text(Integer o, const std::string& s) { Akt_Project().set_FA_Text(o, s); }
std::string Project_SMapp_Host::SM_Gruppen_Namen(Integer g) { return Akt_Project().SM_Gruppen_Namen(g); }
void Project_SMapp_Host::set_SM_Gruppen_Namen(Integer g, const std::string& s) { Akt_Project().set_SM_Gruppen_Namen(g, s); }
void Project_SMapp_Host::Set_Modified(bool state) { ::Set_Modified(state); }
void Project_SMapp_Host::Refresh_After_Write() {
  // Without a refresh callback, nothing is redrawn after the write.
  if (refresh_) refresh_();
}
