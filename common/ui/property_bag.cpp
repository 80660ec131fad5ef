/*
 * Entries are name/value pairs searched linearly, so each name occurs once and keeps the position
 * of its first write. number lets Read convert between numeric types.
 */
#include "common/ui/property_bag.h"

#include <algorithm>

void Property_Bag::put(std::string_view name, Property_Value value) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [name](const auto& e) { return e.first == name; });
  if (it != entries_.end()) {
    // Replacing an entry keeps its place in the written order.
    it->second = std::move(value);
  } else {
    entries_.emplace_back(std::string(name), std::move(value));
  }
}

const Property_Value* Property_Bag::find(std::string_view name) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [name](const auto& e) { return e.first == name; });
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<double> Property_Bag::number(const Property_Value& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  if (const Integer* i = std::get_if<Integer>(&v)) return *i;
  if (const Long* l = std::get_if<Long>(&v)) return static_cast<double>(*l);
  if (const Single* s = std::get_if<Single>(&v)) return *s;
  // Texts and byte blocks give no number, so Read falls back to its default.
  return std::nullopt;
}
