/*
 * Keeps help elements in insertion order as shared pointers and finds a key by a linear,
 * case-insensitive scan. Because Add replaces the text of a known key, each key appears at most
 * once. The position-based Item and Remove turn the 1-based position into a vector index.
 */
#include "sounddesk/shell/col_Elemente.h"

#include <algorithm>
#include <cctype>

namespace sounddesk {
namespace {

bool same_key(const std::string& a, const std::string& b) {
  // With both ranges given, std::equal also requires equal lengths, so "Frame" and "Frame5"
  // differ; tolower folds byte by byte.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

std::shared_ptr<cls_Elemente> col_Elemente::Add(const std::string& Steuerelement, const std::string& Hilfetext) {
  // A known key keeps its element and position and takes the new text; the null return tells the
  // caller nothing was added.
  if (auto known = ItemKey(Steuerelement)) {
    known->Hilfetext = Hilfetext;
    return nullptr;
  }
  auto e = std::make_shared<cls_Elemente>(cls_Elemente{Steuerelement, Hilfetext});
  items_.push_back(e);
  return e;
}

std::shared_ptr<cls_Elemente> col_Elemente::Item(Long position) const {
  if (position < 1 || position > Count()) return nullptr;
  return items_[static_cast<std::size_t>(position - 1)];
}

std::shared_ptr<cls_Elemente> col_Elemente::ItemKey(const std::string& key) const {
  for (const auto& e : items_)
    if (same_key(e->Steuerelement, key)) return e;
  return nullptr;
}

void col_Elemente::Remove(const std::string& key) {
  // Removes every element whose key matches, ignoring letter case.
  std::erase_if(items_, [&](const auto& e) { return same_key(e->Steuerelement, key); });
}

void col_Elemente::Remove(Long position) {
  if (position >= 1 && position <= Count()) items_.erase(items_.begin() + (position - 1));
}

}  // namespace sounddesk
