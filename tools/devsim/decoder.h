#pragma once
// The decoder behind the simulated update device: CV memory 1 to 1024 with the indexed pages of
// CV 31/32, manufacturer ID, type id, protocol version, version, serial number and flash memory.
//
// Window CVs 257 to 512 are the plain CVs while CV 31 is 0 and CV 32 is 0 or 1 (the package load
// writes CV 31 and 32 as 0 before CVs 257 to 512, and the CV transfers use the pages 0/1); any
// other page selects that page's own storage.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace devsim {

struct Decoder {
  Decoder();

  std::array<std::uint8_t, 1024> cv{};  // plain CVs, CV n at n - 1
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::array<std::uint8_t, 256>> pages;
  int type_id = 1;            // reported at address 30000
  int protocol_version = 0;   // reported at address 30001
  bool sound = true;          // sound or non-sound line
  char line = 'Q';            // 'Q' for TQ, 'R' for TR
  int flash_type = 1;         // 1: 2 MiB, 2: 4 MiB, 3: 16 MiB, other: none
  std::vector<std::uint8_t> flash;  // allocated on first write; erased bytes read 0xFF

  // CV n of the decoder's view (1 to 1024), resolving window CVs 257..512 through CV 31/32.
  std::uint8_t read_cv(int n) const;
  void write_cv(int n, std::uint8_t v);
  // A project CV above 1024 (h x 65536 + l x 256 + (w - 256)) read or written through its page.
  std::uint8_t read_indexed(long n) const;
  void write_indexed(long n, std::uint8_t v);
  // Rail address: 30000 the type id, 30001 the protocol version, otherwise CV address + 1.
  std::uint8_t read_address(long address) const;

  std::size_t flash_size() const;
  std::uint8_t read_flash(std::size_t addr) const;
  void write_flash(std::size_t addr, std::uint8_t v);
  void erase_flash();

  void set_manufacturer(std::uint8_t id) { cv[7] = id; }
  void set_version(std::uint8_t version, std::uint8_t sub) {
    cv[6] = version;
    cv[64] = sub;
  }
  void set_serial(std::uint32_t serial);

 private:
  bool plain_window() const { return cv[30] == 0 && (cv[31] == 0 || cv[31] == 1); }
};

}  // namespace devsim
