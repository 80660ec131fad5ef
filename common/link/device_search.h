#pragma once
// The search for the maker's update device on the serial ports. It lists the present ports (the
// port list, at most 32), marks ports whose descriptive name names the device, asks every present
// port for the newer device ("WFXFT_ARM" answered by "OK") and, when none answers, pulses the RTS
// line of each port for the older device's status byte. The user can pick a port; a port that is
// not a newer device is then probed for the older one.
//
// The search is the model of the port-search windows: a window shows lines() and selected(),
// forwards list clicks to List1_Click and drives Search_Comm from its cycle timer. The programs
// differ only in the options (name markers, state texts, Bluetooth skip, fallback port).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/link/tick_link.h"

namespace devlink {

struct SearchOptions {
  // A port whose descriptive name contains one of these (any letter case) is a newer device.
  std::vector<std::string> name_markers = {"Korva", "Palo3"};
  // Ports whose descriptive name contains "bluetooth" (any letter case) count as absent.
  bool skip_bluetooth = true;
  // Line texts after the port path, by state: 0 present, 1 older device, 2 newer device.
  std::string text_present = " - available";
  std::string text_older = " - Updra";
  std::string text_newer = " - Lodra/Palo3";
  // The port stored when no device answered.
  enum class Fallback { First, Last, LastKeepSelection } fallback = Fallback::First;
  // A click on a port that is not a newer device probes it for the older device.
  bool click_probes_older = true;
  std::size_t max_ports = 32;
};

// The program-wide values the search writes.
struct SearchTargets {
  std::string* comport = nullptr;      // the chosen port
  bool* lodra_aktiv = nullptr;         // a newer device answered "OK" and is in update mode
  std::string* lodra_port = nullptr;   // where it answered
  bool* updra_found = nullptr;         // the older device answered the current check
  // The targets of the current program context (Comport, Lodra_Aktiv, Lodra_Comport, Updra_Found).
  static SearchTargets context();
};

class DeviceSearch {
 public:
  explicit DeviceSearch(SearchOptions opt = {}, SearchTargets targets = SearchTargets::context());

  // The window's own serial control and waits.
  TickLink link;

  // Per port path: 0 nothing recognised, 1 older device, 2 newer device. Kept across showings.
  std::map<std::string, int> Port_State;
  // Present ports of the last scan, in list order; line i of the list shows Ports_Present[i].
  std::vector<std::string> Ports_Present;
  int Ports_Count = 0;
  bool Scan_Active = false;   // a scan and device search run: clicks are ignored
  bool Ignore_Click = false;  // the search itself moves the selection
  bool Probe_Active = false;  // a clicked port is being probed: further clicks are ignored

  const std::vector<std::string>& lines() const { return lines_; }
  int selected() const { return selected_; }
  int state(const std::string& port) const;
  std::string line_text(const std::string& port) const;

  // Called after each change of the lines or the selection (the window mirrors them).
  std::function<void()> on_view_change;
  // Switches the window's cycle timer off (false) and on again (true) around a click probe.
  std::function<void(bool)> on_cycle_timer;
  // The port the user clicked has become the chosen port.
  std::function<void()> on_port_chosen;
  // Diagnostic lines of the search, for a window that logs them (flashdesk's start page); unset,
  // the search logs nothing. Lines: "Search_Comm", "Comm <port> exist", "Search Programmer",
  // "Lodra/Palo3 on Comm <port> found", "Response on Comm <port>: <reply>", "No Lodra/Palo3
  // found, search Updra", "Updra on Comm <port> found", "No Programmer, select <port>" and, for a
  // click probe, "No Palo3/Lodra found, search Updra"; a port that does not open is logged with
  // the reason (port_open_failure_lines).
  std::function<void(const std::string&)> on_log;

  // Opening of the window: the present ports as bare lines, the stored port selected.
  void reset_view();
  // One scan; a change in the number of present ports starts SearchProgrammer.
  void Search_Comm();
  // Asks every present port for the newer device, then for the older one.
  void SearchProgrammer();
  // Probes one port for the older device (the user picked it).
  void CheckOlderDevicePort(const std::string& port);
  // Switches a newer device that answered back ("OWNJK_LYC"); no answer is awaited.
  void DeselectUpdateDevice();
  // A click on line index.
  void List1_Click(int index);

  const SearchOptions& options() const { return opt_; }
  SearchOptions& options() { return opt_; }

 private:
  bool is_bluetooth(const std::string& port) const;
  bool names_device(const std::string& description) const;
  void set_line(const std::string& port);
  void select_port(const std::string& port);
  void changed();
  void log(const std::string& line);
  void log_open_failure(const std::string& port);
  // The pulse probe of the older device on an open port; true when bytes were waiting.
  bool pulse_probe(const std::string& port, bool* recognised);

  SearchOptions opt_;
  SearchTargets t_;
  std::vector<std::string> lines_;
  int selected_ = -1;
};

}  // namespace devlink
