#include "common/dcc/sync_pacing.h"

namespace dcc {

void Sync_Pacing::reset() {
  sync_ = false;
  under_way_ = 0;
  last_sent_ = 0;
}

void Sync_Pacing::sent(std::int64_t now_ms) {
  // Before the first sync the answer form is open: packets sent then are counted too, so a sync
  // for each of them arrives before the next goes out.
  ++under_way_;
  last_sent_ = now_ms;
}

void Sync_Pacing::synced() {
  sync_ = true;
  if (under_way_ > 0) --under_way_;
}

void Sync_Pacing::level() {
  sync_ = false;
  under_way_ = 0;
}

bool Sync_Pacing::overdue(std::int64_t now_ms) const {
  return sync_ && under_way_ > 0 && now_ms - last_sent_ >= kSyncTimeoutMs;
}

}  // namespace dcc
