#pragma once
// The help elements of the online-help window: a help text per key (a control name, or a control
// name, ":" and an index). Keys match without regard to letter case; positions count from 1.

#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace sounddesk {

class cls_Elemente {
 public:
  std::string Steuerelement;
  std::string Hilfetext;
};

class col_Elemente {
 public:
  // Replaces the text of a known key and returns null; otherwise adds and returns the element.
  std::shared_ptr<cls_Elemente> Add(const std::string& Steuerelement, const std::string& Hilfetext);
  std::shared_ptr<cls_Elemente> Item(Long position) const;  // null outside 1..Count
  std::shared_ptr<cls_Elemente> ItemKey(const std::string& key) const;  // null for an unknown key
  Long Count() const { return static_cast<Long>(items_.size()); }
  void Remove(const std::string& key);
  void Remove(Long position);

 private:
  std::vector<std::shared_ptr<cls_Elemente>> items_;
};

}  // namespace sounddesk
