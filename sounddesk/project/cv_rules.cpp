/*
 * Routes each CV read and write through the current loco set. Element CVs (kinds 1..8) go to the
 * loco set's sound elements. Plain CVs go either to the loco set's own values or to the shared
 * value record, as the Lokspez flag decides. CV sets (Settyp 2) keep every value in the set
 * itself. When the TR table is off, shared_kind sends kinds 2 and 7 to the first loco set.
 */
#include "sounddesk/project/cv_rules.h"

#include <memory>

#include "common/cv/cls_CV_coll.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "sounddesk/project/cls_Lokset.h"

namespace sounddesk {

Long CV_Element_Kind(Long n) {
  // The common group codes join both key blocks in code 1 and number the others one lower.
  const Long g = CV_Group_Code(n);
  if (g == 0) return 0;
  // Group 1 covers both key blocks: CVs 673 and up (keys F20..F28) become kind 2, the rest kind 1.
  // Group 2 becomes kind 3, and so on.
  if (g == 1) return n >= 673 ? 2 : 1;
  return g + 1;
}

namespace {

bool tr_table() { return Akt_Project().CDecoder.TRDecoder_Aktiv(); }
bool has_loco_sets() { return Akt_Project().Loksets.Count() > 0; }
// The current loco set, null when the project has none or none is current.
cls_Lokset* current() { return has_loco_sets() ? Akt_Sound_Lokset() : nullptr; }
// Item counts from 1; callers reach this only after current() found loco sets.
cls_Lokset& first() { return As_Sound_Lokset(*Akt_Project().Loksets.Item(1)); }
bool is_cv_set(const ::cls_Lokset& s) { return s.Settyp == 2; }
// Kinds 2 and 7 live in the first loco set while the TQ table is in use.
bool shared_kind(Long kind) { return (kind == 2 || kind == 7) && !tr_table(); }

Integer element_cv(cls_Lokset& s, Long kind, Long n) {
  switch (kind) {
    case 1:
    case 2: return s.FTasten.CV(n);
    case 3: return s.AblaufSounds.CV(n);
    case 4: return s.ReedSounds.CV(n);
    case 5: return s.ZufGen.CV(n);
    case 6: return s.HGSchaltwerk.CV(n);
    case 7: return s.SoundFAs.CV(n);
    // Kind 8 (and any other kind) reads the loco set's combined 0..63 schedule index.
    default: return s.Soundabl063();
  }
}

bool element_active(const cls_Lokset& s, Long kind, Long n) {
  switch (kind) {
    case 1:
    case 2: return s.FTasten.CVActive(n);
    case 3: return s.AblaufSounds.CVActive(n);
    case 4: return s.ReedSounds.CVActive(n);
    case 5: return s.ZufGen.CVActive(n);
    case 6: return s.HGSchaltwerk.CVActive(n);
    // Kind 7 lands here; Aktiv answers kind 8 before calling this.
    default: return s.SoundFAs.CVActive(n);
  }
}

}  // namespace

Integer Sounddesk_CV_Rules::Wert(cls_CV& cv) {
  cls_Lokset* akt = current();
  if (!akt) return 0;
  cls_CV_Wert& rec = cv.Record();
  const Long kind = cv.CVBereich;
  const Long n = cv.Num();
  if (kind >= 1 && kind <= 8) return element_cv(shared_kind(kind) ? first() : *akt, kind, n);
  // A CV set shows the reset value for each CV it has not marked active.
  if (is_cv_set(*akt)) return akt->CVAktiv(n) ? akt->CVWert(n) : cv.Resetwert();
  if (rec.Lokspez) {
    // A loco-specific value of -1 means the loco set holds none, so the reset value shows.
    if (rec.Aktiv && akt->CVWert(n) != -1) return akt->CVWert(n);
    return cv.Resetwert();
  }
  // -1 in the shared record means no value, so reading also clears the record's active flag.
  if (rec.Wert == -1) rec.Aktiv = false;
  return rec.Aktiv ? vb::ToInteger(rec.Wert) : cv.Resetwert();
}

bool Sounddesk_CV_Rules::Aktiv(cls_CV& cv) {
  const Long n = cv.Num();
  if (n == 8) return false;
  cls_CV_Wert& rec = cv.Record();
  cls_Lokset* akt = current();
  if (!akt) return false;
  const Long kind = cv.CVBereich;
  // The schedule CV counts as changed for every sound loco set and never for a CV set.
  if (kind == 8) return !is_cv_set(*akt);
  if (kind >= 1 && kind <= 7) {
    if (is_cv_set(*akt)) return element_active(*akt, kind, n);
    if (shared_kind(kind)) return element_active(first(), kind, n);
    // An unshared element CV counts as changed when any sound loco set has it active, not only the
    // current one.
    for (const auto& set : Akt_Project().Loksets)
      if (!is_cv_set(*set) && element_active(As_Sound_Lokset(*set), kind, n)) return true;
    return false;
  }
  return is_cv_set(*akt) ? akt->CVAktiv(n) : rec.Aktiv;
}

bool Sounddesk_CV_Rules::Lokspez(cls_CV& cv) {
  cls_Lokset* akt = current();
  if (!akt) return false;
  cls_CV_Wert& rec = cv.Record();
  if (is_cv_set(*akt)) return false;
  const Long kind = cv.CVBereich;
  // With the TR table every element CV is loco-specific and plain CVs follow their record. With TQ
  // a plain CV needs both its TQLokspez rule and the record flag, and the shared kinds 2 and 7 are
  // not loco-specific.
  if (tr_table()) return kind == 0 ? rec.Lokspez : true;
  if (kind == 0) return cv.TQLokspez() && rec.Lokspez;
  return kind != 2 && kind != 7;
}

void Sounddesk_CV_Rules::set_Wert(cls_CV& cv, Integer v) {
  cls_Lokset* akt = current();
  if (!akt) return;
  cls_CV_Wert& rec = cv.Record();
  if (is_cv_set(*akt)) {
    akt->set_CVWert(cv.Num(), v);
    return;
  }
  if (Lokspez(cv)) akt->set_CVWert(cv.Num(), v);
  else rec.Wert = v;
  // Any value other than the reset value marks the record changed; writing the reset value leaves
  // the flag as it was.
  if (v != cv.Resetwert()) rec.Aktiv = true;
}

void Sounddesk_CV_Rules::set_Aktiv(cls_CV& cv, bool f) {
  cls_Lokset* akt = current();
  if (!akt) return;
  cls_CV_Wert& rec = cv.Record();
  if (!is_cv_set(*akt)) {
    rec.Aktiv = f;
    return;
  }
  // Activation first copies the shared record's value into the CV set, so the CV does not turn
  // active with an old value.
  if (f) akt->set_CVWert(cv.Num(), vb::ToInteger(rec.Wert));
  akt->set_CVAktiv(cv.Num(), f);
}

void Sounddesk_CV_Rules::set_Lokspez(cls_CV& cv, bool f) {
  cls_Lokset* akt = current();
  if (!akt || is_cv_set(*akt)) return;
  cls_CV_Wert& rec = cv.Record();
  const Long n = cv.Num();
  // Element CVs are always loco-specific; f is ignored for them.
  if (cv.CVBereich >= 1 && cv.CVBereich <= 8) {
    rec.Lokspez = true;
    return;
  }
  if (f && !rec.Lokspez) {
    // Under TQ only CVs whose rule allows it may become loco-specific.
    if (!tr_table() && !cv.TQLokspez()) return;
    rec.Lokspez = true;
    if (rec.Aktiv) {
      const Integer v = vb::ToInteger(rec.Wert);
      // An active shared value is spread to every sound loco set so that none loses it; CV sets
      // are left alone.
      for (const auto& set : Akt_Project().Loksets)
        if (!is_cv_set(*set)) set->set_CVWert(n, v);
    }
  } else if (!f && rec.Lokspez) {
    // Turning back takes the current loco set's value, and a negative one (none) becomes the reset
    // value. The record stays active only if its value differs from the reset value.
    rec.Wert = akt->CVWert(n);
    if (rec.Wert < 0) rec.Wert = cv.Resetwert();
    rec.Aktiv = rec.Wert != cv.Resetwert();
    rec.Lokspez = false;
  }
}

void Clear_CV_Values() {
  cls_project& p = Akt_Project();
  // The links go first so the table keeps no references into the records being cleared.
  p.CVC.Clear_Refs();
  p.CVW.Clear();
}

void LokCV(Long, Long n, Long value, bool lokspez, bool aktiv) {
  // Loco-specific values are dropped here; only shared values land in the record of CV n.
  if (lokspez) return;
  auto rec = Akt_Project().CVW.Get_Obj(n);
  rec->Lokspez = false;
  rec->Aktiv = aktiv;
  rec->Wert = value;
}

void Migrate_old_Project() {
  cls_CV_coll::Migration_Options options;
  options.CV_Set_Values = true;
  options.Plain_CVs_Only = true;
  Akt_Project().CVC.Migrate_old_Project(options);
}

void New_Project_Object() {
  auto& c = common_ctx();
  auto fresh = std::make_shared<cls_project>();
  fresh->No_Image_Sizes = true;
  // The CV table, its value records, the loco sets and the decoder description belong to the
  // program, not to one project: they move into the new object.
  if (auto& old = c.AktProject) {
    // These members are moved, so the old object loses them; the decoder description is copied.
    // Without an old object the new one starts empty.
    fresh->CVC = std::move(old->CVC);
    fresh->CVW = std::move(old->CVW);
    fresh->Loksets = std::move(old->Loksets);
    fresh->CDecoder = old->CDecoder;
  }
  c.AktProject = fresh;
}

}  // namespace sounddesk
