#pragma once
// Ground of the accessory window tests: the command-station test ground with a Weva at decoder
// address 3 on the simulated track, and the packets the windows put into the station's FIFO.

#include <QApplication>
#include <QTest>
#include <vector>

#include "common/dcc/dcc_station.h"
#include "cvdesk/accessory/windows/accessory_windows.h"
#include "common/platform/twips.h"
#include "common/ui/windows/CrystalButton.h"
#include "tests/cvdesk/dcc/zentrale_fixture.h"

class AccessoryTest : public ZentraleTest {
 protected:
  using Packets = std::vector<std::vector<std::uint8_t>>;
  void SetUp() override {
    ZentraleTest::SetUp();
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    dev->track.accessories.push_back(devsim::make_weva(3));
  }
  // Takes every packet out of the FIFO.
  Packets fifo() {
    Packets out;
    while (auto p = st().DCC_Aussendung.Get_DCC_from_FIFO()) out.push_back(p->Bytes());
    return out;
  }
  static Packets times(std::size_t n, const std::vector<std::uint8_t>& p) { return Packets(n, p); }
  devsim::DccAccessory& weva() { return dev->track.accessories.back(); }
};
