#pragma once
// A simulated device on a pseudo-terminal for end-to-end tests through the real serial control.
// Header-only: only the test executables that link the simulator include it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tools/devsim/pty_server.h"

namespace testenv {

// Starts the device behind a pty link in dir; a start that fails fails the test and gives null.
// With publish set, the programs see this port (EXTRA_SERIAL_PORTS names it alone).
inline std::unique_ptr<devsim::PtyServer> start_pty(std::shared_ptr<devsim::DeviceModel> device,
                                                    const std::string& dir,
                                                    devsim::PtyServer::Options o = {},
                                                    bool publish = true) {
  o.dir = dir;
  auto server = std::make_unique<devsim::PtyServer>(std::move(device), o);
  std::string error;
  if (!server->start(&error)) {
    ADD_FAILURE() << "simulator did not start: " << error;
    return nullptr;
  }
  if (publish) setenv("EXTRA_SERIAL_PORTS", server->extra_ports_entry().c_str(), 1);
  return server;
}

inline devsim::PtyServer::Options pty_options(const std::string& name, const std::string& description,
                                              bool paced = false) {
  devsim::PtyServer::Options o;
  o.name = name;
  o.description = description;
  o.paced = paced;
  return o;
}

}  // namespace testenv
