#include "common/cv/cls_Decoder.h"

#include "common/cv/cls_CV_coll.h"
#include "common/cv/cv_keys.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"

void cls_Decoder::set_Flashtyp(Long t) {
  // The switch runs before the new type is stored: during it Flashtyp still reads the old one.
  if (auto& rules = common_ctx().Decoder_Line_Rules) {
    if (auto line = rules->Line_Of(t)) set_TRDecoder_Aktiv(*line);
  } else if (t == 1 || t == 2) {
    set_TRDecoder_Aktiv(false);
  } else if (t == 3 || t == 4) {
    set_TRDecoder_Aktiv(true);
  }
  flashtyp_ = t;
}

Long cls_Decoder::Memsize() const {
  switch (flashtyp_) {
    case 1: return 2097152;
    case 2: return 4194304;
    case 3: return 16777216;
    default: return 0;
  }
}

void cls_Decoder::set_TRDecoder_Aktiv(bool f) {
  cls_project& project = Akt_Project();
  auto& ctx = common_ctx();
  project.Loksets.AktLokset_Save();
  project.Loksets.AktLokset_Set_First();
  const bool old = tr_;
  tr_ = f;
  if (auto& rules = ctx.Decoder_Line_Rules) {
    rules->Switch_Table(*this, old, f);
    project.Loksets.AktLokset_Restore();
    return;
  }
  Init_CVs();
  if (!Project_loaded) return;  // the first loco set stays current

  if (f && !old) {
    // TQ to TR: these CVs are loco-specific on the TR line; each active project value goes to
    // every loco set. A CV the table lacks is skipped.
    auto make_lokspez = [&](Long n) {
      if (!project.CVC.CVExists(cvkeys::Key(n))) return;
      auto cv = project.CVC.Item(cvkeys::Key(n));
      if (!cv->Lokspez()) cv->set_Lokspez(true);
    };
    for (Long n = 671; n <= 699; ++n) make_lokspez(n);
    make_lokspez(343);
    make_lokspez(392);
    Set_Modified(true);
  } else if (!f && old) {
    // TR to TQ: CVs that cannot be loco-specific on the TQ line take the first loco set's value.
    for (auto& rec : project.CVW) {
      if (!rec->Lokspez || rec->TQLokspez()) continue;
      if (rec->Aktiv) {
        Long v = ctx.AktLokset ? ctx.AktLokset->CVWert(rec->Num) : -1;
        rec->Wert = v == -1 ? 0 : v;
      }
      rec->Lokspez = false;
    }
    Set_Modified(true);
  }
  project.Loksets.AktLokset_Restore();
}

bool cls_Decoder::Init_CVs() {
  if (loaded_ && loaded_tr_ == tr_) return true;
  auto& ctx = common_ctx();
  loaded_ = false;
  load_error_ = Load_CVs_to_CVC(tr_ ? ctx.TR_CVs_Path : ctx.TQ_CVs_Path, Akt_Project().CVC);
  if (load_error_) return false;
  loaded_ = true;
  loaded_tr_ = tr_;
  auto& rules = ctx.Decoder_Line_Rules;
  if (!rules || rules->Help_Texts_With_Table()) Read_CV_Help_Texts();
  return true;
}
