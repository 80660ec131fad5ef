#pragma once
// The scripts of every set that owns scripts, one script collection per set (keyed by SetID), in
// the order they were added. The TL export reads them.

#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/script/cls_script_coll.h"

namespace setdesk {

class cls_Script_Sets {
 public:
  Long Count() const { return static_cast<Long>(colls_.size()); }
  void Clear() { colls_.clear(); }
  // Adds a collection under its set's key; a key already present is refused (std::invalid_argument).
  void Add(std::shared_ptr<cls_script_coll> coll, const std::string& key);
  // Position 1..Count; anything else std::out_of_range.
  cls_script_coll& Item(Long pos);
  auto begin() const { return colls_.begin(); }
  auto end() const { return colls_.end(); }

 private:
  std::vector<std::shared_ptr<cls_script_coll>> colls_;
  std::vector<std::string> keys_;
};

}  // namespace setdesk
