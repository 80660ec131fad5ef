#pragma once
// The scripts of a project, positions 1..Count in order, and the script block of the last
// Write_Scripts (the byte form in which the scripts travel in packages, see script_block.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/platform/vb.h"
#include "common/script/cls_script.h"

class cls_script_coll {
 public:
  // At most this many scripts go into a script block.
  static constexpr Long Max_Scripts = 16;

  // The set these scripts belong to, where a program keeps scripts per CV set (setdesk), and a
  // place for the writer of an image to keep an address handle. The scripts themselves never
  // read them.
  Long SetID = 0;
  Long Setnummer = 0;
  Integer Adr_Index = 0;

  void Add(std::unique_ptr<cls_script> s);
  Long Count() const { return static_cast<Long>(scripts_.size()); }
  // Position 1..Count; position 0 gives the first script; anything else is a ScriptIndexError.
  cls_script& Item(Long pos);
  const cls_script& Item(Long pos) const;
  // Removes the script at 1..Count; the scripts behind it move down by one.
  void Remove(Long pos);
  void Clear() { scripts_.clear(); }
  // Appends a new empty script and returns it.
  cls_script& AddScript();
  bool exists(Long pos) const { return (pos == 0 && !scripts_.empty()) || (pos >= 1 && pos <= Count()); }

  // Builds the stand-alone script block (positions from its first byte) and keeps it. On failure
  // (a 17th script, a value outside 0..255) no block is kept and the error is passed on.
  void Write_Scripts();
  // Copies the kept block into arr from pos on; arr ends right after it, pos moves past it.
  void Get_Array_Add(std::vector<std::uint8_t>& arr, Long& pos) const;
  // Length of the kept block. Both refuse with ScriptBlockMissing when no block is kept.
  Long Datalen() const;

  // Enumeration in order (for (const cls_script& s : coll)).
  class const_iterator {
   public:
    using Inner = std::vector<std::unique_ptr<cls_script>>::const_iterator;
    explicit const_iterator(Inner it) : it_(it) {}
    const cls_script& operator*() const { return **it_; }
    const_iterator& operator++() { ++it_; return *this; }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }
   private:
    Inner it_;
  };
  const_iterator begin() const { return const_iterator(scripts_.begin()); }
  const_iterator end() const { return const_iterator(scripts_.end()); }

 private:
  std::vector<std::unique_ptr<cls_script>> scripts_;
  std::optional<std::vector<std::uint8_t>> block_;
};
