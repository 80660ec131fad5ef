#pragma once
// Undo of CV changes: a stack of records (CV number, value before, value after), newest last, and
// SetCVWithUndo, the one entry through which the user interface changes a CV of the project.

#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class cls_undo_obj {
 public:
  Long ObjType = 0;  // 0 = change of one CV value

  void Add_CV_Change(Long num, Integer old_value, Integer new_value);
  Long CV_Change_Num() const { return num_; }
  Integer CV_Change_Wert() const { return old_; }
  Integer CV_Wert_New() const { return new_; }
  void set_CV_Wert_New(Integer v) { new_ = v; }

 private:
  Long num_ = 0;
  Integer old_ = 0;
  Integer new_ = 0;
};

class cls_undo_coll {
 public:
  using Ptr = std::shared_ptr<cls_undo_obj>;

  void Add(Ptr rec, const std::string& key = {});
  Long Count() const { return static_cast<Long>(items_.size()); }
  // By 1-based position or key; std::out_of_range when missing.
  Ptr Item(Long pos) const;
  Ptr Item(const std::string& key) const;
  void Remove(Long pos);
  void Remove(const std::string& key);
  void Delete();
  // Takes back the newest change without recording a new one.
  void Undo();

 private:
  std::size_t position_of(const std::string& key) const;
  std::vector<std::pair<std::string, Ptr>> items_;
};

// The program's undo stack, created on first use.
cls_undo_coll& Undo_Coll();

// Sets CV n of the current project to v. Nothing happens for CV 8, a CV the table lacks or an
// unchanged value. Otherwise an undo record is pushed (unless no_undo), the value is stored, the
// CV-changed subscribers are told, and the project is marked modified.
void SetCVWithUndo(Long n, Integer v, bool no_undo);
// Records the change of CV n to v, merging with the newest record when that is the same CV and v
// has exactly one digit more (typing a number digit by digit is one step).
void PushUndo(Long n, Integer v);
