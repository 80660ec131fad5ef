#pragma once
// How the interface device asks for packets. It answers each "senddcc" line either with its
// buffer level ("senddcc B0F") or, in its other form, with "senddcc sync" once it is ready for the
// next. From the first "sync" on, a link feeds it one packet at a time: the next packet only after
// the sync for the one before, whatever its timers say. A sync that has not come a second after
// the last packet means the device no longer takes packets, and the link stops.

#include <cstdint>
#include <string>

namespace dcc {

inline constexpr const char* kSyncReply = "senddcc sync";

class Sync_Pacing {
 public:
  static constexpr std::int64_t kSyncTimeoutMs = 1000;
  // How often a link looks for an overdue sync (and for a port that went away).
  static constexpr int kWatchMs = 100;

  // A new connection: the answer form is not known yet.
  void reset();
  // A packet line went out at now_ms.
  void sent(std::int64_t now_ms);
  // A "senddcc sync" arrived.
  void synced();
  // A buffer level arrived: the device paces by its level, nothing is under way.
  void level();

  bool sync_mode() const { return sync_; }
  // Packets sent and not yet answered by a sync (sync mode only).
  int under_way() const { return under_way_; }
  // Whether a packet may go out now: always with level answers, with syncs only when every
  // packet sent has had its sync.
  bool may_send() const { return !sync_ || under_way_ == 0; }
  // In sync mode, a packet has waited kSyncTimeoutMs or longer for its sync.
  bool overdue(std::int64_t now_ms) const;

 private:
  bool sync_ = false;
  int under_way_ = 0;
  std::int64_t last_sent_ = 0;
};

}  // namespace dcc
