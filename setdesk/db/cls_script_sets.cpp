/*
 * Add refuses a key it already holds and appends the collection. Item maps the positions 1..Count
 * onto the vector's zero-based index, so position 1 reads index 0.
 */
#include "setdesk/db/cls_script_sets.h"

#include <algorithm>
#include <stdexcept>

namespace setdesk {

void cls_Script_Sets::Add(std::shared_ptr<cls_script_coll> coll, const std::string& key) {
  if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
    throw std::invalid_argument("script set \"" + key + "\" exists");
  colls_.push_back(std::move(coll));
  keys_.push_back(key);
}

cls_script_coll& cls_Script_Sets::Item(Long pos) {
  if (pos < 1 || pos > Count()) throw std::out_of_range("script set " + std::to_string(pos));
  return *colls_[static_cast<std::size_t>(pos - 1)];
}

}  // namespace setdesk
