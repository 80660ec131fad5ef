/*
 * Splits a version list into fields and reports known blocks and keys through on_block and
 * on_value, skipping unknown blocks up to their end field.
 */
#include "common/platform/version_blocks.h"

#include "common/platform/codepage.h"
#include "common/platform/record_fields.h"

namespace verlist {

void Block_Reader::read(const std::string& bytes) const {
  records::FieldReader r(cp1252::to_utf8(bytes));
  auto next = [&](std::string& out) {
    if (r.eof()) return false;
    out = r.read_string();
    return true;
  };
  std::string tag;
  while (next(tag)) {
    const std::string end = "/" + tag;
    const auto block = keys.find(tag);
    if (block == keys.end()) {
      std::string skip;
      while (next(skip) && skip != end) {
      }
      continue;
    }
    if (on_block) on_block(tag);
    std::string key, value;
    while (next(key) && key != end) {
      // An unknown key is passed over alone; the field after it is then read as the next key.
      if (!block->second.count(key)) continue;
      if (!next(value)) return;
      if (on_value) on_value(tag, key, value);
    }
  }
}

}  // namespace verlist
