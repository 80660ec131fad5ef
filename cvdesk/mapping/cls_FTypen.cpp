/*
 * Keeps the program's features in a vector of shared pointers that callers address from 1, plus a
 * fixed table of 17 kind colours. Add stamps each feature with the new count. Item and Remove
 * check the 1-based range and throw std::out_of_range outside it. FTypen() creates the collection
 * on first use in the cvdesk context, so all callers share one instance.
 */
#include "cvdesk/mapping/cls_FTypen.h"

#include <stdexcept>

#include "common/ui/crystal_colors.h"

#include "cvdesk/shell/cvdesk_context.h"

using crystal::RGB;

cls_FTypen::cls_FTypen() {
  // Every kind starts light yellow; the lines after it give some kinds their own colour.
  colors_.fill(RGB(255, 255, 190));
  colors_[2] = colors_[3] = RGB(130, 245, 250);
  colors_[5] = RGB(220, 230, 255);
  colors_[11] = RGB(210, 255, 210);
  colors_[12] = RGB(255, 180, 180);
  colors_[13] = RGB(255, 220, 240);
  colors_[14] = colors_[15] = RGB(250, 250, 250);
  colors_[16] = RGB(230, 200, 255);
}

void cls_FTypen::Add(std::shared_ptr<cls_Feature> feature) {
  items_.push_back(std::move(feature));
  // The first feature gets 1, matching Item(1).
  items_.back()->FTypIndex = static_cast<Integer>(items_.size());
}

cls_Feature& cls_FTypen::Item(Long pos) const {
  if (pos < 1 || pos > Count()) throw std::out_of_range("feature " + std::to_string(pos));
  return *items_[static_cast<std::size_t>(pos - 1)];
}

void cls_FTypen::Remove(Long pos) {
  if (pos < 1 || pos > Count()) throw std::out_of_range("feature " + std::to_string(pos));
  // Later features move down one place, but their FTypIndex stays as it was.
  items_.erase(items_.begin() + (pos - 1));
}

std::string cls_FTypen::color(Long kind) const {
  if (kind < 0 || kind > 16) throw std::out_of_range("feature kind " + std::to_string(kind));
  return std::to_string(colors_[static_cast<std::size_t>(kind)]);
}

void cls_FTypen::Clear() { items_.clear(); }

cls_FTypen& FTypen() {
  auto& held = cvdesk::ctx().FTypen;
  if (!held) held = std::make_shared<cls_FTypen>();
  return *held;
}
