#pragma once
// The CV table of the current decoder line: the CVs in the order of the definition file, keyed by
// NumStr. Operations by number never fail for a CV the table lacks: reads answer 0, writes do
// nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/cv/cls_CV.h"

class cls_CV_coll {
 public:
  using Ptr = std::shared_ptr<cls_CV>;

  cls_CV_coll() = default;
  cls_CV_coll(cls_CV_coll&&) = default;
  cls_CV_coll& operator=(cls_CV_coll&&) = default;
  cls_CV_coll(const cls_CV_coll&) = delete;
  cls_CV_coll& operator=(const cls_CV_coll&) = delete;

  Long Count() const { return static_cast<Long>(items_.size()); }
  // By 1-based position or key text; std::out_of_range when missing.
  Ptr Item(Long pos) const;
  Ptr Item(const std::string& key) const;
  std::vector<Ptr>::const_iterator begin() const { return items_.begin(); }
  std::vector<Ptr>::const_iterator end() const { return items_.end(); }

  // The CV numbered n; appended (reset value 0, empty texts) when missing.
  Ptr Add_CV(Long n);
  Ptr GetCVObj(Long n) { return Add_CV(n); }
  // Moves the reference to the CV at the next position; at the last CV it stays.
  void Set_to_Next_CVObj(Ptr& cv) const;
  bool CVExists(const std::string& key) const;
  // The CV numbered n, or null.
  Ptr Find(Long n) const;

  Integer Wert(Long n) const;
  void set_Wert(Long n, Integer v);
  void Active(Long n, bool f);
  Integer Resetwert(Long n) const;
  Integer ResetwertS(const std::string& key) const;

  void Clear();
  void Clear_Refs();
  // Links every CV to its record in the current project's values again.
  void Akt_Refs();
  // How a program's migration differs from the image reader's.
  struct Migration_Options {
    // A current CV set first takes every project value that differs from its reset value, and
    // every record becomes inactive.
    bool CV_Set_Values = false;
    // The loco-specific passes leave the sound elements' CVs (CVBereich other than 0) alone and
    // the TR line makes no CV loco-specific.
    bool Plain_CVs_Only = false;
  };
  // Adjusts the flags of a project read from an image of the older kind.
  void Migrate_old_Project() { Migrate_old_Project(Migration_Options{}); }
  void Migrate_old_Project(const Migration_Options& options);

 private:
  std::vector<Ptr> items_;
  std::unordered_map<std::string, std::size_t> index_;
};
