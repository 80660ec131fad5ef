/*
 * Port_Choices lists the current ports. Ensure_Port_Choice then appends the stored port unless
 * Find_Port matches it by exact path or as the same port.
 */
#include "common/ui/port_choices.h"

namespace ui {

std::vector<Port_Choice> Port_Choices(const std::vector<serial::PortInfo>& ports, const std::string& stored) {
  std::vector<Port_Choice> out;
  // The extra slot is for an absent stored port.
  out.reserve(ports.size() + 1);
  for (const serial::PortInfo& p : ports) {
    const std::string name = p.description.value_or("");
    out.push_back({p.path, name, name.empty() ? p.path : name, true});
  }
  Ensure_Port_Choice(out, stored);
  return out;
}

int Ensure_Port_Choice(std::vector<Port_Choice>& choices, const std::string& path) {
  if (path.empty()) return -1;
  const int found = Port_Choice_Index(choices, path);
  if (found >= 0) return found;
  // An absent port shows its path and is marked not present.
  choices.push_back({path, "", path, false});
  return static_cast<int>(choices.size()) - 1;
}

}  // namespace ui
