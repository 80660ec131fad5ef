#pragma once
// The serial ports as a choice list shows them: each port by its descriptive name, or by its path
// when it has none. A stored port that is not plugged in gets an entry of its own at the end, so
// that a dialog which stores the chosen entry never drops it unasked. A stored port is found by
// any of its names (serial::same_port: the plain node of an older settings file finds the port
// the list names by its stable link).

#include <string>
#include <vector>

#include "common/platform/serial_control.h"

namespace ui {

struct Port_Choice {
  std::string Path;         // the device path a choice stores
  std::string Description;  // the descriptive name; "" when the port has none or is absent
  std::string Caption;      // what the list shows
  bool Present = true;      // the port is among the current ports
};

// The ports in their order, then the stored port when it is none of them (an empty stored path
// adds nothing).
std::vector<Port_Choice> Port_Choices(const std::vector<serial::PortInfo>& ports, const std::string& stored);
// Position of the item whose path (its member path_of) is exactly path, else of the first that is
// the same port; -1 for an empty path or none.
template <class T>
int Find_Port(const std::vector<T>& items, const std::string& path, std::string T::*path_of) {
  if (path.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].*path_of == path) return static_cast<int>(i);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (serial::same_port(items[i].*path_of, path)) return static_cast<int>(i);
  return -1;
}
// Find_Port over the entries' paths.
inline int Port_Choice_Index(const std::vector<Port_Choice>& choices, const std::string& path) {
  return Find_Port(choices, path, &Port_Choice::Path);
}
// Position of the entry of path, adding an entry for an absent port first when there is none;
// -1 for an empty path.
int Ensure_Port_Choice(std::vector<Port_Choice>& choices, const std::string& path);

}  // namespace ui
