#pragma once
// The transport of the CV read and write window: its serial control (38400 baud, 8 data bits,
// no parity, 2 stop bits), its transfer state, waits, receive handling and RTS signals. Log lines
// go to the program's log list (the log window's lines). The window owns one instance.

#include <string>

#include "common/link/tick_link.h"

namespace devlink {

class UpdateTransport : public TickLink {
 public:
  UpdateTransport();

  static constexpr const char* kSettings = "38400,N,8,2";

  bool Abbruch_Anf = false;     // abort request of the window's buttons and its unload
  bool Verbunden = false;       // connected
  Long Verbindungsversuch = 0;  // attempt counter of the rail connection
  Integer Hersteller_ID = 0;
  Integer Decoder_Version = 0;
  Integer Protokoll_Version = 0;
  Byte Check_Byte = 0;
  Long SUSI_Fehler = 0;

  // Opens the port Comport in the opening phase (text, no receive events, RTS off, no handshake)
  // when it is not open; then the input portion is all waiting bytes again. A port that does not
  // open is logged with its path and the reason.
  bool open(const std::string& comport);
};

}  // namespace devlink
