#pragma once
// An ordered list whose members may carry a text key (the collections of the command station):
// positions count from 1, a key is unique, removal keeps the order of the rest.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dcc {

template <class T>
class Keyed_List {
 public:
  using Ptr = std::shared_ptr<T>;

  std::size_t Count() const { return items_.size(); }
  // Appends; false (nothing added) when the key is already taken.
  bool Add(Ptr item, std::optional<std::string> key = std::nullopt) {
    if (key && find(*key) != npos) return false;
    items_.push_back({std::move(key), std::move(item)});
    return true;
  }
  // Member at a position from 1, or under a key; nullptr when there is none.
  Ptr Item(std::size_t position) const {
    return position >= 1 && position <= items_.size() ? items_[position - 1].second : nullptr;
  }
  Ptr Item(const std::string& key) const {
    std::size_t i = find(key);
    return i == npos ? nullptr : items_[i].second;
  }
  bool Remove(std::size_t position) {
    if (position < 1 || position > items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position - 1));
    return true;
  }
  bool Remove(const std::string& key) {
    std::size_t i = find(key);
    return i != npos && Remove(i + 1);
  }
  // The members in order (NewEnum).
  std::vector<Ptr> items() const {
    std::vector<Ptr> out;
    out.reserve(items_.size());
    for (const auto& e : items_) out.push_back(e.second);
    return out;
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t find(const std::string& key) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].first && *items_[i].first == key) return i;
    return npos;
  }
  std::vector<std::pair<std::optional<std::string>, Ptr>> items_;
};

}  // namespace dcc
