#pragma once
// The maker's command station as the CV reader speaks to it: CR-ended text lines.
//   "Q" + hh            -> "QN00" + hh + vv + CR LF (vv: CV hh of the decoder on the track)
//   "L" + A "34" A I C D -> a programming-on-the-main write (NMRA long form) to the decoder when A
//                           is its short address (CV 1) and I is EC-EF: CV (I - EC) x 256 + C + 1
//                           := D; no answer
//   "RN" + aa + bb      -> "QN00" + aa + bb + CR LF
//   "RE"                -> nothing
// Every line is recorded. Answers go out as frame kinds "Q" and "RN", so the model's faults act on
// them; the switches below give the other wrong answers.

#include <string>
#include <vector>

#include "tools/devsim/decoder.h"
#include "tools/devsim/device_model.h"

namespace devsim {

class CommandStation : public DeviceModel {
 public:
  CommandStation();

  Decoder decoder;  // short address in CV 1 (3 at start)

  // Wrong answers on demand.
  bool lower_case = false;      // answers in lower case
  bool other_cv_digits = false;  // a Q answer names the next CV
  bool wrong_rn_echo = false;    // the RN answer echoes other numbers
  bool in_pieces = false;        // each answer comes in two pieces, 30 ms apart
  int answer_delay_ms = 20;

  void receive(const Bytes& bytes) override;
  // The lines received, without their CR.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void handle(const std::string& line);
  void reply(const std::string& kind, std::string text);

  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace devsim
