/*
 * Holds the CV containers: a collection of sets, each made of pages of up to 256 CV offsets.
 * Add_CVSets fills them from the project's CV table and loco sets, and CVSets_to_MsgPack then
 * writes the same nesting. Each level records its 1-based position when added. A CV number splits
 * into page (cv - 1) div 256 and offset (cv - 1) mod 256, so CV 768 is page 2, offset 255.
 */
#include "common/project/cls_Sets_Coll.h"

#include <stdexcept>

#include "common/cv/cls_CV_coll.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "common/project/cls_wr_msgpack.h"

// ---- cls_CV_Page ----

Long cls_CV_Page::Add_CV(Byte offset, Byte value) {
  auto cv = std::make_shared<cls_CV_Page_CV>();
  cv->CVNr = offset;
  cv->CVWert = value;
  cvs_.push_back(cv);
  // The index is taken after the push, so the first CV gets 1.
  cv->CV_Index = Count();
  return cv->CV_Index;
}

Long cls_CV_Page::Add_Full_CV(Integer cv, Byte value) {
  // Floor modulo keeps the offset in 0..255: CV 257 gives 0, and CV 0 gives 255.
  const Long index = Add_CV(static_cast<Byte>(vb::FloorMod(static_cast<long long>(cv) - 1, 256)), value);
  cvs_.back()->CV_Number = cv;
  return index;
}

// PageNr 258 gives hi 1 and lo 2.
Byte cls_CV_Page::PageHi() const { return vb::ToByte(PageNr / 256); }
Byte cls_CV_Page::PageLo() const { return static_cast<Byte>(PageNr % 256); }

// ---- cls_CV_Set ----

void cls_CV_Set::Add_CV(Long cv, Long value) {
  const Byte v = vb::ToByte(value);
  const long long page_nr = vb::FloorDiv(static_cast<long long>(cv) - 1, 256);
  // Limiting pages to 0..65535 keeps PageHi within a byte. CV 0 gives page -1 and throws.
  if (page_nr < 0 || page_nr >= 65536) throw vb::OverflowError("CV number outside the pages of a CV set");
  // The decimal page number is the key, so CVs 257 and 300 land in the same page "1".
  const std::string key = std::to_string(page_nr);
  std::shared_ptr<cls_CV_Page> page = Page(key);
  if (!page) {
    page = std::make_shared<cls_CV_Page>();
    page->PageNr = static_cast<Long>(page_nr);
    Add(page, key);
  }
  page->Add_CV(static_cast<Byte>(vb::FloorMod(static_cast<long long>(cv) - 1, 256)), v);
}

void cls_CV_Set::Add(std::shared_ptr<cls_CV_Page> page, const std::string& key) {
  // A page added with an empty key is not findable through Page. A taken key throws before the
  // push, so pages_ stays as it was.
  if (!key.empty() && !keys_.emplace(key, pages_.size()).second)
    throw std::invalid_argument("CV page key \"" + key + "\" is taken");
  pages_.push_back(page);
  page->CVPage_Index = Count();
}

std::shared_ptr<cls_CV_Page> cls_CV_Set::Page(const std::string& key) const {
  const auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : pages_[it->second];
}

// ---- cls_Sets_Coll ----

void cls_Sets_Coll::Clear() {
  sets_.clear();
  set_ids_.clear();
}

Long cls_Sets_Coll::Add_CVSet(const std::string& name, Integer res_cv, Integer nummer, Long set_id) {
  // The SetID is checked first, so a duplicate adds nothing.
  if (!set_ids_.insert(set_id).second) throw std::invalid_argument("CV set " + std::to_string(set_id) + " exists");
  auto set = std::make_shared<cls_CV_Set>();
  set->Name = name;
  set->ResCV = res_cv;
  set->Nummer = nummer;
  set->SetID = set_id;
  sets_.push_back(set);
  set->CVSet_Index = Count();
  return set->CVSet_Index;
}

namespace {

// Whether CV n of the table goes into the base set. Some CVs always go in, some only with a value,
// and the settings of a sound element go in while the element is in use.
bool enters_base_set(const cls_CV_coll& cvs, Long n, bool set, Integer value) {
  auto in = [n](Long a, Long b) { return n >= a && n <= b; };
  if (n == 64 || n == 111 || n == 124 || n == 275 || n == 276 || in(286, 288) || in(310, 312) || n == 351 || n == 352)
    return true;
  // These two enter only with a value above 0.
  if (n == 59 || n == 141) return value > 0;
  // These ranges enter when active, or when a switch CV (579, 585, 589 or 724) holds a value above
  // 0.
  if (in(289, 295)) return set || cvs.Wert(579) > 0;
  if (in(296, 298)) return set || cvs.Wert(585) > 0;
  if (n == 350 || in(359, 361) || n == 363) return set || cvs.Wert(589) > 0 || cvs.Wert(724) > 0;
  return set;
}

}  // namespace

void cls_Sets_Coll::Add_CVSets(cls_CV_coll& cvs, cls_Loksets& loksets) {
  CommonContext& ctx = common_ctx();
  // Item(1) is read before any set is added, so an empty loco-set list throws with nothing added.
  ctx.AktLokset = loksets.Item(1);

  // The base set takes SetID 0, and loco sets use their set number as SetID, so a loco set
  // numbered 0 would throw std::invalid_argument.
  Add_CVSet("Set0", 8, 8, 0);
  cls_CV_Set& base = *sets_.back();
  for (const auto& cv : cvs) {
    const Integer value = cv->Wert();
    if (enters_base_set(cvs, cv->Num(), cv->Aktiv(), value)) base.Add_CV(cv->Num(), value);
  }

  for (const auto& loco : loksets) {
    const Integer num = loco->Setnummer;
    Add_CVSet("Set" + std::to_string(num), 265, num, num);
    cls_CV_Set& set = *sets_.back();
    // AktLokset moves to each loco set in turn and stays on the last.
    ctx.AktLokset = loco;
    // Type-2 sets take every active CV; other sets take only active loco-specific ones.
    const bool cv_set = loco->Settyp == 2;
    // A loco set's sound sequence lives outside the CV table; the block carries it as the set's
    // CV 768, the value its loco-set record holds, since a reader takes the sequence from there.
    // A loco set without a sequence writes no CV 768: any value would read back as a sequence.
    const Integer sequence = loco->Soundabl063();
    const bool carries_sequence = !cv_set && loco->Has_Soundablauf() && sequence >= 0 && sequence <= 63;
    bool sequence_added = false;
    for (const auto& cv : cvs) {
      if (!cv_set && cv->Num() == 768) {
        if (carries_sequence) set.Add_CV(768, sequence);
        sequence_added = true;
      } else if (cv->Aktiv() && (cv_set || cv->Lokspez())) {
        set.Add_CV(cv->Num(), cv->Wert());
      }
    }
    if (carries_sequence && !sequence_added) set.Add_CV(768, sequence);
  }
}

void CVSets_to_MsgPack(const cls_Sets_Coll& sets, cls_wr_msgpack& writer) {
  writer.Clear();
  writer.Add_Map(sets.Count());
  for (const auto& set : sets) {
    // Each set's key is a two-item array [ResCV, Nummer], and each page's key is [PageHi, PageLo].
    writer.Add_ItemArray(2);
    writer.Add_Int(set->ResCV);
    writer.Add_Int(set->Nummer);
    writer.Add_Map(set->Count());
    for (const auto& page : *set) {
      writer.Add_ItemArray(2);
      writer.Add_Int(page->PageHi());
      writer.Add_Int(page->PageLo());
      writer.Add_ByteArray(2 * page->Count());
      for (const auto& cv : *page) {
        writer.Add_Byte_to_Array(cv->CVNr);
        writer.Add_Byte_to_Array(cv->CVWert);
      }
    }
  }
}
