#pragma once
// The decoder transport of setdesk's transfer jobs: what the jobs window asks of a decoder. The
// bodies here do nothing and report failure, so a transport overrides what it can do.

#include <string>

#include "common/platform/vb.h"

namespace setdesk {

class ISoundload {
 public:
  virtual ~ISoundload() = default;

  // True when a decoder of the maker was reached; caller is the calling window (may be unused).
  virtual bool Connect(void* /*caller*/) { return false; }
  virtual void Disconnect() {}
  // Fills Dec_Version and Dec_Serial of the context; each counts as read once all of its CVs came.
  virtual void GetVerSer() {}
  // 0..255, 256 when the read failed, 0 when not connected (30000 type id, 30001 protocol version).
  virtual Integer ReadCV(Integer /*cv*/) { return 0; }
  virtual bool CVSetStart() { return false; }
  virtual bool CVSetCV(Integer /*cv*/, Integer /*value*/) { return false; }
  virtual bool CVSetEnd() { return false; }
  // The decoder's CV-set feature byte 0..255, 256 when it did not answer.
  virtual Integer CVSetFeature() { return 0; }
  // One tick of the transport's wait counter.
  virtual void TimerCallback() {}

  // Why the last Connect returned False, in words for the user (the port and what failed there);
  // "" after a connection, and when the user stopped it.
  virtual std::string Connect_Failure() const { return {}; }
  // Why the last CVSetStart, CVSetCV or CVSetEnd was not acknowledged, or CVSetFeature not answered.
  enum class Command_Failure { None, Refused, No_Answer, Port_Lost };
  virtual Command_Failure Last_Command_Failure() const { return Command_Failure::None; }
};

}  // namespace setdesk
