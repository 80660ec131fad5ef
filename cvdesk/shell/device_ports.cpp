#include "cvdesk/shell/device_ports.h"

#include <QString>

#include "common/ui/port_choices.h"

namespace {

bool contains(const std::string& name, const char* word) {
  return QString::fromStdString(name).contains(QLatin1String(word), Qt::CaseInsensitive);
}

// The entry of a port, also when it is stored under another of its names (the plain node of an
// older settings file where the list names the device by its stable link).
const Port_Entry* find(const std::string& path, const std::vector<Port_Entry>& ports) {
  const int i = ui::Find_Port(ports, path, &Port_Entry::Path);
  return i < 0 ? nullptr : &ports[static_cast<std::size_t>(i)];
}

}  // namespace

bool Names_Update_Device(const std::string& description) {
  return contains(description, "Korva") || contains(description, "Palo3");
}

bool CheckStoredPort(const std::string& comport, const std::vector<Port_Entry>& ports) {
  return !comport.empty() && find(comport, ports) != nullptr;
}

std::string FindDevicePortByName(const std::vector<Port_Entry>& ports) {
  for (const Port_Entry& p : ports)
    if (!p.Description.empty() && Names_Update_Device(p.Description)) return p.Path;
  return {};
}

bool Is_Cab_Port(const std::string& comport, const std::vector<Port_Entry>& ports) {
  const Port_Entry* p = comport.empty() ? nullptr : find(comport, ports);
  return p && Names_Update_Device(p->Description);
}
