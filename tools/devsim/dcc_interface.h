#pragma once
// The maker's DCC interface device (Lodra, Wenda or one of another name) with decoders on its track.
// It is an update device of the newer kind, so the port search's probe ("WFXFT_ARM" answered "OK",
// update mode until "OWNJK_LYC" or "RESET") finds it as one. Lines end at CR; a line feed is an
// ordinary character. At "38400,N,8,1":
//  - "PING" answers "<name> v<version> h<revision>";
//  - "DCC_EIN" (from its ok_from_ein-th time) and "DCC_AUS" answer "OK" and switch the track output on and off; "RESET" switches
//    it off and empties the packet buffer without an answer; "SUSIV2" and "SUSIV2_AUS" answer "OK";
//  - "senddcc" with hex bytes: the packet goes into a bounded buffer that the track drains at the
//    DCC packet rate; the answer is "senddcc B" and the buffer level in two hex digits (with
//    sync set: "senddcc sync", held back while the buffer is full until the track has taken a
//    packet). The XOR check byte is expected by kind (Lodra and Wenda yes,
//    others no) unless it is forced; a packet with a wrong or missing check byte is counted and
//    dropped, so is one that does not fit the buffer and one sent while the track is off;
//  - each packet that reaches the track goes to the decoders (dcc_track.h) and into the track log;
//    their RailCom answers follow as "sendbidi" lines.
// Frame kinds of the answers (for the faults of DeviceModel): "ping", "ok" (DCC_EIN, DCC_AUS,
// SUSIV2_AUS), "senddcc", "sendbidi", "script" (lines sent by send_line), and the update device's
// "text" (the OK of "WFXFT_ARM" and "SUSIV2").

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/devsim/dcc_track.h"
#include "tools/devsim/update_device.h"

namespace devsim {

class DccInterface : public UpdateDevice {
 public:
  // kind: "lodra", "wenda" or the name the device gives itself.
  explicit DccInterface(const std::string& kind = "lodra");

  std::string name;  // the first word of the PING answer
  std::string version = "1.2.3";
  std::string revision = "B";
  // The check byte expected: by kind when unset.
  std::optional<bool> expect_check;
  bool expects_check() const;
  bool sync = false;
  // ---- faults ----
  std::string line_end = "\r";  // "\r\n" for CR LF line ends
  int split_ms = -1;            // each answer line in two pieces, the second this much later
  int hold_fill = -1;           // report at least this buffer level
  int ok_from_ein = 1;          // "DCC_EIN" is answered "OK" from its n-th time on
  int sync_stop = 0;            // with sync: no "senddcc sync" from the n-th packet on (0 never)
  int unended_after_ok = 0;     // after the first "OK" to "DCC_EIN": this many characters, never ended
  // ---- track ----
  std::size_t buffer_size = 32;
  // Time a packet takes on the track in microseconds: -1 from its bits, 0 none at all.
  int packet_us = -1;
  // The clock the track runs on (milliseconds; the platform clock unless replaced).
  std::function<std::int64_t()> clock_ms;
  DccTrack track;
  static constexpr std::size_t kTrackLogMax = 100000;

  bool track_on() const { return track_on_; }
  // Packets in the buffer now.
  std::size_t fill();
  // Packets that reached the track, the newest kTrackLogMax of them, without check bytes.
  const std::deque<std::vector<std::uint8_t>>& track_log();
  std::uint64_t delivered() const { return delivered_; }
  int packets() const { return packets_; }          // "senddcc" lines taken
  int bad_packets() const { return bad_packets_; }  // wrong or missing check byte, bad bytes
  int overflows() const { return overflows_; }      // the buffer was full
  int off_packets() const { return off_packets_; }  // sent while the track was off

  // Sends a line to the host as the device would (a line scripted by a test), extra_ms later than
  // the answers' delay.
  void send_line(const std::string& text, const std::string& kind = "script", int extra_ms = 0);
  // Sends text without any line end (a line that is never ended).
  void send_unended(const std::string& text);
  int dcc_ein_count() const { return dcc_ein_; }

 protected:
  void command(const std::string& word) override;

 private:
  void senddcc(const std::string& line);
  // Moves the packets whose time has come from the buffer to the track.
  void settle();
  std::int64_t packet_time_us(const std::vector<std::uint8_t>& p) const;

  struct Queued {
    std::vector<std::uint8_t> bytes;
    std::int64_t done_us;
  };
  bool known_kind_ = true;
  bool track_on_ = false;
  std::deque<Queued> buffer_;
  std::int64_t track_free_us_ = 0;
  std::deque<std::vector<std::uint8_t>> track_log_;
  std::uint64_t delivered_ = 0;
  int packets_ = 0;
  int bad_packets_ = 0;
  int overflows_ = 0;
  int off_packets_ = 0;
  int dcc_ein_ = 0;
};

}  // namespace devsim
