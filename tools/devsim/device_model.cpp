/*
 * Builds fault records through small factories and runs every answer a device model decides on
 * through its counters and faults before it reaches the attached sink. attach and detach bind the
 * endpoint's delivery and vanish callbacks. answer counts the answer overall and per kind name,
 * then checks vanish_after, stop_after and the fault list in that order, so the answer that hits a
 * limit is still counted.
 */
#include "tools/devsim/device_model.h"

namespace devsim {

// late, corrupt and replace start from drop and overwrite only the action and its data, so all
// four share the kind and range fields.
Fault Fault::drop(std::string kind, int first, int count) {
  Fault f;
  f.kind = std::move(kind);
  f.first = first;
  f.count = count;
  f.action = Action::Drop;
  return f;
}

Fault Fault::late(std::string kind, int ms, int first, int count) {
  Fault f = drop(std::move(kind), first, count);
  f.action = Action::Late;
  f.late_ms = ms;
  return f;
}

Fault Fault::corrupt(std::string kind, int first, int count) {
  Fault f = drop(std::move(kind), first, count);
  f.action = Action::Corrupt;
  return f;
}

Fault Fault::replace(std::string kind, Bytes bytes, int first, int count) {
  Fault f = drop(std::move(kind), first, count);
  f.action = Action::Replace;
  f.bytes = std::move(bytes);
  return f;
}

void DeviceModel::attach(Sink sink, std::function<void()> vanish) {
  sink_ = std::move(sink);
  vanish_ = std::move(vanish);
  // A new attachment revives a device that disappeared before.
  gone_ = false;
}

void DeviceModel::detach() {
  sink_ = nullptr;
  vanish_ = nullptr;
}

void DeviceModel::disappear() {
  // Only the first disappearance calls vanish_; later calls do nothing.
  if (gone_) return;
  gone_ = true;
  if (vanish_) vanish_();
}

int DeviceModel::answers(const std::string& kind) const {
  auto it = kind_count_.find(kind);
  return it == kind_count_.end() ? 0 : it->second;
}

void DeviceModel::answer(const std::string& kind, Bytes bytes, int delay_ms) {
  answer(std::vector<std::string>{kind}, std::move(bytes), delay_ms);
}

void DeviceModel::answer(const std::vector<std::string>& kinds, Bytes bytes, int delay_ms) {
  if (gone_) return;
  ++answers_;
  // nth holds this answer's 1-based index within each of its kind names, e.g. the third answer
  // named "cv" gives nth["cv"] = 3.
  std::map<std::string, int> nth;
  for (const std::string& k : kinds) nth[k] = ++kind_count_[k];
  // With vanish_after = 2 the third answer makes the device disappear instead of being sent.
  if (vanish_after >= 0 && answers_ > vanish_after) {
    gone_ = true;
    if (vanish_) vanish_();
    return;
  }
  if (stop_after >= 0 && answers_ > stop_after) return;
  for (const Fault& f : faults_) {
    auto named = nth.find(f.kind);
    // A named fault hits only answers carrying its name; an unnamed fault indexes by the count of
    // all answers.
    if (!f.kind.empty() && named == nth.end()) continue;
    int index = f.kind.empty() ? answers_ : named->second;
    // count 0 leaves the range open; e.g. first = 2, count = 3 hits indices 2, 3 and 4.
    if (index < f.first || (f.count > 0 && index >= f.first + f.count)) continue;
    // Every matching fault applies in list order, except that Drop ends at once; a later Replace
    // overrides an earlier Corrupt, and Late delays add up.
    switch (f.action) {
      case Fault::Action::Drop: return;
      case Fault::Action::Late: delay_ms += f.late_ms; break;
      case Fault::Action::Corrupt:
        for (auto& b : bytes) b = static_cast<std::uint8_t>(b ^ 0x5A);
        break;
      case Fault::Action::Replace: bytes = f.bytes; break;
    }
  }
  // An empty answer, whether decided so or replaced by empty bytes, is never sent.
  if (sink_ && !bytes.empty()) sink_(std::move(bytes), delay_ms);
}

}  // namespace devsim
