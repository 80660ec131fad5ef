/*
 * Maps flash types to the TQ or TR table and carries out a switch between the two. tq_to_tr turns
 * off CVs 56, 59, 111, 134 and 153 when they hold certain values, and 147..149 always, then gives
 * every loco set the keys F20..F28 of the first one. tr_to_tq makes shared again each value that
 * TR keeps loco-specific and TQ does not. Switch_Table then reloads the decoder's CVs, reports a
 * load error, rereads the help texts, marks the project modified and runs the window hook.
 */
#include "sounddesk/project/decoder_rules.h"

#include <vector>

#include "common/cv/Mod_CVs.h"
#include "common/cv/cls_CV_coll.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

std::optional<bool> Sounddesk_Decoder_Rules::Line_Of(Long flashtyp) const {
  if (flashtyp == 1 || flashtyp == 2) return false;
  if (flashtyp == 3) return true;
  return std::nullopt;
}

namespace {

void tq_to_tr(cls_project& p) {
  cls_CV_coll& cvs = p.CVC;
  // CV n becomes inactive when its value is one of the listed ones, such as CV 59 at 0 or 5; any
  // other value leaves it as it is.
  auto inactive_if = [&](Long n, std::initializer_list<Integer> values) {
    const Integer v = cvs.Wert(n);
    for (Integer x : values)
      if (v == x) {
        cvs.Active(n, false);
        return;
      }
  };
  inactive_if(56, {0, 55});
  inactive_if(59, {0, 5});
  inactive_if(111, {0});
  inactive_if(134, {106});
  for (Long n : {147, 148, 149}) cvs.Active(n, false);
  inactive_if(153, {0});

  // With fewer than two loco sets there is no set to copy the first set's keys into.
  if (p.Loksets.Count() < 2) return;
  cls_FTaste& keys = As_Sound_Lokset(*p.Loksets.Item(1)).FTasten;
  for (Long i = 2; i <= p.Loksets.Count(); ++i) {
    cls_FTaste& dest = As_Sound_Lokset(*p.Loksets.Item(i)).FTasten;
    for (Integer k = 20; k <= 28; ++k) {
      dest.set_Sample(k, keys.Sample(k));
      dest.set_Volume(k, keys.Volume(k));
      dest.set_Flags(k, keys.Flags(k));
    }
  }
}

void tr_to_tq(cls_project& p) {
  const auto& akt = common_ctx().AktLokset;
  for (const auto& rec : p.CVW) {
    // Only records that are loco-specific under TR but not allowed to be under TQ change.
    if (!rec->Lokspez || rec->TQLokspez()) continue;
    if (rec->Aktiv) {
      // Without a current loco set there is no value to take back.
      const Integer v = akt ? akt->CVWert(rec->Num) : Integer(-1);
      // The current loco set's value becomes the shared one; -1 (no value) becomes 0.
      rec->Wert = v == -1 ? 0 : v;
    }
    rec->Lokspez = false;
  }
  for (Long n : {147, 148, 149}) p.CVC.Active(n, false);
}

}  // namespace

void Sounddesk_Decoder_Rules::Switch_Table(cls_Decoder& decoder, bool old_tr, bool tr) {
  cls_project& p = Akt_Project();
  // When the line stays the same nothing is converted, but the reload, help texts and modified
  // flag below still run.
  if (tr && !old_tr) tq_to_tr(p);
  else if (!tr && old_tr) tr_to_tq(p);

  // A failed reload is reported only when the decoder kept an error text.
  if (!decoder.Init_CVs())
    if (const auto& error = decoder.Load_Error())
      common_ctx().dialogs().message(CV_File_Error_Text(*error), OwnText("title_error"), ui::MsgIcon::Critical);
  Read_CV_Help_Texts(1);  // sounddesk counts the help records from 1
  Set_Modified(true);
  Run_Hook(ctx().Hooks.Decodertyp_Changed);
}

std::vector<Long> Compare_Default_Values() {
  auto& c = common_ctx();
  cls_CV_coll tr, tq;
  Load_CVs_to_CVC(c.TR_CVs_Path, tr);
  Load_CVs_to_CVC(c.TQ_CVs_Path, tq);
  std::vector<Long> differ;
  for (const auto& cv : tr)
    if (auto other = tq.Find(cv->Num()); other && other->Resetwert() != cv->Resetwert()) differ.push_back(cv->Num());
  return differ;
}

}  // namespace sounddesk
