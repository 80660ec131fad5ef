#pragma once
// CV sets and pages: groups of CV values addressed by a CV number and a value, each divided into
// pages of 256 CVs. Add_CVSets builds the base set and one set per loco set from the current
// project; CVSets_to_MsgPack writes them as the CV-set block of a sound image.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/platform/vb.h"

class cls_CV_coll;
class cls_Loksets;
class cls_wr_msgpack;

class cls_CV_Page_CV {
 public:
  Long CV_Index = 0;     // 1-based position in its page when added
  Byte CVNr = 0;         // (CV number - 1) mod 256
  Integer CV_Number = 0;  // the whole CV number (setdesk's sets hold it; 0 when not given)
  Byte CVWert = 0;
};

class cls_CV_Page {
 public:
  Long PageNr = 0;           // (CV number - 1) div 256
  Long CVPage_Index = 0;     // 1-based position in its set when added

  Long Count() const { return static_cast<Long>(cvs_.size()); }
  Long Add_CV(Byte offset, Byte value);
  // The same for a whole CV number: it is kept in CV_Number, its offset in CVNr.
  Long Add_Full_CV(Integer cv, Byte value);
  Byte PageHi() const;
  Byte PageLo() const;
  auto begin() const { return cvs_.begin(); }
  auto end() const { return cvs_.end(); }

 private:
  std::vector<std::shared_ptr<cls_CV_Page_CV>> cvs_;
};

class cls_CV_Set {
 public:
  Long CVSet_Index = 0;  // 1-based position in its collection when added
  std::string Name;
  Integer ResCV = 0;
  Integer Nummer = 0;
  Long SetID = 0;

  Long Count() const { return static_cast<Long>(pages_.size()); }
  // Adds the CV to its page, creating the page when missing; a CV added twice is held twice.
  // A value outside 0..255 or a page from 65536 on is a vb::OverflowError.
  void Add_CV(Long cv, Long value);
  // A key already present throws std::invalid_argument.
  void Add(std::shared_ptr<cls_CV_Page> page, const std::string& key = {});
  // The page added under key; nullptr when there is none.
  std::shared_ptr<cls_CV_Page> Page(const std::string& key) const;
  auto begin() const { return pages_.begin(); }
  auto end() const { return pages_.end(); }

 private:
  std::vector<std::shared_ptr<cls_CV_Page>> pages_;
  // Key -> position in pages_: a set may hold tens of thousands of pages.
  std::unordered_map<std::string, std::size_t> keys_;
};

class cls_Sets_Coll {
 public:
  Long Count() const { return static_cast<Long>(sets_.size()); }
  void Clear();
  // Adds a set keyed by its SetID; a SetID already present throws std::invalid_argument.
  Long Add_CVSet(const std::string& name, Integer res_cv, Integer nummer, Long set_id);
  // The base set "Set0" and one set per loco set, from the project's CV table. Leaves the last
  // loco set current (the caller restores AktLokset). No loco sets: std::out_of_range, nothing added.
  void Add_CVSets(cls_CV_coll& cvs, cls_Loksets& loksets);
  auto begin() const { return sets_.begin(); }
  auto end() const { return sets_.end(); }

 private:
  std::vector<std::shared_ptr<cls_CV_Set>> sets_;
  std::unordered_set<Long> set_ids_;
};

// Empties the writer and writes the CV-set block: a map from [ResCV, Nummer] to a map from
// [PageHi, PageLo] to binary (offset, value) pairs.
void CVSets_to_MsgPack(const cls_Sets_Coll& sets, cls_wr_msgpack& writer);
