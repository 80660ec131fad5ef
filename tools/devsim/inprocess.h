#pragma once
// Simulated ports inside the test process: a port source whose ports carry device models. Answers
// are delivered on the platform clock (ticks), so under the virtual clock a late answer or a long
// time-out costs no real time. A port can deliver a burst as one piece or byte by byte, raise any
// communication event, have a name that cannot be read, and be unplugged (its open endpoint then
// reports the device as gone).

#include <memory>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "tools/devsim/device_model.h"

namespace devsim {

struct PortOptions {
  bool bytewise = false;        // deliver every answer byte as its own arrival
  bool unreadable_name = false;  // the descriptive name cannot be read
  bool cannot_open = false;      // opening the port fails
  serial::OpenFailure open_failure = serial::OpenFailure::Other;  // and why
};

class InProcessEndpoint;

class InProcessBus : public serial::PortSource {
 public:
  InProcessBus();
  ~InProcessBus() override;

  // Adds a port (in list order) carrying a device (nullptr: a port with nothing attached).
  void add(const std::string& path, const std::string& description,
           std::shared_ptr<DeviceModel> device = nullptr, PortOptions options = {});
  // Unplugs a port: it leaves the list and an open endpoint loses its device.
  void remove(const std::string& path);
  PortOptions& options(const std::string& path);
  void set_description(const std::string& path, const std::string& description);
  // The open endpoint of a port, or nullptr.
  InProcessEndpoint* endpoint(const std::string& path);
  // How often a port was opened.
  int opens(const std::string& path) const;

  std::vector<serial::PortInfo> list() override;
  std::unique_ptr<serial::Endpoint> open(const std::string& path, const serial::LineSettings& s,
                                         serial::OpenError* error) override;

  struct Port;

 private:
  std::vector<std::shared_ptr<Port>> ports_;
};

class InProcessEndpoint : public serial::Endpoint {
 public:
  InProcessEndpoint(std::shared_ptr<InProcessBus::Port> port);
  ~InProcessEndpoint() override;

  bool write(const std::vector<std::uint8_t>& bytes) override;
  bool drain() override { return open_; }
  std::size_t available() override;
  std::vector<std::uint8_t> read(std::size_t max) override;
  void clear_input() override;
  bool set_rts(bool on) override;
  bool set_dtr(bool on) override;
  bool set_flow_control(bool) override { return open_; }
  bool apply(const serial::LineSettings& s) override {
    settings = s;
    return open_;
  }
  bool is_open() const override { return open_; }
  void close() override;

  // Raises a communication event (1001..1011) as the port would.
  void raise(int code);
  // The device went away: the port closes and reports it.
  void lose();

  serial::LineSettings settings;
  // Everything the host wrote through this endpoint.
  std::vector<std::uint8_t> written;

 private:
  struct Chunk {
    std::int64_t due;
    std::vector<std::uint8_t> bytes;
  };
  void deliver(std::vector<std::uint8_t> bytes, int delay_ms);
  // Makes the next due chunk readable; true when one was taken.
  bool arrive();
  void schedule_arrival(int delay_ms);
  void arrival_step();

  std::shared_ptr<InProcessBus::Port> port_;
  bool open_ = true;
  std::vector<Chunk> pending_;
  std::vector<std::uint8_t> rx_;
  std::shared_ptr<bool> alive_;
};

}  // namespace devsim
