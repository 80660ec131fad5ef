/*
 * Holds the scripts as owned pointers in position order, plus one built script block kept for
 * copying into a package. Write_Scripts must run before Get_Array_Add or Datalen, which otherwise
 * throw ScriptBlockMissing. The block stays as built until the next Write_Scripts, whatever
 * happens to the scripts meanwhile.
 */
#include "common/script/cls_script_coll.h"

#include <algorithm>
#include <string>

#include "common/script/script_block.h"
#include "common/script/script_errors.h"

void cls_script_coll::Add(std::unique_ptr<cls_script> s) {
  // A null pointer becomes an empty script, so Item can always dereference the stored pointer.
  if (!s) s = std::make_unique<cls_script>();
  scripts_.push_back(std::move(s));
}

cls_script& cls_script_coll::Item(Long pos) {
  // Forwards to the const form, so both forms share the same check and position mapping.
  return const_cast<cls_script&>(static_cast<const cls_script_coll&>(*this).Item(pos));
}

const cls_script& cls_script_coll::Item(Long pos) const {
  if (!exists(pos)) throw ScriptIndexError("no script at position " + std::to_string(pos));
  // Position 0 maps to the same script as position 1.
  return *scripts_[pos == 0 ? 0 : pos - 1];
}

void cls_script_coll::Remove(Long pos) {
  // Unlike Item, position 0 is refused here.
  if (pos < 1 || pos > Count()) throw ScriptIndexError("no script at position " + std::to_string(pos));
  scripts_.erase(scripts_.begin() + (pos - 1));
}

cls_script& cls_script_coll::AddScript() {
  scripts_.push_back(std::make_unique<cls_script>());
  return *scripts_.back();
}

void cls_script_coll::Write_Scripts() {
  // Dropped before the build, so a throwing build leaves no old block behind.
  block_.reset();
  block_ = Build_Script_Block(*this, 0);
}

void cls_script_coll::Get_Array_Add(std::vector<std::uint8_t>& arr, Long& pos) const {
  if (!block_) throw ScriptBlockMissing();
  if (pos < 0) throw ScriptIndexError("Get_Array_Add: position " + std::to_string(pos));
  // Resizing to pos + size also cuts off whatever arr held past the block. Example: arr of 10
  // bytes, pos 4, block of 20: arr ends with 24 bytes and pos becomes 24.
  arr.resize(static_cast<std::size_t>(pos) + block_->size());
  std::copy(block_->begin(), block_->end(), arr.begin() + pos);
  pos += static_cast<Long>(block_->size());
}

Long cls_script_coll::Datalen() const {
  if (!block_) throw ScriptBlockMissing();
  return static_cast<Long>(block_->size());
}
