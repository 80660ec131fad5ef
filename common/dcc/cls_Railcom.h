#pragma once
// The RailCom decoder of the command station: the link hands it the tokens of each "sendbidi"
// answer line ("sendbidi", kind letter and address, two channel-1 bytes, six channel-2 bytes, each
// in hex, "00" for a byte not received). Channel 2 is decoded through the 4-of-8 table into
// symbols, walked datagram by datagram, and each value goes to its receiver: a locomotive value to
// the cab of the answer's address, a CV read from an accessory decoder to the accessory window
// that asked for it, a re-rail search answer to the command-station window. Receivers that are not
// set receive nothing.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/dcc/dcc_log.h"
#include "common/dcc/railcom_table.h"
#include "common/platform/vb.h"

namespace dcc {

// A cab window as the decoder reaches it.
class RC_Cab {
 public:
  virtual ~RC_Cab() = default;
  virtual Integer Akt_Lokadresse() const = 0;
  virtual void RC_POM_CV(Integer value) = 0;
  virtual void RC_Speed(Integer value) = 0;
  virtual void RC_Stat(Integer value) = 0;
  virtual void RC_Alarm(Integer value) = 0;
  virtual void RC_Temp(Integer value) = 0;
  virtual void RC_Richtungsbyte(Integer value) = 0;
  virtual void RC_Spannung(Integer value) = 0;
};

class cls_Railcom {
 public:
  explicit cls_Railcom(const Debug_Log* log = nullptr);

  // Receiver of accessory CV values: 0 the turnout window, 1 the accessory-decoder configurator;
  // any other value drops them.
  Long WeichenCVDest = 0;
  // A re-rail search runs: ID 1 datagrams are re-rail answers.
  bool Search_active = false;

  // The open cabs in opening order (Fahrpulte); the first whose address matches gets the values.
  std::function<std::vector<RC_Cab*>()> Fahrpulte;
  // Weichen_CV_Read_Antwort of the window that WeichenCVDest names (index 0 or 1); the program
  // makes the window exist before it passes the value on.
  std::array<std::function<void(Integer value)>, 2> Weichen_CV_Read_Antwort;
  // The command-station window's RC_Aufgleis: a re-rail answer's address and time in seconds.
  std::function<void(Integer adresse, Integer zeit)> RC_Aufgleis;

  // An answer to a locomotive packet (kinds s, l, b, t) for that address.
  void Railcom_Cmd(Integer adresse, const std::vector<std::string>& tokens);
  // An answer to an accessory packet (kind a); the address is not used.
  void Railcom_WeichenCmd(Integer adresse, const std::vector<std::string>& tokens);

  // Speed code of an ID 3 datagram to the speed.
  static Integer RC_SpeedCode(Integer code);

 private:
  void decode(const std::vector<std::string>& tokens, RC_Cab* cab, bool accessory);
  void RC_Dyn(RC_Cab* cab, Integer subindex, Integer value);
  void log(const std::string& line) const;

  const Debug_Log* log_;
};

}  // namespace dcc
