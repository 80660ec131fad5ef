/*
 * Samples keep their format in the info byte Init and their length as a count of values, so the
 * byte and page sizes are worked out from these on each call. The collection keeps two parallel
 * vectors, members and their keys, where the same index always pairs a sample with its key; every
 * lookup is a linear search over the keys.
 */
#include "common/project/cls_sample.h"

#include <algorithm>
#include <stdexcept>

#include "common/project/Mod_Sound.h"

namespace {
// Checks the index of the two-element arrays and returns it ready for indexing.
std::size_t check_01(Integer i, const char* what) {
  if (i != 0 && i != 1) throw std::out_of_range(std::string(what) + " index must be 0 or 1");
  return static_cast<std::size_t>(i);
}
}  // namespace

Byte cls_sample::ID(Integer i) const { return id_[check_01(i, "sample ID")]; }
void cls_sample::set_ID(Integer i, Byte v) { id_[check_01(i, "sample ID")] = v; }
cls_sevent& cls_sample::Get_Event(Integer i) { return events_[check_01(i, "sample event")]; }
const cls_sevent& cls_sample::Get_Event(Integer i) const { return events_[check_01(i, "sample event")]; }
void cls_sample::Set_Loop(Integer i, Long v) { loop_[check_01(i, "loop point")] = v; }
Long cls_sample::Get_Loop(Integer i) const { return loop_[check_01(i, "loop point")]; }

Integer cls_sample::Get_SR_Index() const { return SampleRateCode(Init); }

Long cls_sample::Get_Rate() const { return SampleRateFromFlags(Init); }

// A 16-bit sample takes two bytes per value: 1000 values give 2000 bytes, or 1000 bytes at 8 bit.
Long cls_sample::Get_Len_Bytes() const { return vb::ToLong(static_cast<long long>(Sample_Len) * (Res16Bit ? 2 : 1)); }

Long cls_sample::Get_Len_Pages() const {
  const long long b = Get_Len_Bytes();
  // Rounds up to a multiple of 256: 300 bytes give (299 / 256 = 1) + 1 = 2 pages, so 512; exactly
  // 256 bytes stay 256.
  return vb::ToLong((vb::FloorDiv(b - 1, 256) + 1) * 256);
}

cls_SampleColl::Ptr cls_SampleColl::Item(Long pos) const {
  // Positions are 1-based, so position 1 is items_[0].
  if (pos < 1 || pos > Count()) throw std::out_of_range("sample position " + std::to_string(pos));
  return items_[static_cast<std::size_t>(pos - 1)];
}

cls_SampleColl::Ptr cls_SampleColl::Find(const std::string& key) const {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  return it == keys_.end() ? nullptr : items_[static_cast<std::size_t>(it - keys_.begin())];
}

cls_SampleColl::Ptr cls_SampleColl::Item(const std::string& key) const {
  if (auto s = Find(key)) return s;
  throw std::out_of_range("sample \"" + key + "\" not found");
}

// Refusing a taken key keeps keys unique, so Find and Remove always meet the one matching member.
void cls_SampleColl::Add(Ptr sample, const std::string& key) {
  if (Find(key)) throw std::invalid_argument("sample key \"" + key + "\" is taken");
  keys_.push_back(key);
  items_.push_back(std::move(sample));
}

bool cls_SampleColl::Remove(const std::string& key) {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return false;
  // The item is erased first because its index comes from the key iterator, which erasing the key
  // would invalidate.
  items_.erase(items_.begin() + (it - keys_.begin()));
  keys_.erase(it);
  return true;
}
