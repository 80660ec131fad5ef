#pragma once
// Collections of the CV model are keyed by the decimal text of a number. A lookup by key finds a
// member only under exactly that text ("7", never "07" or " 7").

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/platform/vb.h"

namespace cvkeys {

inline std::string Key(long long n) { return std::to_string(n); }

// The number whose decimal text is exactly key; nullopt for any other text.
std::optional<Long> Parse(const std::string& key);

// Members keyed by a number, kept in insertion order (the collections of the CV model that only
// ever grow or are emptied as a whole).
template <class T>
class NumberedList {
 public:
  using Ptr = std::shared_ptr<T>;
  Ptr find(Long n) const {
    auto it = index_.find(n);
    return it == index_.end() ? nullptr : items_[it->second];
  }
  Ptr add(Long n, Ptr item) {
    index_.emplace(n, items_.size());
    items_.push_back(item);
    return item;
  }
  void clear() {
    items_.clear();
    index_.clear();
  }
  const std::vector<Ptr>& items() const { return items_; }

 private:
  std::vector<Ptr> items_;
  std::unordered_map<Long, std::size_t> index_;
};

}  // namespace cvkeys
