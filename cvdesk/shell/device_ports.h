#pragma once
// How the device menu recognises the update device among the serial ports, by their descriptive
// names. Every name test is a case-insensitive substring test. A stored port matches its entry
// by any of its names (serial::same_port).

#include <string>
#include <vector>

struct Port_Entry {
  std::string Path;         // the device path (what Comport holds)
  std::string Description;  // its descriptive name ("" when the port has none)
};

// The descriptive name names the update device or the cab: it contains "Korva" or "Palo3".
bool Names_Update_Device(const std::string& description);
// The stored port is one of the current ports.
bool CheckStoredPort(const std::string& comport, const std::vector<Port_Entry>& ports);
// The first port, in the list's order, whose name contains "Korva" or "Palo3"; "" when none does.
// Ports without a name are skipped.
std::string FindDevicePortByName(const std::vector<Port_Entry>& ports);
// The stored port's name contains "Palo3" or "Korva".
bool Is_Cab_Port(const std::string& comport, const std::vector<Port_Entry>& ports);
