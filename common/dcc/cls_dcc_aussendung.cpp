/*
 * Builds one packet per call by fixed priority. Queued packets and pending CV writes go before the
 * locomotive refresh, and the broadcast stop is used as the fallback.
 */
#include "common/dcc/cls_dcc_aussendung.h"

namespace dcc {

cls_dcc_aussendung::cls_dcc_aussendung(cls_dcc_Loklist& loks, cls_POM_CV_coll& lok_pom,
                                       cls_acc_POM_CV_coll& acc_pom, cls_acc_POM_CV_Bit_coll& acc_pom_bit)
    : loks_(loks), lok_pom_(lok_pom), acc_pom_(acc_pom), acc_pom_bit_(acc_pom_bit) {}

std::optional<cls_dcc_cmd> cls_dcc_aussendung::Get_DCC_from_FIFO() {
  if (fifo_.empty()) return std::nullopt;
  cls_dcc_cmd p = fifo_.front();
  fifo_.pop_front();
  return p;
}

cls_dcc_cmd cls_dcc_aussendung::Get_DCC_Command() {
  if (auto p = Get_DCC_from_FIFO()) return *p;
  // A collection with entries whose Get_CV yields nothing falls through to the next source.
  if (acc_pom_.Count() > 0) {
    if (auto w = acc_pom_.Get_CV()) return commands_.Acc_POM_Prog(w->DCC_Adresse, w->CVNum, w->CVWert);
  }
  if (acc_pom_bit_.Count() > 0) {
    if (auto w = acc_pom_bit_.Get_CV())
      return commands_.Acc_Bit_Prog(w->DCC_Adresse, 1, w->CVNum, w->CVBit, w->CVWert);
  }
  if (lok_pom_.Count() > 0) {
    if (auto w = lok_pom_.Get_CV()) return commands_.POM_Prog(w->DCC_Adresse, w->CVNum, w->CVWert);
  }
  if (loks_.Count() > 0 && !sammelstop_) {
    // lok_index_ counts from 1 and wraps after the last locomotive: with 3 locomotives it runs 1,
    // 2, 3, 1. Each call asks only that locomotive for its next phase packet.
    ++lok_index_;
    if (static_cast<std::size_t>(lok_index_) > loks_.Count()) lok_index_ = 1;
    return loks_.Item(static_cast<std::size_t>(lok_index_))->Get_Next_Packet(commands_);
  }
  return commands_.SSP();
}

}  // namespace dcc
