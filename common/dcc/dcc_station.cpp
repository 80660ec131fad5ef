/*
 * Builds the parts in declaration order, with the queues, the decoder and the link each writing to
 * the shared log. It then ties the locomotive queue's activity check to Comm and lets the
 * one-second timer end a re-rail search.
 */
#include "common/dcc/dcc_station.h"

namespace dcc {

Command_Station::Command_Station()
    : Lok_POM_Queue(&Log),
      Acc_POM_Queue(&Log),
      Acc_POM_Bit_Queue(&Log),
      Railcom(&Log),
      DCC_Aussendung(DCC_Loklist, Lok_POM_Queue, Acc_POM_Queue, Acc_POM_Bit_Queue),
      Comm(DCC_Aussendung, Railcom, &Log) {
  Lok_POM_Queue.Link_Active = [this] { return Comm.Send_DCC_Active(); };
  Timer_1s.on_timeout = [this] {
    Timer_1s.stop();
    Railcom.Search_active = false;
  };
}

void Command_Station::Aufgleissuche(bool xf2) {
  Log.Print_List(xf2 ? "Aufgleissuche XF2 Start" : "Aufgleissuche Adr. 253 Start");
  Railcom.Search_active = true;
  Timer_1s.start(1000);
  for (int i = 0; i < kSuchPakete; ++i)
    DCC_Aussendung.Add_DCC_to_FIFO(xf2 ? DCC_Commands.Aufgleis_XF2() : DCC_Commands.Aufgleis_253());
}

}  // namespace dcc
