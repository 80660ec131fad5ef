/*
 * Sets up and tears down the update tests. SetUp loads the built-in English texts, makes a virtual
 * clock and an in-process bus that serial code takes its ports from, and selects the fixed port;
 * TearDown releases these in reverse order. add_device puts a loader device on that port,
 * choose_file writes and selects a software file, and written returns the bytes the device
 * received.
 */
#include "tests/flashdesk/update_fixture.h"

#include "flashdesk/mod_config.h"

namespace fdtest {

void UpdateTest::SetUp() {
  FlashdeskTest::SetUp();
  c().Sprache = 1;  // no texts file: the built-in English texts, and our own messages in English too
  flashdesk::Load_Texts();
  clock_ = std::make_unique<ticks::VirtualClock>();
  bus = std::make_shared<devsim::InProcessBus>();
  serial::set_port_source(bus);
  c().Selected_Port = port;
}

void UpdateTest::TearDown() {
  serial::set_port_source(nullptr);
  bus.reset();
  clock_.reset();
  FlashdeskTest::TearDown();
}

std::shared_ptr<devsim::LoaderDevice> UpdateTest::add_device(devsim::DeviceKind kind, int id, int block_size) {
  dev = std::make_shared<devsim::LoaderDevice>(kind, id, block_size);
  bus->add(port, devsim::UpdateDevice::default_description(kind), dev);
  // Lodra_Aktiv is set for every device kind but Updra.
  c().Lodra_Aktiv = kind != devsim::DeviceKind::Updra;
  return dev;
}

std::string UpdateTest::choose_file(const std::vector<devsim::SoftwareEntry>& entries, bool fixed) {
  const std::string path = c().DECSOFT_Path + "DS_test.kfw";
  testenv::write_file(path, devsim::software_file(entries, fixed));
  c().Software_File = path;
  c().Decoder_IDs.clear();
  // Decoder_IDs are refilled from the entries' ids as decimal strings.
  for (const auto& e : entries) c().Decoder_IDs.push_back(std::to_string(e.id));
  return path;
}

// With no device added, the result is an empty vector.
std::vector<std::uint8_t> UpdateTest::written() const { return dev ? dev->received() : std::vector<std::uint8_t>{}; }

}  // namespace fdtest
