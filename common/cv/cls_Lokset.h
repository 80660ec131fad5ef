#pragma once
// A loco set: one locomotive variant of a sound project (steam 1-32, diesel/electric 101-132) or a
// plain CV set (any other number). It holds the values of its loco-specific CVs and the sound
// sequence the locomotive uses.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/cv/cv_keys.h"
#include "common/platform/vb.h"

// One CV value held by a loco set.
class cls_LokCV {
 public:
  Long Num = 0;
  Integer Wert = 0;
  bool Aktiv = false;  // the loco set sets this CV; false keeps the entry but counts as not set
};

class cls_Lokset {
 public:
  using EntryPtr = std::shared_ptr<cls_LokCV>;

  cls_Lokset() = default;
  virtual ~cls_Lokset() = default;

  Integer Index = 0;        // 1-based position in its collection (written by the collection)
  Integer Setnummer = 0;    // also the key in the collection
  Integer Soundablauf = 0;  // 1-32 steam sequence, 101-132 diesel sequence, 0 none
  Long Settyp = 0;          // 0 steam, 1 diesel/electric, 2 CV set
  // The values the package the set was read from held for it (CV -> value), as read. They belong
  // to the set: a renumbered set keeps them, a new set under a deleted set's number has none.
  std::map<Long, Integer> Package_Values;

  // The stored name, or "Dampflok n" / "Diesel/Elok n" / "CV-Set n" when none is stored.
  std::string Name() const;
  void set_Name(std::string name) { name_ = std::move(name); }
  const std::string& StoredName() const { return name_; }

  // The stored value of the CV's entry, set or not; -1 without an entry.
  Integer CVWert(Long n) const;
  // Stores the value and marks the entry set (creating it when missing).
  void set_CVWert(Long n, Integer v);
  bool CVAktiv(Long n) const;  // false without an entry
  // Changes the set flag of an entry. Without an entry, true creates one holding the reset value
  // of the CV in the current project's table; false does nothing.
  void set_CVAktiv(Long n, bool f);
  bool exists(Long n) const;

  Long Count() const { return static_cast<Long>(entries_.items().size()); }
  // The entry at a 1-based position or under the decimal text of its CV number. Throws
  // std::out_of_range when missing.
  EntryPtr Item(Long pos) const;
  EntryPtr Item(const std::string& key) const;
  std::vector<EntryPtr>::const_iterator begin() const { return entries_.items().begin(); }
  std::vector<EntryPtr>::const_iterator end() const { return entries_.items().end(); }

  // Index conversions of the set number and the sound sequence.
  Integer OldSetnummer() const;
  Integer SoundablIndex() const;
  Integer SoundablIndex0() const;
  // The sound sequence as a combined index: steam 0-31, diesel/electric 32-63.
  virtual Integer Soundabl063() const;
  virtual void set_Soundabl063(Integer v);
  // Whether the set has a sound sequence at all.
  virtual bool Has_Soundablauf() const { return Soundablauf != 0; }

 private:
  EntryPtr find(Long n) const { return entries_.find(n); }
  EntryPtr add(Long n, Integer v);
  std::string name_;
  cvkeys::NumberedList<cls_LokCV> entries_;
};

// The current loco set; throws std::runtime_error when none is current.
cls_Lokset& Akt_Lokset();
