/*
 * Keeps FTypen, the feature list. Init_Feature_Typen empties it and adds the 46 fixed features.
 * Analyse_Features then removes the kinds it derives (1, 5, 6, 11, 12, 13, 15), derives them again
 * by reading CVs, key-info texts, samples, scripts, the NMRA table and the mapping groups, and
 * finally draws every feature. Fixed features keep their place, so the derived ones always follow
 * them. Only reads CVs.
 */
#include "cvdesk/mapping/mod_features.h"

#include <array>
#include <memory>

#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/mapping/mod_sm_gruppen.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/key_names.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/feature_drawing.h"

namespace {

std::shared_ptr<cls_Feature> new_feature(Long cv_number, Long kind) {
  auto f = std::make_shared<cls_Feature>();
  f->CV_Num = cv_number;
  f->Klasse = kind;
  return f;
}

// Kinds rebuilt by each analysis. Removing them first keeps repeated analyses from stacking
// duplicates.
bool is_derived_kind(Long kind) {
  switch (kind) {
    case 1: case 5: case 6: case 11: case 12: case 13: case 15: return true;
    default: return false;
  }
}

void Add_Info_Feature(Integer k) {
  auto f = new_feature(0, 15);
  // The key is stored, so Show_Feature_Taste draws the text without reading any CV.
  f->FTastIndex = k;
  f->set_Name(Akt_Project().TastenInfo(k));
  FTypen().Add(f);
}

void Add_Sample_Feature(Integer n, const std::string& name, Long kind, Long cv_number) {
  auto f = new_feature(cv_number, kind);
  f->SampleNr = n;
  f->set_Name(name);
  FTypen().Add(f);
}

void Add_Script_Feature(Long s, Long k) {
  auto f = new_feature(0, 11);
  f->ScriptNr = vb::ToInteger(s);
  f->FTastIndex = vb::ToInteger(k);
  f->set_Name(Project_Scripts().Item(s).Name());
  FTypen().Add(f);
}

void Add_NMRA_Feature(Integer r, Integer o) {
  auto f = new_feature(33 + r, 12);
  f->FAIndex = o;
  // NMRA row r is CV 33 + r. Rows 0 and 1 both go on key 0, and a later row r goes on key r-1. For
  // example, r=5 gives CV 38 on key 4.
  f->FTastIndex = static_cast<Integer>(r == 0 ? 0 : r - 1);
  f->set_Name(Get_NMRA_FA_Text(r, o));
  FTypen().Add(f);
}

void Add_SM_FA_Feature(Integer k, Integer g, Integer o, Integer d, bool no_m_key, Integer pwm) {
  auto f = new_feature(Get_SM_CV(g), 13);
  f->SMGruppe = g;
  f->FAIndex = o;
  f->FTastIndex = k;
  f->set_Name(Get_SM_FA_Text(o, d, pwm) + (no_m_key ? " Dimmen aufheben" : ""));
  FTypen().Add(f);
}

void Add_SM_MTaste_Feature(Integer k, Integer g, Integer m, Integer mode) {
  // Mode 3 (both directions switched off) adds no feature.
  if (mode == 3) return;
  std::string name = Get_Tasten_Name(m);
  if (mode == 0) name += Txt(499);
  else if (mode == 1) name += " " + Txt(280) + Txt(499);
  else name += " " + Txt(281) + Txt(499);
  auto f = new_feature(Get_SM_CV(g), 13);
  f->SMGruppe = g;
  f->FAIndex = 0;
  f->FTastIndex = k;
  f->set_Name(name);
  FTypen().Add(f);
}

// Bit 7 picks the caption word, and bits 0..6 list the outputs. For example, 133 (128+4+1) gives
// "Fernlicht (FA0v, FA1)", and 0 gives "Abblenden ()".
void Add_Fernlicht_Feature(Long c) {
  const Integer v = Get_CV_Wert(c);
  std::string name = (v & 128) ? "Fernlicht (" : "Abblenden (";
  static const char* const outputs[] = {"FA0v", "FA0r", "FA1", "FA2", "FA3", "FA4", "FA5"};
  for (int bit = 0; bit <= 6; ++bit) {
    if (!(v & (1 << bit))) continue;
    if (name.back() != '(') name += ", ";
    name += outputs[bit];
  }
  auto f = new_feature(c, 1);
  f->set_Name(name + ")");
  FTypen().Add(f);
}

// Step 5: the sample's name and number, then the outputs its sound events and the sample-function
// CVs switch. An output without a name (a damaged project) adds nothing.
std::string key_sound_caption(cls_project& p, Integer n) {
  const auto& names = common_ctx().Output_Names;
  const auto output_name = [&](Long o) -> std::string {
    return o >= 0 && o < static_cast<Long>(names.size()) ? " + " + names[static_cast<std::size_t>(o)] : "";
  };
  // Only looks: a number the project lacks reads as an empty sample and is not added to it.
  std::string name;
  if (p.Sample_exists(n)) {
    const cls_sample& s = p.Sample(n);
    name = s.Name + " (" + std::to_string(n) + ")";
    const cls_sevent& e0 = s.Get_Event(0);
    const cls_sevent& e1 = s.Get_Event(1);
    if (e0.ActiveFlag == 1) name += output_name(e0.Ausgang);
    // A second event on the same output is not named twice.
    if (e1.ActiveFlag == 1 && e1.Ausgang != e0.Ausgang) name += output_name(e1.Ausgang);
  } else {
    name = " (" + std::to_string(n) + ")";
  }
  // Six CV pairs 726/727..736/737: the first CV of a pair holds a sample number, and the second
  // holds the output it switches (1..15), or 255 for the smoke fan.
  for (int j = 0; j <= 5; ++j) {
    if (Get_CV_Wert(726 + 2 * j) != n) continue;
    const Integer w = Get_CV_Wert(727 + 2 * j);
    if (w >= 1 && w <= 15) name += output_name(w);
    else if (w == 255) name += " + Rauch-Ventilator";
  }
  return name;
}

void add_key_sounds(cls_project& p) {
  for (Integer k = 0; k <= 28; ++k) {
    const Long K = Get_Tasten_Sound_CV(k);
    const Integer n = Get_CV_Wert(K);
    // Sample 0 means the key has no sound.
    if (n == 0) continue;
    Add_Sample_Feature(n, key_sound_caption(p, n), 5, K);
  }
}

void add_samples_on_no_key(cls_project& p) {
  std::array<Integer, 29> on_key{};
  for (Integer k = 0; k <= 28; ++k) on_key[static_cast<std::size_t>(k)] = Get_CV_Wert(Get_Tasten_Sound_CV(k));
  for (const auto& s : p.SampleColl) {
    // Only samples with Art 1..253 count, and one already on any key is skipped. These get CV 0
    // because no key CV holds them.
    if (s->Art >= 254 || s->Art <= 0) continue;
    bool used = false;
    for (Integer n : on_key) used = used || n == s->Num;
    if (!used) {
      const auto num = vb::ToInteger(s->Num);
      Add_Sample_Feature(num, s->Name + " (" + std::to_string(num) + ")", 5, 0);
    }
  }
}

void add_scripts() {
  const cls_script_coll& scripts = Project_Scripts();
  for (Integer k = 0; k <= 29; ++k) {
    const Long code = Taste_2_Listindex(k);
    for (Long s = 1; s <= scripts.Count(); ++s) {
      const cls_script& script = scripts.Item(s);
      for (Long i = 0; i < script.State_Count(); ++i) {
        const cls_Scriptstate& st = script.ScriptState(i);
        if (st.Command() != 4) continue;
        const Long p = st.Parameter(0);
        // A parameter of 32 or more names the key through CV 948 + p. A lower one is compared with
        // the key's list index minus one.
        if ((p >= 32 && Get_CV_Wert(948 + p) == k) || (p < 32 && p == code - 1)) {
          Add_Script_Feature(s, k);
          // A script adds at most one feature per key, but it may appear on several keys.
          break;
        }
      }
    }
  }
}

void add_nmra_mapping() {
  // Each set cell of the 14 rows by 14 outputs becomes one feature.
  for (Integer r = 0; r <= 13; ++r) {
    const auto row = Get_NMRA_Zeile(r);
    for (Integer o = 0; o <= 13; ++o)
      if (row[static_cast<std::size_t>(o)]) Add_NMRA_Feature(r, o);
  }
}

void Analyse_SM_Gruppen() {
  // The analysis reads the groups into a table of its own: an open mapping editor keeps its edits.
  SM_Gruppen_Table table;
  Lade_SM_Gruppen(table);
  for (Integer g = 0; g <= 16; ++g) {
    const SM_Gruppe_Rec& R = table.Gruppen[static_cast<std::size_t>(g)];
    if (R.F_Taste == 0) continue;
    // F_Taste 0 means no key. Outputs and the M key are stored 1-based and passed 0-based.
    const auto k = static_cast<Integer>(R.F_Taste - 1);
    const Integer vw1 = R.FA[0], vw2 = R.FA[1], rw1 = R.FA[2], rw2 = R.FA[3];
    const auto forward = [&](Integer out, Integer pwm) {
      // Direction 3 is both directions, when a forward output is also a reverse one. Those reverse
      // outputs are skipped below, so each output appears once.
      const Integer d = (rw1 == out || rw2 == out) ? 3 : 1;
      Add_SM_FA_Feature(k, g, static_cast<Integer>(out - 1), d, R.Ohne_M, pwm);
    };
    if (vw1 > 0) forward(vw1, R.PWM_Gruppe[0]);
    if (vw2 > 0) forward(vw2, R.PWM_Gruppe[1]);
    if (rw1 > 0 && rw1 != vw1 && rw1 != vw2) Add_SM_FA_Feature(k, g, static_cast<Integer>(rw1 - 1), 2, R.Ohne_M, R.PWM_Gruppe[2]);
    if (rw2 > 0 && rw2 != vw1 && rw2 != vw2) Add_SM_FA_Feature(k, g, static_cast<Integer>(rw2 - 1), 2, R.Ohne_M, R.PWM_Gruppe[3]);
    if (R.M_Taste > 0) {
      // 2 for switched off forward, plus 1 for reverse, so both gives 3 and is dropped.
      const Integer mode = static_cast<Integer>((R.M_Aus_Vw == 1 ? 2 : 0) + (R.M_Aus_Rw == 1 ? 1 : 0));
      Add_SM_MTaste_Feature(k, g, static_cast<Integer>(R.M_Taste - 1), mode);
    }
  }
}

}  // namespace

void Add_Feature(Long cv_number, const std::string& name, Long kind) {
  auto f = new_feature(cv_number, kind);
  f->set_Name(name);
  FTypen().Add(f);
}

void Add_Servo_Feature(Long cv_number, const std::string& name, Long kind, Integer output) {
  auto f = new_feature(cv_number, kind);
  f->set_Name(name);
  f->FAIndex = output;
  FTypen().Add(f);
}

void Init_Feature_Typen() {
  FTypen().Clear();
  struct Fixed {
    int text;  // text row, or -1 for the fixed name
    const char* name;
    Long cv;
    Long kind;
  };
  static const Fixed first[] = {
      {468, "", 1, 14},   {155, "", 156, 0},  {433, "", 396, 0},  {434, "", 397, 0},  {435, "", 97, 0},
      {436, "", 155, 0},  {156, "", 157, 0},  {145, "", 347, 0},  {148, "", 374, 0},  {180, "", 308, 0},
      {437, "", 309, 0},  {-1, "Speed-lock", 356, 0},           {118, "", 380, 0},  {86, "", 345, 0},
      {438, "", 339, 9},  {498, "", 310, 7},  {13, "", 311, 0},   {24, "", 312, 0},   {92, "", 313, 8},
      {151, "", 107, 10}, {152, "", 108, 10},
  };
  for (const Fixed& f : first) Add_Feature(f.cv, f.text < 0 ? f.name : Txt(f.text), f.kind);
  // Each servo gets two features on the same CV: kind 2 for one key and kind 3 for its left/right
  // pair.
  for (Integer i = 0; i <= 7; ++i) {
    const std::string name = "Servo" + std::to_string(i + 1);
    Add_Servo_Feature(Get_Servo_CV(i), name, 2, i);
    Add_Servo_Feature(Get_Servo_CV(i), name, 3, i);
  }
  for (int i = 0; i < 4; ++i) Add_Feature(186 + i, "Panto" + std::to_string(i + 1), 0);
  for (int i = 0; i < 4; ++i) Add_Feature(303 + i, "Reed" + std::to_string(i + 1), 0);
  Add_Feature(64, "Ditchlight", 4);
}

void Analyse_Features(Feature_Button_Sink& sink) {
  const auto project = common_ctx().AktProject;
  // Without a project, nothing is created, so the sink is not touched.
  if (!project) return;
  cls_project& p = *project;
  // Its destructor ends the picture on any return or exception after Clear.
  Feature_Drawing draw(sink);
  draw.Clear_Feature_Buttons();
  cls_FTypen& ft = FTypen();
  // Removal runs backwards over the 1-based indexes, so the ones still to visit do not shift.
  for (Long i = ft.Count(); i >= 1; --i)
    if (is_derived_kind(ft.Item(i).Klasse)) ft.Remove(i);

  for (Integer k = 0; k <= 29; ++k)
    if (!p.TastenInfo(k).empty()) Add_Info_Feature(k);
  add_key_sounds(p);
  add_samples_on_no_key(p);
  add_scripts();
  // The set feature exists only when a first-set key is set and there are at least two sets.
  if (Get_CV_Wert(345) != 0 && Get_CV_Wert(835) >= 2) Add_Feature(835, "Set+", 6);
  add_nmra_mapping();
  Analyse_SM_Gruppen();
  Add_Fernlicht_Feature(119);
  Add_Fernlicht_Feature(120);

  // Info texts go first, so they stand leftmost in their rows. Draw_By_Kind then skips them.
  for (const auto& f : ft)
    if (f->Klasse == 15) draw.Show_Feature_Taste(*f);
  for (const auto& f : ft) draw.Draw_By_Kind(*f);
}
