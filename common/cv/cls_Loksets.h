#pragma once
// The loco sets of one project, kept in ascending order of their set numbers, with the slot that
// brackets work which switches AktLokset for a while (AktLokset_Save / AktLokset_Restore).

#include <memory>
#include <string>
#include <vector>

#include "common/cv/cls_Lokset.h"

class cls_Loksets {
 public:
  using Ptr = std::shared_ptr<cls_Lokset>;

  cls_Loksets() = default;
  cls_Loksets(cls_Loksets&&) = default;
  cls_Loksets& operator=(cls_Loksets&&) = default;
  cls_Loksets(const cls_Loksets&) = delete;
  cls_Loksets& operator=(const cls_Loksets&) = delete;

  Long Count() const { return static_cast<Long>(items_.size()); }
  // By 1-based position or by the decimal text of the set number; std::out_of_range when missing.
  Ptr Item(Long pos) const;
  Ptr Item(const std::string& key) const;
  std::vector<Ptr>::const_iterator begin() const { return items_.begin(); }
  std::vector<Ptr>::const_iterator end() const { return items_.end(); }

  void Clear();
  // The loco set numbered n, created (kind and name from the number's range) when missing.
  Ptr Get_Obj(Integer n);
  bool Exists_Lokset(Integer n) const;
  // std::out_of_range when n is not present.
  void Remove_Setnummer(Integer n);
  // Renumbers a loco set and moves it to its place. The new number must be free: a number in
  // use is refused with std::invalid_argument before anything changes.
  void change_Setnummer(Integer old_num, Integer new_num);
  // Lowest free number of the kind (0 steam 1-32, 1 diesel 101-132, 2 CV set 201-232), 0 when all
  // 32 are used; std::out_of_range for another kind.
  Integer Get_New_Setnum(Long kind) const;
  // The kind a set number's range gives: 0 steam 1-32, 1 diesel 101-132, 2 CV set otherwise.
  static Long Settyp_Of(Integer n);

  void AktLokset_Save();
  void AktLokset_Restore();
  void AktLokset_Set_First();
  // Steam and diesel/electric sets; CV sets are not counted.
  Integer AnzLoks() const;
  // The loco sets of one kind.
  Integer AnzLoksbyTyp(Long typ) const;

 private:
  std::size_t position_of(Integer n) const;  // items_.size() when missing
  void Add_Lokset(Ptr set);
  void Renumber();
  std::vector<Ptr> items_;
  Ptr saved_;
};
