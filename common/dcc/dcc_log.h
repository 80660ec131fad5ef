#pragma once
// The one log of the command station: the link, the queues and the RailCom decoder write their
// lines through Print_List. The log window sets the sink; while none is set the lines are dropped,
// as they are while logging is off.

#include <functional>
#include <string>

namespace dcc {

class Debug_Log {
 public:
  std::function<void(const std::string&)> Sink;
  void Print_List(const std::string& line) const {
    if (Sink) Sink(line);
  }
};

}  // namespace dcc
