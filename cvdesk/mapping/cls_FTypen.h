#pragma once
// The feature collection: every feature of the program in the order added, addressed by a 1-based
// position, and the colour of each of the 17 kinds. Each feature's FTypIndex is its position when
// it was added; Remove moves the later features down without renumbering them (the analysis only
// removes features behind the fixed ones, so the numbers stay right).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "cvdesk/mapping/cls_Feature.h"

class cls_FTypen {
 public:
  cls_FTypen();

  // Appends the feature and sets its FTypIndex to the new Count.
  void Add(std::shared_ptr<cls_Feature> feature);
  Long Count() const { return static_cast<Long>(items_.size()); }
  // Position 1..Count; anything else throws std::out_of_range.
  cls_Feature& Item(Long pos) const;
  void Remove(Long pos);
  // The colour of kind 0..16 as decimal text; another kind throws std::out_of_range.
  std::string color(Long kind) const;
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<Long, 17> colors_{};
  std::vector<std::shared_ptr<cls_Feature>> items_;
};

// The program's collection (in cvdesk's context), created on first use.
cls_FTypen& FTypen();
