/*
 * Collects packet bytes while keeping a running XOR check, and turns the packet into its send text
 * once.
 */
#include "common/dcc/cls_dcc_cmd.h"

#include <cstdio>

#include "common/link/check_byte.h"

namespace dcc {

void cls_dcc_cmd::Add(Byte b) {
  if (length_ >= kMaxBytes) throw Packet_Error("a DCC packet holds at most 9 bytes");
  bytes_[static_cast<std::size_t>(length_++)] = b;
  UpdateCheckByte(check_, b, 0);
}

const std::string& cls_dcc_cmd::Get_Send_String(const Check_Choice& choice) {
  // A finished packet returns its stored text, so a second call never appends the check byte
  // again.
  if (finished_) return text_;
  if (choice.appends()) Add(check_);
  finished_ = true;
  text_ = "senddcc";
  char hex[4];
  for (Integer i = 0; i < length_; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", bytes_[static_cast<std::size_t>(i)]);
    text_ += hex;
  }
  text_ += '\r';
  return text_;
}

}  // namespace dcc
