#pragma once
// The command station's parts, made once and wired together: the log, the packet builders, the
// driven locomotives, the three CV-write queues, the RailCom decoder, the scheduler and the link.
// A program keeps one (created on first use) and lets its windows sit on it: the log window fills
// Log.Sink, the cabs and accessory windows fill the decoder's receivers, the command-station
// window listens to Comm.On_Send_DCC_Active.

#include "common/dcc/cls_POM_CV_coll.h"
#include "common/dcc/cls_Railcom.h"
#include "common/dcc/cls_comm.h"
#include "common/dcc/cls_dcc_Loklist.h"
#include "common/dcc/cls_dcc_aussendung.h"
#include "common/dcc/cls_dcc_commands.h"
#include "common/dcc/dcc_log.h"
#include "common/platform/ticks.h"

namespace dcc {

class Command_Station {
 public:
  Command_Station();
  Command_Station(const Command_Station&) = delete;
  Command_Station& operator=(const Command_Station&) = delete;

  Debug_Log Log;
  cls_dcc_commands DCC_Commands;
  cls_dcc_Loklist DCC_Loklist;
  cls_POM_CV_coll Lok_POM_Queue;  // takes writes only while Comm runs
  cls_acc_POM_CV_coll Acc_POM_Queue;
  cls_acc_POM_CV_Bit_coll Acc_POM_Bit_Queue;
  cls_Railcom Railcom;
  cls_dcc_aussendung DCC_Aussendung;
  cls_comm Comm;

  // Number of search packets one re-rail search queues.
  static constexpr int kSuchPakete = 50;
  // Re-rail search with the address-253 packet (xf2 false) or the XF2 packet: its log line, the
  // decoder reads ID 1 answers as re-rail answers for one second (Timer_1s), and the search
  // packets go into the FIFO.
  void Aufgleissuche(bool xf2);
  ticks::Timer Timer_1s;
};

}  // namespace dcc
