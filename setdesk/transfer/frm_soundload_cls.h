#pragma once
// The serial host of setdesk's transports (never shown): the serial control with setdesk's log
// lines, the last received byte and its flag, and the 10-ms timer whose ticks go to the current
// transport. A transport's Connect makes it (Soundload_Host() on first reference) and its
// Disconnect drops it (Unload_Soundload_Host()).

#include <cstdint>

#include "common/link/tick_link.h"
#include "common/platform/ticks.h"
#include "setdesk/transfer/isoundload.h"

namespace setdesk {

class frm_Soundload_cls : public devlink::TickLink {
 public:
  frm_Soundload_cls();
  ~frm_Soundload_cls() override;

  ISoundload* ProtocollCls = nullptr;  // the current transport
  ticks::Timer Timer1;                 // ticks only inside a transport's waits

  // The last byte of the latest burst, and whether one came since a transport last cleared it.
  Byte Inbyte() const { return RxBuffer.empty() ? 0 : RxBuffer.back(); }
  bool RXflag() const { return Empfangen; }
  void clear_RXflag() { Empfangen = false; }

  // The serial control's communication event: a receive reads and logs every waiting byte, a line
  // error is logged, anything else does nothing.
  void SComm1_OnComm();
};

// The host of the running program, made on first reference.
frm_Soundload_cls& Soundload_Host();
// Unloads the host: its transport reference is dropped with it.
void Unload_Soundload_Host();

}  // namespace setdesk
