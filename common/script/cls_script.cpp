/*
 * Keeps a script's states in 256 slots that are created only when first needed, and edits them. A
 * copy deep-copies every filled slot. An import converts the source state by state through a
 * member pointer of cls_Scriptstate. Insert, copy and delete shift slots, then repair the jump
 * parameter each command names (Jump_Param). Each indexed member checks its index first, so an
 * index outside 0..255 throws ScriptIndexError before anything changes. State_Count and the slots
 * are kept apart: slots above the count may still hold objects, and reading a slot through the
 * non-const ScriptState creates it.
 */
#include "common/script/cls_script.h"

#include <vector>

#include "common/script/script_errors.h"
#include "common/script/script_host.h"

cls_script::cls_script() = default;
cls_script::~cls_script() = default;

cls_script::cls_script(const cls_script& o)
    : state_count_(o.state_count_),
      name_(o.name_),
      in_editor_(o.in_editor_),
      text_state_(o.text_state_),
      own_cv_ref_(o.own_cv_ref_) {
  // The key is copied too, so the copy carries the same ScriptID as the source.
  ScriptID = o.ScriptID;
  // Each filled slot is copied into a new object, so the copy shares no state object with the
  // source; empty slots stay empty.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (o.slots_[i]) slots_[i] = std::make_unique<cls_Scriptstate>(*o.slots_[i]);
}

cls_script& cls_script::operator=(const cls_script& o) {
  if (this != &o) {
    // The copy is built first, so a throwing state copy leaves this script as it was; the
    // defaulted move assignment then takes over the copy's slots.
    cls_script copy(o);
    *this = std::move(copy);
  }
  return *this;
}

void cls_script::check_index(Long i, const char* what) {
  if (i < 0 || i >= Max_States)
    throw ScriptIndexError(std::string(what) + ": state index " + std::to_string(i) + " outside 0..255");
}

void cls_script::set_State_Count(Long n) {
  // 256 is allowed though no slot 256 exists, because a count is one past the last index.
  if (n < 0 || n > Max_States) throw ScriptIndexError("state count " + std::to_string(n) + " outside 0..256");
  state_count_ = n;
}

cls_Scriptstate& cls_script::ScriptState(Long i) {
  check_index(i, "ScriptState");
  // Because the non-const form creates the slot, the conversions and the repair loops that read
  // through it fill empty slots as they go.
  if (!slots_[i]) slots_[i] = std::make_unique<cls_Scriptstate>();
  return *slots_[i];
}

const cls_Scriptstate& cls_script::ScriptState(Long i) const {
  check_index(i, "ScriptState");
  // One shared empty state stands for every empty slot of every script.
  static const cls_Scriptstate empty;
  return slots_[i] ? *slots_[i] : empty;
}

void cls_script::set_ScriptState(Long i, const cls_Scriptstate& s) {
  check_index(i, "ScriptState");
  // State_Count is not touched, so a slot set at or above it stays outside the script.
  slots_[i] = std::make_unique<cls_Scriptstate>(s);
}

void cls_script::Copy_Header(const cls_script& src) {
  state_count_ = src.state_count_;
  name_ = src.name_;
  in_editor_ = src.in_editor_;
}

void cls_script::import_with(const cls_script& src_in, Conv conv) {
  if (src_in.state_count_ > Max_States)
    throw ScriptIndexError("script of " + std::to_string(src_in.state_count_) + " states");
  const cls_script* src = &src_in;
  cls_script copy;
  if (src == this) {  // converting a script into itself: read from a copy
    copy = src_in;
    src = &copy;
  }
  // Each target slot is created as needed, and the converter is called on the matching source
  // state; the const source reads an empty slot as an empty state. The header is copied last, so
  // State_Count becomes the source's, and ScriptID is left alone.
  for (Long j = 0; j < src->state_count_; ++j) (ScriptState(j).*conv)(src->ScriptState(j));
  Copy_Header(*src);
}

void cls_script::Import_ksq_2_Listindex(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_ksq_2_Listindex); }
void cls_script::Import_Listindex_2_ksq(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_Listindex_2_ksq); }
void cls_script::Import_ksj_2_Listindex(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_ksj_2_Listindex); }
void cls_script::Import_Listindex_2_ksj(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_Listindex_2_ksj); }
void cls_script::Import_ksj_2_ksq(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_ksj_2_ksq); }
void cls_script::Import_ksq_2_ksj(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_ksq_2_ksj); }
void cls_script::Import_ksj_2_ksj(const cls_script& s) { import_with(s, &cls_Scriptstate::Conv_ksj_2_ksj); }

void cls_script::Insert_ScriptState(Long i) {
  check_index(i, "Insert_ScriptState");
  const Long n = state_count_;
  if (n >= Max_States) throw ScriptIndexError("Insert_ScriptState: the script already holds 256 states");
  // Slots shift from the top down so none is overwritten before it moves; slot n is free because n
  // < 256. Example: n = 3, i = 1: slot 2 goes to 3, slot 1 to 2, and slot 1 gets a new empty
  // state.
  for (Long j = n - 1; j >= i; --j) slots_[j + 1] = std::move(slots_[j]);
  slots_[i] = std::make_unique<cls_Scriptstate>();
  // The loop covers the n + 1 states of the new count. With i = 1 and n = 3, a target 2 becomes 3,
  // while targets 0 and 3 stay; the new state has command 0, which has no jump parameter.
  for (Long j = 0; j <= n; ++j) {
    cls_Scriptstate& s = ScriptState(j);
    const int k = cls_Scriptstate::Jump_Param(s.Command());
    if (k < 0) continue;
    const Long t = s.Parameter(k);
    if (t >= i && t < n) s.set_Parameter(k, t + 1);
  }
  state_count_ = n + 1;
}

void cls_script::Copy_ScriptState(Long a, Long b) {
  check_index(a, "Copy_ScriptState");
  check_index(b, "Copy_ScriptState");
  cls_Scriptstate& target = ScriptState(b);
  target.Copy_From(ScriptState(a));
  const int k = cls_Scriptstate::Jump_Param(target.Command());
  if (k < 0) return;
  // Example: state a = 2 with target 5, copied to b = 4, gets target 7; a result below 1 keeps the
  // copied target. p5, p6 and State_Count stay as they were.
  const Long moved = target.Parameter(k) + b - a;
  if (moved >= 1) target.set_Parameter(k, moved);
}

void cls_script::Delete_ScriptState(Long i) {
  check_index(i, "Delete_ScriptState");
  const Long n = state_count_;
  if (n == 0) throw ScriptIndexError("Delete_ScriptState: the script holds no state");
  // Slots i..n-1 take their successors; the last slot of a full script has no successor and
  // becomes an empty state.
  for (Long j = i; j < n; ++j) {
    if (j + 1 < Max_States) {
      // An empty successor is created before the move, so every slot below the new count keeps an
      // object.
      if (!slots_[j + 1]) slots_[j + 1] = std::make_unique<cls_Scriptstate>();
      slots_[j] = std::move(slots_[j + 1]);
    } else {
      slots_[j] = std::make_unique<cls_Scriptstate>();
    }
  }
  // Slot n has been moved into slot n - 1, so it ends empty.
  if (n < Max_States) slots_[n].reset();
  state_count_ = n - 1;
  // Repairs the n - 1 states that remain. Example: deleting 2, a target 5 becomes 4 and a target 2
  // stays 2, now naming the state that followed the deleted one.
  for (Long j = 0; j <= n - 2; ++j) {
    cls_Scriptstate& s = ScriptState(j);
    const int k = cls_Scriptstate::Jump_Param(s.Command());
    if (k < 0) continue;
    const Long t = s.Parameter(k);
    if (t > i) s.set_Parameter(k, t - 1);
  }
}

std::string cls_script::Get_Sound_String() const {
  // Indexed directly by sample number 1..257; entry 0 is never set, since Get_Sample_Nr gives 0
  // for a state that starts no sample.
  std::vector<bool> used(258, false);
  for (Long j = 0; j < state_count_ && j < Max_States; ++j) {
    const Long n = ScriptState(j).Get_Sample_Nr();
    if (n >= 1 && n <= 257) used[n] = true;
  }
  std::string out;
  // Walking the numbers rather than the states gives ascending order and one entry per sample:
  // states starting 5, 2 and 5 give the entries of 2 and 5.
  for (Long n = 1; n <= 257; ++n) {
    if (!used[n]) continue;
    if (!out.empty()) out += ", ";
    out += script_host().Sound_String_Entry(n);
  }
  return out;
}
