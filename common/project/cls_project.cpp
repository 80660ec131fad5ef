/*
 * Holds the current project's data and access to it. CVs are kept through CVC and CVW, the loco
 * sets carry their own values, and there are steam, diesel and switch-gear set records, name
 * tables and samples whose data lies either in the sample or in the flash image. Readers take
 * numbers and strings out of the image, and writers fill the Section buffer at SectionPos. Every
 * multi-byte writer checks its last byte before it writes, so a write that does not fit throws
 * before any byte changes. Recalc_Size estimates the image size for two decoder lines and then
 * calls Check_Kompatibel, which derives the compatibility flags from those sizes.
 */
#include "common/project/cls_project.h"

#include <algorithm>
#include <stdexcept>

#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"

cls_project::cls_project() = default;
cls_project::~cls_project() = default;

// Throws std::runtime_error when the common context holds no current project.
cls_project& Akt_Project() {
  auto& p = common_ctx().AktProject;
  if (!p) throw std::runtime_error("no current project");
  return *p;
}

namespace {

// The collection key is the decimal number, so sample 7 has key "7".
std::string sample_key(Integer n) { return std::to_string(n); }

// Both bounds are inclusive, and the message names the kind of index and its value.
void check_range(long long v, long long lo, long long hi, const char* what) {
  if (v < lo || v > hi) throw std::out_of_range(std::string(what) + " index " + std::to_string(v));
}

template <class T, std::size_t N>
const T& at_index(const std::array<T, N>& a, long long i, const char* what) {
  check_range(i, 0, static_cast<long long>(N) - 1, what);
  return a[static_cast<std::size_t>(i)];
}

}  // namespace

// Created on first use, so every caller of FA_Doku, including the FA_Text accessors, finds a
// collection.
cls_doku_coll& cls_project::FA_Doku() {
  if (!fa_doku_) fa_doku_ = std::make_unique<cls_doku_coll>();
  return *fa_doku_;
}

// ---- CV access ----

Byte cls_project::CV(Long n) const { return vb::ToByte(CVC.Wert(n)); }

// Writing the value already stored is a no-op and does not mark the project modified.
void cls_project::set_CV(Long n, Byte v) {
  if (CVC.Wert(n) == v) return;
  CVC.set_Wert(n, v);
  Set_Modified(true);
}

// Only a CV that is not loco-specific and holds its reset value is deactivated. An unknown CV
// number throws.
void cls_project::CV_Inaktiv_wenn_Std(Long n) {
  auto cv = CVC.Find(n);
  if (!cv) throw std::out_of_range("CV " + std::to_string(n) + " not found");
  if (!cv->Lokspez() && cv->Wert() == cv->Resetwert()) cv->set_Aktiv(false);
}

// For every set type except 2 the CV record becomes loco-specific and active before the set stores
// the value. A type-2 set stores the value and leaves the record unchanged.
void cls_project::Set_Lokset_CV(Long n, Integer v) {
  auto record = CVW.Get_Obj(n);
  cls_Lokset& set = Akt_Lokset();
  if (set.Settyp != 2) {
    record->Lokspez = true;
    record->Aktiv = true;
  }
  set.set_CVWert(n, v);
}

// Without a loco set this uses the project-level values read from the package. The result lists
// the values whose CV numbers CVC does not know, in ascending CV order.
std::vector<std::pair<Long, Integer>> cls_project::Kept_CVs(const cls_Lokset* loco_set) const {
  const std::map<Long, Integer>& read = loco_set ? loco_set->Package_Values : Package_CVs.base;
  std::vector<std::pair<Long, Integer>> kept;
  for (const auto& [n, v] : read)
    if (!CVC.Find(n)) kept.emplace_back(n, v);
  return kept;
}

// Lookup order: a CV known to CVC, then the current loco set's package values, then the base
// values, then the CV-list values. An unknown number gives 0.
Integer cls_project::Package_CV_Wert(Long n) {
  if (CVC.Find(n)) return CVC.Wert(n);
  if (const auto& set = common_ctx().AktLokset)
    if (const auto v = set->Package_Values.find(n); v != set->Package_Values.end()) return v->second;
  for (const std::map<Long, Integer>* read : {&Package_CVs.base, &Package_CVs.cv_list})
    if (const auto v = read->find(n); v != read->end()) return v->second;
  return 0;
}

// ---- sizes and compatibility ----

void cls_project::Recalc_Size() {
  // With No_Image_Sizes set, neither the sizes nor the compatibility flags change.
  if (No_Image_Sizes) return;
  // The collection name counts with its Windows-1252 length. The loco-set term goes through
  // vb::ToInteger, so a count whose product exceeds 32767 throws.
  long long base = 2560 + static_cast<long long>(cp1252::from_utf8(Coll_Name).size()) + 2 + 1024 + 4096;
  for (std::size_t i = 0; i < 32; ++i) base += DampfSet_Rec[i].Len + DieselSet_Rec[i].Len;
  base += vb::ToInteger(186LL * FlashH.Loksets_used_cnt);
  for (const auto& s : Schaltwerk_Rec)
    if (s.Used != 0) base += 38;
  base += 4144;
  for (const cls_script& script : Project_Scripts()) base += 8LL * script.State_Count();
  // tr counts every sample that is not doubled in full pages. tq halves a 16-bit sample and halves
  // again at SR index 3, with integer division: 100 pages at 16 bit and index 3 add 100 to tr and
  // 25 to tq.
  long long tr = base, tq = base;
  for (const auto& s : SampleColl) {
    if (s->Doppelt) continue;
    const long long p = s->Get_Len_Pages();
    tr += p;
    long long q = p;
    if (s->Res16Bit) q /= 2;
    if (s->Get_SR_Index() == 3) q /= 2;
    tq += q;
  }
  // Rounds up to a multiple of 256: 1 and 256 give 256, 257 gives 512, and 0 stays 0 because
  // FloorDiv(-1, 256) is -1.
  auto round_up = [](long long x) { return (vb::FloorDiv(x - 1, 256) + 1) * 256; };
  // The MFX and GUI lengths and 256 are added after the rounding, so they are not rounded.
  const long long extra = static_cast<long long>(FlashH.MFX_Len) + FlashH.GUI_Len + 256;
  size_tr_ = vb::ToLong(round_up(tr) + extra);
  size_tq_ = vb::ToLong(round_up(tq) + extra);
  Check_Kompatibel();
}

void cls_project::Check_Kompatibel() {
  // Both flags start true, and each limit that is exceeded clears one and appends its text, joined
  // with " / ".
  Kompatibel_Ergebnis.clear();
  TQ_Kompatibel = true;
  TR_Kompatibel = true;
  auto add = [this](const std::string& t) { Kompatibel_Ergebnis = Kompatibel_Ergebnis.empty() ? t : Kompatibel_Ergebnis + " / " + t; };
  if (Project_Size_TQ() > 4194304) {
    TQ_Kompatibel = false;
    // The text carries Project_Size(), the size of the active decoder line, not necessarily the TQ
    // size that was compared.
    add("Project size=" + std::to_string(Project_Size()));
  }
  if (Project_Size() > 16777216) {
    TR_Kompatibel = false;
    add("Project size=" + std::to_string(Project_Size()));
  }
  if (Project_Scripts().Count() > 8) {
    TQ_Kompatibel = false;
    add("Max. 8 Scripte");
  }
}

// The TR size applies when the TR decoder is active, otherwise the TQ size.
Long cls_project::Project_Size() const { return CDecoder.TRDecoder_Aktiv() ? size_tr_ : size_tq_; }

// ---- sets ----

Integer cls_project::AktSoundablauf() const { return vb::ToInteger(SoundAblOffset + Akt_Lokset().Soundabl063()); }

// The current sound sequence resolved to a steam record (values below 32; a negative value is an
// index error) or a diesel record (32 to 63; above is an index error); null for the other kind.
namespace {
// Sequences 0 to 31 are steam and 32 to 63 diesel. For example, a = 40 asked as diesel gives
// record 8, a = 10 asked as diesel gives null, and a = 70 gives index 38 and throws.
template <class Records>
auto current_set(Records& recs, Integer a, bool diesel) -> decltype(&recs[0]) {
  const Integer i = diesel ? a - 32 : a;
  if (diesel ? a < 32 : a >= 32) return nullptr;
  check_range(i, 0, 31, diesel ? "diesel set" : "steam set");
  return &recs[static_cast<std::size_t>(i)];
}

// Threshold j (0..19) of a set record.
template <class Rec>
auto& threshold(Rec& r, Integer j) {
  // The threshold index must be 0 to 19, otherwise std::out_of_range.
  check_range(j, 0, 19, "threshold");
  return r.Schwelle[static_cast<std::size_t>(j)];
}
}  // namespace

Integer cls_project::DieselSet_AnzStufen() const {
  const auto* r = current_set(DieselSet_Rec, AktSoundablauf(), true);
  return r ? r->AnzStufen : 0;
}

Integer cls_project::DieselSet_Schwelle(Integer j) const {
  const auto* r = current_set(DieselSet_Rec, AktSoundablauf(), true);
  return r ? threshold(*r, j) : Integer(0);
}

// Marks the project modified only when the value changes, and does nothing when the current
// sequence is not diesel.
void cls_project::set_DieselSet_Schwelle(Integer j, Integer v) {
  auto* r = current_set(DieselSet_Rec, AktSoundablauf(), true);
  if (!r) return;
  if (threshold(*r, j) != v) Set_Modified(true);
  threshold(*r, j) = v;
}

Integer cls_project::DieselSet_Pantodeakt() const {
  const auto* r = current_set(DieselSet_Rec, AktSoundablauf(), true);
  return r ? r->Pantodeakt : 0;
}

// Sets the value without marking the project modified, and does nothing outside a diesel sequence.
void cls_project::set_DieselSet_Pantodeakt(Integer v) {
  if (auto* r = current_set(DieselSet_Rec, AktSoundablauf(), true)) r->Pantodeakt = v;
}

// Takes an explicit set index, not the current sequence.
Integer cls_project::DieselSet_Faktoren2(Integer i, Integer j) const {
  return at_index(at_index(DieselSet_Rec, i, "diesel set").Faktoren, j, "factor");
}

Integer cls_project::HG_Schaltwerk_Active(Integer i) const { return vb::Bool(at_index(Schaltwerk_Rec, i, "switch-gear set").Used != 0); }

Integer cls_project::HG_Schaltwerk_Sample(Integer i, Integer j) const {
  return at_index(at_index(Schaltwerk_Rec, i, "switch-gear set").Sample, j, "switch-gear sample");
}

Integer cls_project::HG_Schaltwerk_Volume(Integer i) const { return at_index(Schaltwerk_Rec, i, "switch-gear set").Volume; }

// Returns the count of used steam sets while the current sequence is a steam one, and 0 otherwise.
Integer cls_project::DampfSet_Cnt() const {
  return current_set(DampfSet_Rec, AktSoundablauf(), false) ? FlashH.Dampfsets_used_cnt : Integer(0);
}

Integer cls_project::DampfSet_AnzStufen() const {
  const auto* r = current_set(DampfSet_Rec, AktSoundablauf(), false);
  return r ? r->AnzStufen : 0;
}

Integer cls_project::DampfSet_Schwelle(Integer j) const {
  const auto* r = current_set(DampfSet_Rec, AktSoundablauf(), false);
  return r ? threshold(*r, j) : Integer(0);
}

// Unlike the diesel setter, this never marks the project modified.
void cls_project::set_DampfSet_Schwelle(Integer j, Integer v) {
  if (auto* r = current_set(DampfSet_Rec, AktSoundablauf(), false)) threshold(*r, j) = v;
}

DieselSet_Record cls_project::Get_DieselSet_Rec(Integer i) const { return at_index(DieselSet_Rec, i, "diesel set"); }
DampfSet_Record cls_project::Get_DampfSet_Rec(Integer i) const { return at_index(DampfSet_Rec, i, "steam set"); }

// ---- name tables ----

// A fixed table of names: an index past its end reads "" and is not stored; a negative one is an
// error.
namespace {
// Any index from 0 to 32767 is accepted, and one at or past N reads "".
template <std::size_t N>
std::string name_at(const std::array<std::string, N>& t, Integer i) {
  check_range(i, 0, 32767, "name table");
  return static_cast<std::size_t>(i) < N ? t[static_cast<std::size_t>(i)] : std::string();
}
template <std::size_t N>
void set_name_at(std::array<std::string, N>& t, Integer i, const std::string& s) {
  check_range(i, 0, 32767, "name table");
  if (static_cast<std::size_t>(i) < N) t[static_cast<std::size_t>(i)] = s;
}
// Counts the non-empty entries wherever they stand, so the count need not match the highest used
// position.
template <std::size_t N>
Integer count_named(const std::array<std::string, N>& t) {
  return static_cast<Integer>(std::count_if(t.begin(), t.end(), [](const std::string& x) { return !x.empty(); }));
}
}  // namespace

std::string cls_project::TastenInfo(Integer i) const { return name_at(tasten_info_, i); }
void cls_project::set_TastenInfo(Integer i, const std::string& s) { set_name_at(tasten_info_, i, s); }
Integer cls_project::FT_Namen_Cnt() const { return count_named(tasten_info_); }
std::string cls_project::SM_Gruppen_Namen(Integer i) const { return name_at(sm_namen_, i); }
void cls_project::set_SM_Gruppen_Namen(Integer i, const std::string& s) { set_name_at(sm_namen_, i, s); }
Integer cls_project::SM_Gruppen_Namen_Cnt() const { return count_named(sm_namen_); }

// These go to type 0 of the first item of the function-output documentation.
std::string cls_project::FA_Text(Integer i) { return FA_Doku().Item(1).Typ(0).Text(i); }
void cls_project::set_FA_Text(Integer i, const std::string& s) { FA_Doku().Item(1).Typ(0).set_Text(i, s); }
Long cls_project::FA_Namen_Cnt() { return FA_Doku().Item(1).Typ(0).Anz_Texte(); }

// Only loco sets with a non-empty name are counted.
Integer cls_project::SET_Namen_Cnt() const {
  Integer n = 0;
  for (const auto& set : Loksets)
    if (!set->Name().empty()) ++n;
  return n;
}

// ---- samples ----

bool cls_project::Sample_exists(Integer n) const { return SampleColl.Find(sample_key(n)) != nullptr; }

// An unknown number creates an empty sample. Every accessor below that calls Sample, the queries
// included, therefore adds a sample for a number it has not seen. Index is the collection count
// after the addition.
cls_sample& cls_project::Sample(Integer n) {
  if (auto s = SampleColl.Find(sample_key(n))) return *s;
  auto s = std::make_shared<cls_sample>();
  s->Num = n;
  SampleColl.Add(s, sample_key(n));
  s->Index = SampleColl.Count();
  return *s;
}

void cls_project::Remove_Sample(Integer n) { SampleColl.Remove(sample_key(n)); }
void cls_project::Set_Sample_Name(Integer n, const std::string& name) { Sample(n).Name = name; }
std::string cls_project::Get_Sample_Name(Integer n) { return Sample(n).Name; }
void cls_project::Set_EventPos(Integer n, Integer i, Long pos) { Sample(n).Get_Event(i).SamplePos = pos; }

// The event position is divided by the sample's rate: position 22050 at rate 44100 gives 0.5.
Single cls_project::EventTime(Integer n, Integer i) {
  const cls_sample& s = Sample(n);
  return static_cast<Single>(static_cast<double>(s.Get_Event(i).SamplePos) / s.Get_Rate());
}

Single cls_project::SampleTime(Integer n) {
  const cls_sample& s = Sample(n);
  return static_cast<Single>(static_cast<double>(s.Sample_Len) / s.Get_Rate());
}

Single cls_project::LoopTime(Integer n, Integer w) {
  const cls_sample& s = Sample(n);
  // The sample is looked up, or created, before w is checked, and a w other than 0 or 1 gives 0.
  if (w != 0 && w != 1) return 0;
  return static_cast<Single>(static_cast<double>(s.Get_Loop(w)) / s.Get_Rate());
}

bool cls_project::SampleUsed(Integer n) {
  const cls_sample& s = Sample(n);
  // Art 254 always counts as used. Only Art 255 is searched in the steam and diesel records, and
  // every Art still goes through the CV, switch-gear and script checks below.
  if (s.Art == 254) return true;
  if (s.Art == 255) {
    for (const auto& rec : DampfSet_Rec) {
      if (rec.Used == 0) continue;
      // A chuff series starts at the stored number and covers AnzChuffs numbers. Only the kept
      // bytes are searched: a set of ten or more steps reaches beyond them.
      const long long last = std::min<long long>(4LL * rec.AnzStufen + 4, static_cast<long long>(rec.Raw.size()) - 1);
      for (long long k = rec.AnzStufen + 2LL; k <= last; ++k)
        for (long long c = 1; c <= rec.AnzChuffs; ++c)
          if (rec.Raw[static_cast<std::size_t>(k)] + c - 1 == n) return true;
    }
    for (const auto& rec : DieselSet_Rec) {
      if (rec.Used == 0) continue;
      // The search covers bytes 5 to 3*AnzStufen+7, or one more for Getriebetyp 2, capped at 108.
      // With AnzStufen 4 and Getriebetyp 1 that is bytes 5 to 19.
      long long e = 3LL * rec.AnzStufen + (rec.Getriebetyp == 2 ? 8 : 7);
      if (e >= 109) e = 108;
      for (long long k = 5; k <= e; ++k)
        if (rec.Raw[static_cast<std::size_t>(k)] == n) return true;
    }
  }
  // CVs that hold sample numbers: function keys, sequences, switch inputs, keys 20-28, the fourth
  // switch input and random sounds; the loco sets' own values of the loco-specific ones.
  struct Run {
    Long from, to, step;
  };
  // Each run lists from, to and step: {513, 570, 3} checks CVs 513, 516 and so on up to 570, which
  // is 20 CVs.
  static const Run project_cvs[] = {{513, 570, 3}, {573, 603, 2}, {738, 742, 2}, {673, 697, 3}, {671, 671, 1}, {744, 765, 3}};
  for (const Run& r : project_cvs)
    for (Long cv = r.from; cv <= r.to; cv += r.step)
      if (CV(cv) == n) return true;
  // For each loco set, a CV counts only while CVW marks it loco-specific. The sequence and
  // fourth-switch-input runs are not checked here.
  static const Run loco_cvs[] = {{513, 570, 3}, {573, 603, 2}, {738, 742, 2}, {744, 765, 3}};
  for (const auto& set : Loksets)
    for (const Run& r : loco_cvs)
      for (Long cv = r.from; cv <= r.to; cv += r.step)
        if (CVW.Lokspez(cv) && set->CVWert(cv) == n) return true;
  for (const auto& rec : Schaltwerk_Rec) {
    if (rec.Used == 0) continue;
    // Only bytes 5 to 37 of a used switch-gear record hold sample numbers.
    for (std::size_t k = 5; k <= 37; ++k)
      if (rec.Raw[k] == n) return true;
  }
  for (const cls_script& script : Project_Scripts())
    for (Long k = 0; k < script.State_Count(); ++k) {
      const cls_Scriptstate& state = script.ScriptState(k);
      const Long command = state.Command();
      // Only commands 1, 8 and 17 carry a sample number, and it is in their first parameter.
      if ((command == 1 || command == 8 || command == 17) && state.Parameter(0) == n) return true;
    }
  return false;
}

namespace {
// The data bytes of a sample: its own when it holds them, else those of its record in the image.
std::vector<std::uint8_t> sample_bytes(const cls_sample& s, const std::vector<std::uint8_t>& image) {
  // The length comes from Get_Len_Bytes. Image data starts 10 bytes after Flashadr: with Flashadr
  // 1000 and length 500 that is image bytes 1010 to 1509. Data shorter than that throws instead of
  // being cut.
  const long long len = s.Get_Len_Bytes();
  if (s.UseSampledat) {
    const auto& own = s.Sampledat();
    if (len > static_cast<long long>(own.size())) throw std::out_of_range("sample data shorter than the sample");
    return std::vector<std::uint8_t>(own.begin(), own.begin() + len);
  }
  const long long from = static_cast<long long>(s.Flashadr) + 10;
  if (from < 0 || from + len > static_cast<long long>(image.size())) throw std::out_of_range("sample data outside the image");
  return std::vector<std::uint8_t>(image.begin() + from, image.begin() + from + len);
}
}  // namespace

void cls_project::Get_Wave_Data(Integer n, std::vector<std::uint8_t>& data) { data = sample_bytes(Sample(n), flashdata_); }

// 16-bit data is little-endian byte pairs. 8-bit data is unsigned, centred on 128 and scaled by
// 256, so 0 gives -32768, 128 gives 0 and 255 gives 32512.
std::vector<std::int16_t> cls_project::Get_Sampledat_16Bit(Integer n) {
  const cls_sample& s = Sample(n);
  const std::vector<std::uint8_t> bytes = sample_bytes(s, flashdata_);
  std::vector<std::int16_t> out(static_cast<std::size_t>(s.Sample_Len));
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (s.Res16Bit)
      out[k] = static_cast<std::int16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    else
      out[k] = static_cast<std::int16_t>((bytes[k] - 128) * 256);
  }
  return out;
}

// ---- image readers ----

namespace {
// An address outside the image throws std::out_of_range naming the address.
Long image_byte(const std::vector<std::uint8_t>& d, long long a) {
  if (a < 0 || a >= static_cast<long long>(d.size())) throw std::out_of_range("image address " + std::to_string(a));
  return d[static_cast<std::size_t>(a)];
}
}  // namespace

Long cls_project::Get_Flash_8Bit(Long a) const { return image_byte(flashdata_, a); }

// Each byte is checked, so a value that runs past the end of the image throws.
Long cls_project::Get_Flash_16Bit_MSB(Long a) const { return 256 * image_byte(flashdata_, a) + image_byte(flashdata_, a + 1LL); }

Long cls_project::Get_Flash_24Bit_LSB(Long a) const {
  return image_byte(flashdata_, a) + 256 * image_byte(flashdata_, a + 1LL) + 65536 * image_byte(flashdata_, a + 2LL);
}

Long cls_project::Get_Flash_24Bit_MSB(Long a) const {
  return 65536 * image_byte(flashdata_, a) + 256 * image_byte(flashdata_, a + 1LL) + image_byte(flashdata_, a + 2LL);
}

Long cls_project::Get_Flash_32Bit_MSB(Long a) const {
  const long long v = 16777216LL * image_byte(flashdata_, a) + 65536LL * image_byte(flashdata_, a + 1LL) +
                      256LL * image_byte(flashdata_, a + 2LL) + image_byte(flashdata_, a + 3LL);
  // A top byte of 0x80 or more overflows in vb::ToLong.
  return vb::ToLong(v);
}

// Reads a length byte followed by that many bytes, decoded from Windows-1252. A length of 0 gives
// "".
std::string cls_project::Get_Flash_String(Long a) const {
  const Long len = image_byte(flashdata_, a);
  std::string raw;
  for (Long k = 1; k <= len; ++k) raw.push_back(static_cast<char>(image_byte(flashdata_, static_cast<long long>(a) + k)));
  return cp1252::to_utf8(raw);
}

// ---- section buffer ----

namespace {
// Called alone with the result discarded, this checks the last position of a multi-byte write
// before the first byte is stored.
std::uint8_t& buffer_at(std::vector<std::uint8_t>& b, long long p) {
  if (p < 0 || p >= static_cast<long long>(b.size())) throw std::out_of_range("section buffer index " + std::to_string(p));
  return b[static_cast<std::size_t>(p)];
}
Byte low_byte(long long v) { return static_cast<Byte>(v & 255); }
}  // namespace

// vb::ToByte refuses a value outside a byte before anything is stored, and only then does
// SectionPos advance.
void cls_project::Add_Byte(Long b) {
  buffer_at(Section, SectionPos) = vb::ToByte(b);
  ++SectionPos;
}

void cls_project::Add_16Bit_MSB(Long v) {
  Put_16Bit_MSB(SectionPos, v);
  SectionPos += 2;
}

// Writes the low byte first: 0x123456 gives 56 34 12. Bits above 24 are dropped, and -1 gives FF
// FF FF.
void cls_project::Add_24Bit_LSB(Long v) {
  const long long x = v;
  buffer_at(Section, SectionPos + 2LL);
  buffer_at(Section, SectionPos) = low_byte(x);
  buffer_at(Section, SectionPos + 1LL) = low_byte(vb::FloorDiv(x, 256));
  buffer_at(Section, SectionPos + 2LL) = low_byte(vb::FloorDiv(x, 65536));
  SectionPos += 3;
}

void cls_project::Add_32Bit_MSB(Long v) {
  vb::ToByte(vb::FloorDiv(v, 16777216));  // the top byte must fit: a negative value is refused
  Put_32Bit_MSB(SectionPos, v);
  SectionPos += 4;
}

// An empty string writes just the length byte 0. The end check at SectionPos+length runs before
// the length byte is written.
void cls_project::Add_String(const std::string& s) {
  const std::string raw = cp1252::from_utf8(s);
  if (raw.size() > 255) throw vb::OverflowError("Text longer than 255 characters");
  buffer_at(Section, SectionPos + static_cast<long long>(raw.size()));
  Add_Byte(static_cast<Long>(raw.size()));
  for (char c : raw) Add_Byte(static_cast<unsigned char>(c));
}

// An empty vector neither checks the buffer nor moves SectionPos.
void cls_project::Add_Bytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return;
  buffer_at(Section, SectionPos + static_cast<long long>(bytes.size()) - 1);
  for (std::uint8_t b : bytes) Add_Byte(b);
}

void cls_project::Put_Byte(Long p, Long b) { buffer_at(Section, p) = vb::ToByte(b); }

// A value of 65536 or more, or a negative one, fails in vb::ToByte before the buffer is touched.
// 0x0102 gives 01 02. SectionPos does not move.
void cls_project::Put_16Bit_MSB(Long p, Long v) {
  const Byte hi = vb::ToByte(vb::FloorDiv(v, 256));
  buffer_at(Section, p + 1LL);
  buffer_at(Section, p) = hi;
  buffer_at(Section, p + 1LL) = low_byte(v);
}

// Stores the value big-endian and drops bits above 24. A negative value is written in two's
// complement.
void cls_project::Put_24Bit_MSB(Long p, Long v) {
  const long long x = v;
  buffer_at(Section, p + 2LL);
  buffer_at(Section, p) = low_byte(vb::FloorDiv(x, 65536));
  buffer_at(Section, p + 1LL) = low_byte(vb::FloorDiv(x, 256));
  buffer_at(Section, p + 2LL) = low_byte(x);
}

// The four bytes are written most significant first, a negative value in two's complement, and
// SectionPos stays where it is.
void cls_project::Put_32Bit_MSB(Long p, Long v) {
  const long long x = v;
  buffer_at(Section, p + 3LL);
  for (int k = 0; k < 4; ++k) buffer_at(Section, p + k) = low_byte(vb::FloorDiv(x, 1LL << (24 - 8 * k)));
}

// Without GUI items only the flag is cleared, and GUI_Block keeps its previous contents.
void cls_project::Prepare_GUI_Block() {
  if (GUI_Count() > 0) {
    GUI_Block = *Write_GUI_to_Project();
    GUI_Flag = true;
  } else {
    GUI_Flag = false;
  }
}
