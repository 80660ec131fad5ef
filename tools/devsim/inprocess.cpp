/*
 * Keeps simulated ports in list order and links each opened port to its device model through an
 * endpoint that queues the device's answers as timed chunks. open creates an endpoint only for a
 * present port that is not already open, and the endpoint attaches itself to the device. deliver
 * queues an answer due at now plus its delay, and a ticks single shot later moves due chunks into
 * the read buffer and calls on_data. Callbacks into the endpoint carry a weak pointer to alive_,
 * so timers and device callbacks that outlive it do nothing.
 */
#include "tools/devsim/inprocess.h"

#include <algorithm>

#include "common/platform/ticks.h"

namespace devsim {

// Held by shared pointer in both the bus and an open endpoint, so either can outlive the other
// without the port record going away.
struct InProcessBus::Port {
  std::string path;
  std::string description;
  std::shared_ptr<DeviceModel> device;
  PortOptions options;
  bool present = true;
  // Counts successful opens only; busy or failing opens are not counted.
  int opens = 0;
  // While set, a second open of the port fails as busy.
  InProcessEndpoint* endpoint = nullptr;
};

InProcessBus::InProcessBus() = default;

InProcessBus::~InProcessBus() {
  for (auto& p : ports_) {
    // Open endpoints are told their device is gone, which closes them and calls their on_lost.
    if (p->endpoint) p->endpoint->lose();
  }
}

void InProcessBus::add(const std::string& path, const std::string& description,
                       std::shared_ptr<DeviceModel> device, PortOptions options) {
  // Adding an existing path replaces its description, device and options and plugs it back in,
  // keeping its list position and open count.
  for (auto& p : ports_) {
    if (p->path == path) {
      p->description = description;
      p->device = std::move(device);
      p->options = options;
      p->present = true;
      return;
    }
  }
  auto p = std::make_shared<Port>();
  p->path = path;
  p->description = description;
  p->device = std::move(device);
  p->options = options;
  ports_.push_back(p);
}

void InProcessBus::remove(const std::string& path) {
  for (auto& p : ports_) {
    if (p->path != path) continue;
    // The port stays in ports_ so it can be added again; list and open skip it while present is
    // false.
    p->present = false;
    if (p->endpoint) p->endpoint->lose();
  }
}

PortOptions& InProcessBus::options(const std::string& path) {
  for (auto& p : ports_)
    if (p->path == path) return p->options;
  // An unknown path throws std::out_of_range rather than creating a port.
  throw std::out_of_range("no simulated port " + path);
}

void InProcessBus::set_description(const std::string& path, const std::string& description) {
  for (auto& p : ports_)
    if (p->path == path) p->description = description;
}

InProcessEndpoint* InProcessBus::endpoint(const std::string& path) {
  for (auto& p : ports_)
    if (p->path == path) return p->endpoint;
  return nullptr;
}

int InProcessBus::opens(const std::string& path) const {
  for (auto& p : ports_)
    if (p->path == path) return p->opens;
  return 0;
}

std::vector<serial::PortInfo> InProcessBus::list() {
  std::vector<serial::PortInfo> out;
  for (auto& p : ports_) {
    if (!p->present) continue;
    serial::PortInfo info;
    info.path = p->path;
    // With unreadable_name the description keeps its default value.
    if (!p->options.unreadable_name) info.description = p->description;
    out.push_back(info);
  }
  return out;
}

std::unique_ptr<serial::Endpoint> InProcessBus::open(const std::string& path, const serial::LineSettings& s,
                                                     serial::OpenError* error) {
  for (auto& p : ports_) {
    // A removed port is reported NotFound, like a path never added.
    if (p->path != path || !p->present) continue;
    if (p->endpoint) {
      if (error) *error = serial::OpenError{serial::OpenFailure::Busy, "Port already open"};
      return nullptr;
    }
    if (p->options.cannot_open) {
      if (error) *error = serial::OpenError{p->options.open_failure, "Port cannot be opened"};
      return nullptr;
    }
    ++p->opens;
    // The endpoint registers itself on the port in its constructor, so another open before this
    // one closes fails as busy.
    auto ep = std::make_unique<InProcessEndpoint>(p);
    ep->settings = s;
    return ep;
  }
  if (error) *error = serial::OpenError{serial::OpenFailure::NotFound, "no such port: " + path};
  return nullptr;
}

// ---- endpoint ----

InProcessEndpoint::InProcessEndpoint(std::shared_ptr<InProcessBus::Port> port)
    : port_(std::move(port)), alive_(std::make_shared<bool>(true)) {
  port_->endpoint = this;
  if (port_->device) {
    std::weak_ptr<bool> alive = alive_;
    port_->device->attach(
        [this, alive](Bytes bytes, int delay) {
          if (!alive.expired()) deliver(std::move(bytes), delay);
        },
        [this, alive] {
          // Vanishing marks the port absent and closes the endpoint at once, but on_lost comes
          // only from a zero-delay timer, so the host is not re-entered inside the write that made
          // the device answer.
          if (alive.expired()) return;
          port_->present = false;
          // The device leaves while the host is inside a call: report it from the event loop.
          ticks::single_shot(0, [this, alive] {
            if (!alive.expired()) lose();
          });
          open_ = false;
        });
  }
}

InProcessEndpoint::~InProcessEndpoint() {
  *alive_ = false;
  // alive_ is reset before close, so every weak pointer held by a timer or the device's callbacks
  // has expired by the time close detaches the device.
  alive_.reset();
  close();
}

void InProcessEndpoint::close() {
  // Only the endpoint registered on the port detaches it, so closing an old endpoint never unbinds
  // a newer one.
  if (port_ && port_->endpoint == this) {
    port_->endpoint = nullptr;
    if (port_->device) port_->device->detach();
  }
  open_ = false;
  // Queued and unread answers are dropped, so nothing arrives after close.
  pending_.clear();
  rx_.clear();
}

void InProcessEndpoint::lose() {
  // After a vanish cleared open_, the endpoint is still registered, so on_lost fires once; a
  // second lose finds neither and stays silent.
  bool was_open = open_ || (port_ && port_->endpoint == this);
  close();
  if (was_open && on_lost) on_lost();
}

bool InProcessEndpoint::write(const std::vector<std::uint8_t>& bytes) {
  if (!open_) return false;
  written.insert(written.end(), bytes.begin(), bytes.end());
  // The device may answer or vanish inside receive, so the result tells whether the port is still
  // open afterwards.
  if (port_->device) port_->device->receive(bytes);
  return open_;
}

void InProcessEndpoint::deliver(std::vector<std::uint8_t> bytes, int delay_ms) {
  if (!open_) return;
  std::int64_t due = ticks::now_ms() + delay_ms;
  // Each byte of a bytewise answer becomes its own chunk with the same due time.
  if (port_->options.bytewise) {
    for (auto b : bytes) pending_.push_back(Chunk{due, {b}});
  } else {
    pending_.push_back(Chunk{due, std::move(bytes)});
  }
  // One arrival is scheduled per delivered answer, even when it holds several chunks; arrival_step
  // reschedules itself for the rest.
  schedule_arrival(delay_ms);
}

void InProcessEndpoint::schedule_arrival(int delay_ms) {
  std::weak_ptr<bool> alive = alive_;
  ticks::single_shot(delay_ms, [this, alive] {
    if (!alive.expired()) arrival_step();
  });
}

void InProcessEndpoint::arrival_step() {
  if (!open_) return;
  std::weak_ptr<bool> alive = alive_;
  bool took = arrive();
  // on_data may read from, close or destroy the endpoint, hence the checks that follow.
  if (took && on_data) on_data();
  if (alive.expired() || !open_) return;
  // Each arrival is its own event, so a burst split into bytes reaches the host piece by piece.
  // Bytes the host has not read yet hold the next ones back; reading them lets the next arrive.
  if (took && !pending_.empty() && pending_.front().due <= ticks::now_ms()) schedule_arrival(0);
}

bool InProcessEndpoint::arrive() {
  std::int64_t now = ticks::now_ms();
  bool took = false;
  while (!pending_.empty() && pending_.front().due <= now) {
    // Bytewise, a chunk waits until the host has read the previous byte; otherwise all due chunks
    // join the buffer in one step.
    if (port_->options.bytewise && !rx_.empty()) break;
    auto& c = pending_.front();
    rx_.insert(rx_.end(), c.bytes.begin(), c.bytes.end());
    pending_.erase(pending_.begin());
    took = true;
    if (port_->options.bytewise) break;
  }
  return took;
}

std::size_t InProcessEndpoint::available() {
  if (!open_) return 0;
  // Polling pulls in chunks that are already due, so a host that polls without events still sees
  // them; bytewise, only when the buffer is empty.
  if (rx_.empty() || !port_->options.bytewise) arrive();
  return rx_.size();
}

std::vector<std::uint8_t> InProcessEndpoint::read(std::size_t max) {
  available();
  // max 0 reads everything buffered; e.g. with 5 bytes buffered, max 3 returns 3 and leaves 2.
  std::size_t n = max == 0 ? rx_.size() : std::min(max, rx_.size());
  std::vector<std::uint8_t> out(rx_.begin(), rx_.begin() + static_cast<long>(n));
  rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(n));
  return out;
}

void InProcessEndpoint::clear_input() {
  // Bytes that have arrived are discarded; answers still on their way arrive later.
  std::int64_t now = ticks::now_ms();
  rx_.clear();
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Chunk& c) { return c.due <= now; }),
                 pending_.end());
}

bool InProcessEndpoint::set_rts(bool on) {
  if (!open_) return false;
  // Modem lines reach the device only while the endpoint is open; the device decides what they
  // mean.
  if (port_->device) port_->device->set_rts(on);
  return true;
}

bool InProcessEndpoint::set_dtr(bool on) {
  if (!open_) return false;
  if (port_->device) port_->device->set_dtr(on);
  return true;
}

void InProcessEndpoint::raise(int code) {
  // Events are dropped on a closed endpoint or when no handler is set.
  if (open_ && on_event) on_event(code);
}

}  // namespace devsim
