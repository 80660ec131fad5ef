#include "cvdesk/shell/device_ports.h"

#include <QString>

#include "common/platform/serial_control.h"

namespace {

bool contains(const std::string& name, const char* word) {
  return QString::fromStdString(name).contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool names_update_device(const std::string& name) { return contains(name, "Korva") || contains(name, "Palo3"); }

// The entry of a port, also when it is stored under another of its names (the plain node of an
// older settings file where the list names the device by its stable link).
const Port_Entry* find(const std::string& path, const std::vector<Port_Entry>& ports) {
  for (const Port_Entry& p : ports)
    if (p.Path == path) return &p;
  for (const Port_Entry& p : ports)
    if (serial::same_port(p.Path, path)) return &p;
  return nullptr;
}

}  // namespace

bool CheckStoredPort(const std::string& comport, const std::vector<Port_Entry>& ports) {
  return !comport.empty() && find(comport, ports) != nullptr;
}

std::string FindDevicePortByName(const std::vector<Port_Entry>& ports) {
  for (const Port_Entry& p : ports)
    if (!p.Description.empty() && names_update_device(p.Description)) return p.Path;
  return {};
}

bool Is_Cab_Port(const std::string& comport, const std::vector<Port_Entry>& ports) {
  const Port_Entry* p = comport.empty() ? nullptr : find(comport, ports);
  return p && names_update_device(p->Description);
}
