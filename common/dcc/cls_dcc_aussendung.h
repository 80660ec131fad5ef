#pragma once
// The packet scheduler: each time the link may write, it gives exactly one packet, by priority:
// the packets queued with Add_DCC_to_FIFO (oldest first, each once), a pending accessory CV write,
// accessory bit write, locomotive CV write, then the next refresh packet of the driven
// locomotives in turn (one packet each, in list order), and when nothing is due a broadcast
// emergency stop. The global stop (Sammelstop) replaces the locomotive refresh by that stop.

#include <deque>
#include <optional>

#include "common/dcc/cls_POM_CV_coll.h"
#include "common/dcc/cls_dcc_Loklist.h"
#include "common/dcc/cls_dcc_commands.h"

namespace dcc {

class cls_dcc_aussendung {
 public:
  cls_dcc_aussendung(cls_dcc_Loklist& loks, cls_POM_CV_coll& lok_pom, cls_acc_POM_CV_coll& acc_pom,
                     cls_acc_POM_CV_Bit_coll& acc_pom_bit);

  std::size_t Count() const { return fifo_.size(); }
  void Add_DCC_to_FIFO(const cls_dcc_cmd& packet) { fifo_.push_back(packet); }
  std::optional<cls_dcc_cmd> Get_DCC_from_FIFO();
  // The next packet to send; there always is one.
  cls_dcc_cmd Get_DCC_Command();

  bool Sammelstop() const { return sammelstop_; }
  void set_Sammelstop(bool on) { sammelstop_ = on; }
  void SammelstopToggle() { sammelstop_ = !sammelstop_; }

 private:
  cls_dcc_commands commands_;
  cls_dcc_Loklist& loks_;
  cls_POM_CV_coll& lok_pom_;
  cls_acc_POM_CV_coll& acc_pom_;
  cls_acc_POM_CV_Bit_coll& acc_pom_bit_;
  std::deque<cls_dcc_cmd> fifo_;
  Integer lok_index_ = 0;
  bool sammelstop_ = false;
};

}  // namespace dcc
