/*
 * Scans the serial ports and searches them for the update device, keeping the window's view as
 * plain data. lines_ and selected_ follow Ports_Present index by index, and each change to them is
 * announced through on_view_change. Search_Comm rebuilds the present list and marks ports by name.
 * When the number of present ports differs from the previous scan, it runs SearchProgrammer, which
 * asks each port over the text handshake and then pulses RTS for a status byte. Port_State feeds
 * line_text, so set_line must follow a state change for the line to show it. Results go out
 * through the SearchTargets pointers, which are dereferenced unchecked.
 */
#include "common/link/device_search.h"

#include <algorithm>
#include <cctype>

#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/ticks.h"

namespace devlink {

namespace {
// Each byte passes through unsigned char, so bytes above 0x7F never reach std::tolower as negative
// values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
// Both sides are lowered before the search; an empty part matches any text, because find of an
// empty string returns 0.
bool contains_ci(const std::string& text, const std::string& part) {
  return lower(text).find(lower(part)) != std::string::npos;
}
}  // namespace

// The pointers lead into the shared context, so a search built with the default targets writes
// straight into the program-wide values.
SearchTargets SearchTargets::context() {
  CommonContext& c = common_ctx();
  return SearchTargets{&c.Comport, &c.Lodra_Aktiv, &c.Lodra_Comport, &c.Updra_Found};
}

DeviceSearch::DeviceSearch(SearchOptions opt, SearchTargets targets)
    // The search window writes nothing to the log window.
    : link(Wording{}, nullptr), opt_(std::move(opt)), t_(targets) {}

int DeviceSearch::state(const std::string& port) const {
  auto it = Port_State.find(port);
  // Uses find rather than operator[], so an unknown port reads as 0 without gaining an entry.
  return it == Port_State.end() ? 0 : it->second;
}

std::string DeviceSearch::line_text(const std::string& port) const {
  switch (state(port)) {
    case 1: return port + opt_.text_older;
    case 2: return port + opt_.text_newer;
    // Covers state 0 and any other value not 1 or 2.
    default: return port + opt_.text_present;
  }
}

bool DeviceSearch::is_bluetooth(const std::string& port) const {
  if (!opt_.skip_bluetooth) return false;
  // The description is fetched anew on each call; a port without a readable description is not
  // treated as Bluetooth.
  auto d = serial::port_description(port);
  return d && contains_ci(*d, "bluetooth");
}

bool DeviceSearch::names_device(const std::string& description) const {
  // With an empty marker list, no description names the device.
  return std::any_of(opt_.name_markers.begin(), opt_.name_markers.end(),
                     [&](const std::string& m) { return contains_ci(description, m); });
}

void DeviceSearch::log(const std::string& line) {
  if (on_log) on_log(line);
}

void DeviceSearch::log_open_failure(const std::string& port) {
  // Skips building the failure lines when nobody listens; LastOpenError belongs to the link's
  // control, so it reports the most recent open on it.
  if (!on_log) return;
  for (const std::string& line : port_open_failure_lines(port, link.MSComm1.LastOpenError())) log(line);
}

void DeviceSearch::changed() {
  if (on_view_change) on_view_change();
}

void DeviceSearch::set_line(const std::string& port) {
  auto it = std::find(Ports_Present.begin(), Ports_Present.end(), port);
  // A port missing from the present list changes nothing and fires no change.
  if (it == Ports_Present.end()) return;
  std::size_t i = static_cast<std::size_t>(it - Ports_Present.begin());
  if (i < lines_.size()) lines_[i] = line_text(port);
  if (selected_ == static_cast<int>(i)) selected_ = -1;  // a replaced line loses the selection
  changed();
}

void DeviceSearch::select_port(const std::string& port) {
  // Ignore_Click stays set while changed() runs, so a selection change the window echoes back as a
  // click is dropped by List1_Click.
  Ignore_Click = true;
  // The stored port may be named differently from its line (a plain node of an older setting).
  auto it = std::find(Ports_Present.begin(), Ports_Present.end(), port);
  if (it == Ports_Present.end())
    it = std::find_if(Ports_Present.begin(), Ports_Present.end(),
                      [&](const std::string& p) { return serial::same_port(p, port); });
  // An empty stored port deselects, even when some present port would compare as the same port.
  selected_ = it == Ports_Present.end() || port.empty() ? -1 : static_cast<int>(it - Ports_Present.begin());
  changed();
  Ignore_Click = false;
}

// Ports_Count goes back to 0, so the next Search_Comm sees a changed count whenever any port is
// present and runs SearchProgrammer.
void DeviceSearch::reset_view() {
  lines_.clear();
  Ports_Present.clear();
  for (const serial::PortInfo& p : serial::list_ports()) {
    if (!p.description || p.description->empty()) continue;
    if (opt_.skip_bluetooth && contains_ci(*p.description, "bluetooth")) continue;
    // The limit is checked after filtering, so only listed ports count towards max_ports.
    if (Ports_Present.size() >= opt_.max_ports) break;
    Ports_Present.push_back(p.path);
    lines_.push_back(p.path);
  }
  select_port(*t_.comport);
  Ports_Count = 0;
  Scan_Active = false;
  Probe_Active = false;
}

void DeviceSearch::Search_Comm() {
  log("Search_Comm");
  // Taken before the reset, so the count of this scan can be compared with the previous one.
  int old_count = Ports_Count;
  Ports_Present.clear();
  Ports_Count = 0;
  std::vector<serial::PortInfo> ports = serial::list_ports();
  std::vector<std::string> present;
  for (const serial::PortInfo& p : ports) {
    // A name that cannot be read counts as absent; the scan goes on with the next port.
    bool is_present = p.description && !p.description->empty() &&
                      !(opt_.skip_bluetooth && contains_ci(*p.description, "bluetooth"));
    if (!is_present || present.size() >= opt_.max_ports) {
      // A port past max_ports loses its state just like an absent one.
      Port_State.erase(p.path);
      continue;
    }
    present.push_back(p.path);
    log("Comm " + p.path + " exist");
    // Only sets state 2; a port whose name matches no marker keeps whatever a probe gave it, such
    // as 1.
    if (names_device(*p.description)) Port_State[p.path] = 2;
  }
  // Ports that left the list lose their state.
  for (auto it = Port_State.begin(); it != Port_State.end();) {
    if (std::find(present.begin(), present.end(), it->first) == present.end()) it = Port_State.erase(it);
    else ++it;
  }
  for (std::size_t i = 0; i < present.size(); ++i) {
    Ports_Present.push_back(present[i]);
    ++Ports_Count;
    std::string text = line_text(present[i]);
    // Unchanged lines are skipped, so changed() and do_events run only for lines whose text
    // differs.
    if (i < lines_.size() && lines_[i] == text) continue;
    if (i < lines_.size()) lines_[i] = text;
    else lines_.push_back(text);
    if (selected_ == static_cast<int>(i)) selected_ = -1;
    changed();
    // Lets the window repaint between line updates during a long list.
    ticks::do_events();
  }
  // Fewer ports than lines: the trailing lines are dropped, and a selection past the new end is
  // cleared.
  if (lines_.size() > present.size()) {
    lines_.resize(present.size());
    if (selected_ >= static_cast<int>(lines_.size())) selected_ = -1;
    changed();
    ticks::do_events();
  }
  // Only the count matters: one port replaced by another keeps the count equal and starts no
  // search, while going from 0 to 3 ports does.
  if (Ports_Count != old_count) {
    select_port(*t_.comport);
    *t_.lodra_aktiv = false;
    // lodra_aktiv is cleared before this call because SearchProgrammer returns early on an empty
    // list, which would otherwise leave it set after all ports vanished.
    SearchProgrammer();
  }
}

// Opens the port without handshake and pulses the line off, on, off with waits of 10. It then
// drains the input. It returns false when the port does not open or nothing arrived, leaving
// recognised false. The caller closes the port.
bool DeviceSearch::pulse_probe(const std::string& port, bool* recognised) {
  serial::SerialControl& c = link.MSComm1;
  *recognised = false;
  c.set_Handshaking(0);
  c.set_InputLen(0);
  link.Line_Signal_Off();
  c.set_CommPort(port);
  if (!c.set_PortOpen(true)) return false;
  link.wait(10);
  link.Line_Signal_On();
  ticks::do_events();
  link.wait(10);
  link.Line_Signal_Off();
  ticks::do_events();
  link.wait(10);
  if (c.InBufferCount() <= 0) return false;
  while (c.InBufferCount() > 0) {
    auto portion = c.InputBytes();
    if (portion.empty()) break;
    // Each portion replaces RxBuffer, so only the last portion read is decoded.
    link.RxBuffer = std::move(portion);
  }
  link.bufferinbin();
  *recognised = !link.Status_Bits[0] && link.Status_Bits[6];
  return true;
}

void DeviceSearch::SearchProgrammer() {
  serial::SerialControl& c = link.MSComm1;
  // The line settings are set before the empty-list check, so they hold even when no port is
  // asked.
  c.set_Settings("38400,N,8,1");
  c.set_RThreshold(0);
  log("Search Programmer");
  if (Ports_Present.empty()) return;
  *t_.lodra_aktiv = false;

  // Newer devices: every present port is asked, also after one answered.
  const std::vector<std::string> ports = Ports_Present;
  for (const std::string& p : ports) {
    // Returns from the whole search, so later ports are not asked and no fallback port is stored.
    if (is_bluetooth(p)) return;
    c.set_CommPort(p);
    c.set_Handshaking(0);
    c.set_RTSEnable(false);
    if (!c.set_PortOpen(true)) {
      // Counts as silent; the log says why.
      log_open_failure(p);
      continue;
    }
    c.set_InputLen(0);
    link.clear_input();
    std::string reply;
    // Every answering port is marked; the last one that answers ends up as the stored and selected
    // port. The reply text is filled even when the rule rejects it, which allows it to be logged.
    if (link.update_mode_handshake(20, ReplyRule::Contains, &reply)) {
      log("Lodra/Palo3 on Comm " + p + " found");
      Port_State[p] = 2;
      *t_.lodra_aktiv = true;
      *t_.lodra_port = p;
      set_line(p);
      select_port(p);
      *t_.comport = p;
      ticks::do_events();
    } else if (!reply.empty()) {
      log("Response on Comm " + p + ": " + reply);
    }
    // Each port is closed after its question, whether it answered or not.
    link.close_port();
  }
  if (*t_.lodra_aktiv) return;

  log("No Lodra/Palo3 found, search Updra");

  // The older device: the first port whose status byte is recognised.
  *t_.updra_found = false;
  link.wait(10);
  bool found = false;
  for (const std::string& p : ports) {
    if (is_bluetooth(p)) return;
    bool recognised = false;
    // The return value is not needed here; only recognition decides.
    pulse_probe(p, &recognised);
    if (recognised) {
      log("Updra on Comm " + p + " found");
      found = true;
      *t_.updra_found = true;
      Port_State[p] = 1;
      set_line(p);
      select_port(p);
      *t_.comport = p;
      ticks::do_events();
    }
    // Closes the port before the break, so a found port is not left open.
    link.close_port();
    if (found) break;
  }
  if (found) return;
  // ports is non-empty here because of the early return, so front() and back() are valid.
  log("No Programmer, select " + (opt_.fallback == SearchOptions::Fallback::First ? ports.front() : ports.back()));
  switch (opt_.fallback) {
    case SearchOptions::Fallback::First:
      *t_.comport = ports.front();
      select_port(ports.front());
      break;
    case SearchOptions::Fallback::Last:
      *t_.comport = ports.back();
      select_port(ports.back());
      break;
    // Stores the last port without moving the list's selection.
    case SearchOptions::Fallback::LastKeepSelection:
      *t_.comport = ports.back();
      break;
  }
}

void DeviceSearch::CheckOlderDevicePort(const std::string& port) {
  // The cycle timer is paused so no scan runs during the probe; both exits switch it on again.
  if (on_cycle_timer) on_cycle_timer(false);
  log("No Palo3/Lodra found, search Updra");
  *t_.updra_found = false;
  link.wait(10);
  // Returns before the port is stored, which is why List1_Click's closing check chooses nothing
  // for a Bluetooth port.
  if (is_bluetooth(port)) {
    if (on_cycle_timer) on_cycle_timer(true);
    return;
  }
  *t_.comport = port;
  bool recognised = false;
  bool answered = pulse_probe(port, &recognised);
  // Only a port that failed to open is logged; a port that opened but stayed silent is not.
  if (!answered && !link.MSComm1.PortOpen()) log_open_failure(port);
  if (answered) {
    // A port that answered with an unrecognised status goes back to state 0. set_line runs again
    // after state 1, so each state is shown.
    Port_State[port] = 0;
    set_line(port);
    if (recognised) {
      log("Updra on Comm " + port + " found");
      *t_.updra_found = true;
      Port_State[port] = 1;
      set_line(port);
      select_port(port);
      ticks::do_events();
    }
  }
  link.close_port();
  if (on_cycle_timer) on_cycle_timer(true);
}

void DeviceSearch::DeselectUpdateDevice() {
  serial::SerialControl& c = link.MSComm1;
  // With no newer device active, only the closing below happens.
  if (*t_.lodra_aktiv) {
    // Reopens the stored newer-device port when closed, so the switch-off command reaches that
    // device rather than whichever port was open.
    if (!c.PortOpen()) {
      c.set_CommPort(*t_.lodra_port);
      c.set_InputLen(0);
      c.set_PortOpen(true);
    }
    link.Line_Signal_Off();
    link.send_command(kCmdUpdateOff);
    *t_.lodra_aktiv = false;
  }
  ticks::do_events();
  link.close_port();
}

void DeviceSearch::List1_Click(int index) {
  // A click while a probe of a clicked port runs would start a second probe on the same port
  // control inside the first: it is ignored like a click during a search cycle.
  if (Scan_Active || Ignore_Click || Probe_Active || Ports_Present.empty()) return;
  // An index outside the list is ignored, like a click on no line.
  if (index < 0 || index >= static_cast<int>(Ports_Present.size())) return;
  std::string p = Ports_Present[static_cast<std::size_t>(index)];
  Probe_Active = true;
  // Switching away from an active newer device to a port not known as one turns the device off
  // first.
  if (*t_.lodra_aktiv && state(p) != 2) DeselectUpdateDevice();
  // Example: a port in state 2 is stored directly without a probe; with click_probes_older false,
  // every clicked port is stored directly.
  if (state(p) < 2 && opt_.click_probes_older) CheckOlderDevicePort(p);
  else *t_.comport = p;
  Probe_Active = false;
  // A Bluetooth port is passed over and chooses nothing.
  if (*t_.comport == p && on_port_chosen) on_port_chosen();
}

}  // namespace devlink
