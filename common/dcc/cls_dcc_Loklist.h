#pragma once
// The driven locomotives, keyed by their address as decimal text ("3"). Nothing removes a
// locomotive while the program runs: every one driven keeps being refreshed with its last state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/dcc/cls_dcc_Lok.h"
#include "common/dcc/keyed_list.h"

namespace dcc {

class cls_dcc_Loklist {
 public:
  // The locomotive of that address, created and added when the list has none.
  std::shared_ptr<cls_dcc_Lok> Add_Lok(Integer adresse);

  bool Add(std::shared_ptr<cls_dcc_Lok> lok, std::optional<std::string> key = std::nullopt) {
    return list_.Add(std::move(lok), std::move(key));
  }
  bool Remove(std::size_t position) { return list_.Remove(position); }
  bool Remove(const std::string& key) { return list_.Remove(key); }
  std::size_t Count() const { return list_.Count(); }
  std::shared_ptr<cls_dcc_Lok> Item(std::size_t position) const { return list_.Item(position); }
  std::shared_ptr<cls_dcc_Lok> Item(const std::string& key) const { return list_.Item(key); }
  std::vector<std::shared_ptr<cls_dcc_Lok>> NewEnum() const { return list_.items(); }

 private:
  Keyed_List<cls_dcc_Lok> list_;
};

}  // namespace dcc
