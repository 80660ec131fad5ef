/*
 * Implements cls_CV: texts stored per CV, and a value, changed flag and loco-specific flag that
 * each accessor resolves at call time. Each accessor first defers to CommonContext::CV_Model_Rules
 * when installed; otherwise it consults the current loco set, where type 2 sets hold CV values
 * themselves, and the project's value record, linked lazily through Record. The free functions
 * give group codes and the list form of indexed CV numbers.
 */
#include "common/cv/cls_CV.h"

#include <stdexcept>

#include "common/platform/context.h"
#include "common/project/cls_project.h"

namespace {
std::size_t lang_index(Long lang) {
  if (lang < 0 || lang > 2) throw std::out_of_range("language index " + std::to_string(lang));
  return static_cast<std::size_t>(lang);
}
std::size_t bit_index(Long bit) {
  if (bit < 0 || bit > 7) throw std::out_of_range("bit number " + std::to_string(bit));
  return static_cast<std::size_t>(bit);
}
bool is_cv_set(const cls_Lokset& s) { return s.Settyp == 2; }
bool tr_table_in_use() { return Akt_Project().CDecoder.TRDecoder_Aktiv(); }
bool no_loco_sets() { return Akt_Project().Loksets.Count() == 0; }
}  // namespace

Long CV_Group_Code(Long n) {
  // Ranges are tested in order and the first match wins: 341 gives 3, 600 gives 2.
  if ((n >= 513 && n <= 572) || (n >= 673 && n <= 699)) return 1;
  if (n >= 573 && n <= 604) return 2;
  if ((n >= 341 && n <= 343) || n == 392 || n == 671 || n == 672 || (n >= 738 && n <= 743)) return 3;
  if ((n >= 315 && n <= 338) || (n >= 744 && n <= 767)) return 4;
  if (n == 724) return 5;
  if (n >= 726 && n <= 737) return 6;
  if (n == 768) return 7;
  return 0;
}

std::string CV_List_Number(Long n) {
  if (n < 1025) return std::to_string(n);
  // Example: n = 4100 gives m = 4099, window 3 + 257 = 260 and page 0.16, so "260 (0.16)".
  const long long m = static_cast<long long>(n) - 1;
  return std::to_string(m % 256 + 257) + " (" + std::to_string((m >> 16) & 0xFF) + "." +
         std::to_string((m >> 8) & 0xFF) + ")";
}

cls_CV_Wert& cls_CV::Record() {
  // A new record takes the reset value at this first call; later set_Resetwert calls do not change
  // an existing record.
  if (!CVWertObj) CVWertObj = Akt_Project().CVW.Get_Obj_Res(num_, reset_);
  return *CVWertObj;
}

void cls_CV::set_Num(Long n) {
  num_ = n;
  NumStr = std::to_string(n);
  NumLvwStr = CV_List_Number(n);
  // A zero group code leaves CVBereich as it was, so renumbering never clears it.
  if (auto& rules = common_ctx().CV_Model_Rules) {
    if (Long k = rules->Bereich(n)) CVBereich = k;
  } else if (Long g = CV_Group_Code(n)) {
    CVBereich = g;
  }
}

// For 4100, (4100 - 1) div 65536 = 0 here, and (4100 - 1) div 256 = 16 in PageLo.
Integer cls_CV::PageHi() const { return vb::ToInteger(vb::FloorDiv(static_cast<long long>(num_) - 1, 65536)); }
Integer cls_CV::PageLo() const {
  return static_cast<Integer>(vb::FloorMod(vb::FloorDiv(static_cast<long long>(num_) - 1, 256), 256));
}

Integer cls_CV::Wert() {
  if (auto& r = common_ctx().CV_Model_Rules) return r->Wert(*this);
  if (no_loco_sets()) return 0;
  cls_Lokset& set = Akt_Lokset();
  // A type 2 set holds values itself; an inactive CV reads as its reset value.
  if (is_cv_set(set)) return set.CVAktiv(num_) ? set.CVWert(num_) : reset_;
  cls_CV_Wert& rec = link();
  if (Lokspez()) {
    if (rec.Aktiv) {
      Integer v = set.CVWert(num_);
      // -1 in the set means no value, so the reset value is returned instead.
      if (v != -1) return v;
    }
    return reset_;
  }
  // Reading clears the Aktiv flag of a record that holds no value.
  if (rec.Wert == -1) rec.Aktiv = false;
  return rec.Aktiv ? vb::ToInteger(rec.Wert) : reset_;
}

void cls_CV::set_Wert(Integer v) {
  if (auto& r = common_ctx().CV_Model_Rules) return r->set_Wert(*this, v);
  cls_CV_Wert& rec = link();
  cls_Lokset& set = Akt_Lokset();
  if (is_cv_set(set)) {
    set.set_CVWert(num_, v);
    return;
  }
  if (Lokspez()) set.set_CVWert(num_, v);
  else rec.Wert = v;
  // Writing the reset value leaves Aktiv as it was; only a different value sets it.
  if (v != reset_) rec.Aktiv = true;
}

bool cls_CV::Aktiv() {
  if (auto& r = common_ctx().CV_Model_Rules) return r->Aktiv(*this);
  if (num_ == 8) return false;
  // link() runs before the loco-set check, so the record gets created even when false is returned.
  cls_CV_Wert& rec = link();
  if (no_loco_sets()) return false;
  cls_Lokset& set = Akt_Lokset();
  if (is_cv_set(set)) return set.CVAktiv(num_);
  return rec.Aktiv;
}

void cls_CV::set_Aktiv(bool f) {
  if (auto& r = common_ctx().CV_Model_Rules) return r->set_Aktiv(*this, f);
  cls_CV_Wert& rec = link();
  cls_Lokset& set = Akt_Lokset();
  if (!is_cv_set(set)) {
    rec.Aktiv = f;
    return;
  }
  // Activating in a type 2 set first seeds the set with the record's value.
  if (f) set.set_CVWert(num_, vb::ToInteger(rec.Wert));
  set.set_CVAktiv(num_, f);
}

bool cls_CV::Lokspez() {
  if (auto& r = common_ctx().CV_Model_Rules) return r->Lokspez(*this);
  cls_CV_Wert& rec = link();
  if (is_cv_set(Akt_Lokset())) return false;
  if (tr_table_in_use()) return rec.Lokspez;
  // With the TQ table, the record's flag counts only for numbers in TQ_Lokspez_Num.
  return TQLokspez() && rec.Lokspez;
}

void cls_CV::set_Lokspez(bool f) {
  if (auto& r = common_ctx().CV_Model_Rules) return r->set_Lokspez(*this, f);
  cls_Lokset& akt = Akt_Lokset();
  if (is_cv_set(akt)) return;
  cls_CV_Wert& rec = link();
  if (f == rec.Lokspez) return;
  if (f) {
    // Under the TQ table, numbers outside TQ_Lokspez_Num cannot become loco-specific; the call
    // then changes nothing.
    if (!tr_table_in_use() && !TQLokspez()) return;
    rec.Lokspez = true;
    if (rec.Aktiv) {
      const Integer v = vb::ToInteger(rec.Wert);
      // Each set that is not type 2 receives the project value, so every loco starts from it.
      for (auto& set : Akt_Project().Loksets)
        if (!is_cv_set(*set)) set->set_CVWert(num_, v);
    }
  } else {
    // Turning it off takes the current set's value; a negative one becomes the reset value, and
    // Aktiv then marks whether the value differs from it.
    rec.Wert = akt.CVWert(num_);
    if (rec.Wert < 0) rec.Wert = reset_;
    rec.Aktiv = rec.Wert != reset_;
    rec.Lokspez = false;
  }
}

const std::string& cls_CV::Info() const { return GetInfo(common_ctx().Sprache); }
void cls_CV::SetInfo(Long lang, const std::string& text) { info_[lang_index(lang)] = text; }
const std::string& cls_CV::GetInfo(Long lang) const { return info_[lang_index(lang)]; }
const std::string& cls_CV::Help() const { return GetHelp(common_ctx().Sprache); }
const std::string& cls_CV::GetHelp(Long lang) const { return help_[lang_index(lang)]; }
void cls_CV::SetHelp(Long lang, const std::string& text) { help_[lang_index(lang)] = text; }
const std::string& cls_CV::BitInfo(Long bit) const { return GetBitInfo(common_ctx().Sprache, bit); }
void cls_CV::SetBitInfo(Long lang, Long bit, const std::string& text) {
  bits_[lang_index(lang)][bit_index(bit)] = text;
}
const std::string& cls_CV::GetBitInfo(Long lang, Long bit) const {
  return bits_[lang_index(lang)][bit_index(bit)];
}
