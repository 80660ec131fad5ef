/*
 * Hands one feature control array's buttons to drawing runs, keeping them between runs. Begin
 * sorts the elements above 0 into those the last run showed and those that are hidden. The shown
 * ones are keyed by their look string. Add takes a shown button with the same look when there is
 * one, else a hidden one or a new element, and appends its number to order_. End hides every shown
 * button that no Add claimed. At and Placed read through order_, so drawing position i reaches
 * whatever element served it.
 */
#include "cvdesk/mapping/windows/feature_button_pool.h"

#include <cstdint>

#include "common/platform/twips.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

Feature_Button_Pool::Feature_Button_Pool(std::function<CrystalButton*(int)> make,
                                         std::function<Feature_Container(const Feature_Button&)> container_of)
    : make_(std::move(make)), container_of_(std::move(container_of)) {
  // Element 0 is made here and is never in reusable_ or free_, so At(0) always has a button.
  entries_.push_back({make_(0), {}, false});
}

std::string Feature_Button_Pool::look_of(const Feature_Button& b) const {
  // The container's address is part of the key, so one caption in two row strips gives two looks.
  // The \x1f separators keep fields apart: caption "A" with width 12 gives "A\x1f12", which
  // differs from caption "A1" with width 2, "A1\x1f2".
  const auto container = reinterpret_cast<std::uintptr_t>(container_of_(b).widget);
  return b.Caption + '\x1f' + std::to_string(b.Width) + '\x1f' + std::to_string(b.BackColor) + '\x1f' +
         std::to_string(container);
}

void Feature_Button_Pool::Begin() {
  order_.clear();
  reusable_.clear();
  free_.clear();
  // Counting down leaves the lowest hidden number at the back of free_, so take_free hands it out
  // first.
  for (int n = static_cast<int>(entries_.size()) - 1; n >= 1; --n) {
    const Entry& e = entries_[static_cast<std::size_t>(n)];
    if (e.shown) reusable_.emplace(look_of(e.placed), n);
    else free_.push_back(n);
  }
}

int Feature_Button_Pool::take_free() {
  if (!free_.empty()) {
    const int n = free_.back();
    free_.pop_back();
    return n;
  }
  const int n = static_cast<int>(entries_.size());
  entries_.push_back({make_(n), {}, false});
  return n;
}

CrystalButton* Feature_Button_Pool::Add(const Feature_Button& placed) {
  int n = 0;
  const auto same = reusable_.find(look_of(placed));
  const bool reused = same != reusable_.end();
  if (reused) {
    n = same->second;
    // Erasing claims the button, so two placements with the same look get two different buttons;
    // the multimap holds such duplicates.
    reusable_.erase(same);
  } else {
    n = take_free();
  }
  Entry& e = entries_[static_cast<std::size_t>(n)];
  CrystalButton* b = e.button;
  ui::set_Tag(b, std::to_string(placed.Tag));
  const Feature_Container c = container_of_(placed);
  const Long left = placed.Left - c.Left;
  const Long top = placed.Top - c.Top;
  if (reused) {
    // Only its place differs: a move draws nothing anew.
    if (e.placed.Left != placed.Left || e.placed.Top != placed.Top) b->move(twips::to_px(left), twips::to_px(top));
  } else {
    if (e.shown) b->hide();
    if (b->parentWidget() != c.widget) b->setParent(c.widget);
    // A hidden button draws itself once, when it shows.
    ui::place_twips(b, left, top, placed.Width, Feature_Button_Height);
    b->set_Caption(placed.Caption);
    b->set_BackColor(placed.BackColor);
    b->show();
    e.shown = true;
  }
  // The next Begin keys this button by the look saved here.
  e.placed = placed;
  order_.push_back(n);
  return b;
}

void Feature_Button_Pool::End() {
  // Whatever is still in reusable_ was shown by the last run but claimed by no Add in this one.
  for (const auto& [look, n] : reusable_) {
    Entry& e = entries_[static_cast<std::size_t>(n)];
    e.button->hide();
    e.shown = false;
  }
  reusable_.clear();
}

CrystalButton* Feature_Button_Pool::At(int i) const {
  if (i == 0) return entries_[0].button;
  if (i < 1 || i > Count()) return nullptr;
  return entries_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i - 1)])].button;
}

Feature_Button Feature_Button_Pool::Placed(int i) const {
  if (i < 1 || i > Count()) return {};
  return entries_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i - 1)])].placed;
}

CrystalButton* Feature_Button_Pool::Find(const QString& name) const {
  for (int n : order_)
    if (entries_[static_cast<std::size_t>(n)].button->objectName() == name) return entries_[static_cast<std::size_t>(n)].button;
  return nullptr;
}
