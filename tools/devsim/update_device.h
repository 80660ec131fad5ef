#pragma once
// The maker's update device with a decoder behind it:
//  - the newer kind (Lodra): a lone CR is ignored; "WFXFT_ARM" + CR answers "OK" + CR and
//    switches update mode on, "OWNJK_LYC" + CR switches it off without an answer, "SUSIV2" + CR
//    answers "OK" + CR and switches SUSI mode on, "RESET" + CR ends either mode without an answer;
//  - the hand-held cab (Palo3): the same update-mode commands, no SUSI;
//  - the older kind (Updra): silent to text; an RTS off-on-off pulse makes it send its status
//    byte; it always takes rail bytes.
// In the rail phase the timing and preamble bytes EF/BF are taken silently; a bit-wise read (01
// hi lo, 04 for the type id, 07 for the protocol version) answers bit 0 at once and each clock
// byte FF the next bit, 0x1C for a 1 and 0x00 for a 0; eight bytes 00 clear a read.
//
// Frame kinds of the answers (for faults): "text" (OK replies), "bit" (rail bit answers),
// "status" (the older device's status byte).

#include <optional>
#include <string>
#include <vector>

#include "tools/devsim/decoder.h"
#include "tools/devsim/device_model.h"

namespace devsim {

enum class DeviceKind { Lodra, Palo3, Updra };

class UpdateDevice : public DeviceModel {
 public:
  enum class Mode { Idle, Update, Susi };

  explicit UpdateDevice(DeviceKind kind = DeviceKind::Lodra);

  DeviceKind kind() const { return kind_; }
  Mode mode() const { return mode_; }
  void set_mode(Mode m) { mode_ = m; }
  // A usual descriptive name of a port with this device ("Korva Lodra", "Korva Palo3",
  // "USB Serial Port").
  static std::string default_description(DeviceKind kind);

  Decoder decoder;
  std::uint8_t status_byte = 0x40;  // the older device's answer to the line pulse
  int answer_delay_ms = 0;          // delay of every answer

  // Text commands received (without the CR), lone CRs included as "".
  const std::vector<std::string>& commands() const { return commands_; }

  void receive(const Bytes& bytes) override;
  void set_rts(bool on) override;

 protected:
  // One rail byte at a frame start or inside a frame. Later frame kinds extend it.
  virtual void rail_byte(std::uint8_t b);
  // One byte in SUSI mode that does not start a text command.
  virtual void susi_byte(std::uint8_t b);
  virtual void command(const std::string& word);
  // The value a bit-wise rail read of an address gives (30000 the type id, 30001 the protocol
  // version, else a CV address); nullopt: the read is never answered.
  virtual std::optional<int> reading(long address) { return decoder.read_address(address); }
  // True while the address bytes of a read command are being collected.
  bool in_rail_frame() const { return !frame_.empty(); }
  void answer_bit();
  // Starts a bit-wise answer of value (nullopt: never answered), as a read command does.
  void start_bit_answer(std::optional<int> value);

 private:
  bool takes_text() const;
  void start_reading(long address);

  DeviceKind kind_;
  Mode mode_ = Mode::Idle;
  std::vector<std::string> commands_;
  std::string text_;
  bool in_text_ = false;
  // Rail frame state.
  Bytes frame_;
  int zeros_ = 0;
  bool reading_ = false;
  bool silent_ = false;  // the current read is never answered
  int read_value_ = 0;
  int next_bit_ = 0;
  bool rts_seen_on_ = false;
};

}  // namespace devsim
