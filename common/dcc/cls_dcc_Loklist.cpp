/*
 * Add_Lok returns the existing locomotive for a known address, so repeated calls never add a
 * duplicate.
 */
#include "common/dcc/cls_dcc_Loklist.h"

namespace dcc {

std::shared_ptr<cls_dcc_Lok> cls_dcc_Loklist::Add_Lok(Integer adresse) {
  const std::string key = std::to_string(adresse);
  if (auto lok = list_.Item(key)) return lok;
  auto lok = std::make_shared<cls_dcc_Lok>();
  lok->Adresse = adresse;
  list_.Add(lok, key);
  return lok;
}

}  // namespace dcc
