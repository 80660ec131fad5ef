/*
 * Holds one decoder's CV memory: a flat array for CVs 1 to 1024, pages keyed by the pair CV 31/CV
 * 32, and a flash image that grows on the first write. read_cv and write_cv reach the pages
 * through CVs 257 to 512 when plain_window() is false. read_indexed and write_indexed reach the
 * same page map by a long index.
 */
#include "tools/devsim/decoder.h"

#include "common/platform/maker.h"

namespace devsim {

Decoder::Decoder() {
  cv[7] = static_cast<std::uint8_t>(NMRA_Manufacturer_ID);  // CV 8
  cv[6] = 4;    // CV 7: version
  cv[64] = 10;  // CV 65: subversion
  set_serial(0x01020304);
}

// Big-endian into CVs 250 to 253: 0x12345678 puts 0x12 in CV 250 and 0x78 in CV 253.
void Decoder::set_serial(std::uint32_t serial) {
  for (int i = 0; i < 4; ++i) cv[249 + i] = static_cast<std::uint8_t>(serial >> (24 - 8 * i));
}

std::uint8_t Decoder::read_cv(int n) const {
  if (n < 1 || n > 1024) return 0;
  if (n >= 257 && n <= 512 && !plain_window()) {
    // A missing page reads 0; a write creates the page.
    auto it = pages.find({cv[30], cv[31]});
    return it == pages.end() ? 0 : it->second[static_cast<std::size_t>(n - 257)];
  }
  return cv[static_cast<std::size_t>(n - 1)];
}

void Decoder::write_cv(int n, std::uint8_t v) {
  if (n < 1 || n > 1024) return;
  if (n >= 257 && n <= 512 && !plain_window()) {
    auto& page = pages[{cv[30], cv[31]}];
    page[static_cast<std::size_t>(n - 257)] = v;
    return;
  }
  cv[static_cast<std::size_t>(n - 1)] = v;
}

std::uint8_t Decoder::read_indexed(long n) const {
  std::uint8_t h = static_cast<std::uint8_t>((n - 1) / 65536);
  std::uint8_t l = static_cast<std::uint8_t>(((n - 1) / 256) % 256);
  // The first two pages both land in the array's CVs 257 to 512: n = 300 gives page 0/1 at offset
  // 43, which is CV 300.
  if (h == 0 && (l == 0 || l == 1)) return cv[static_cast<std::size_t>((n - 1) % 256 + 256)];
  auto it = pages.find({h, l});
  return it == pages.end() ? 0 : it->second[static_cast<std::size_t>((n - 1) % 256)];
}

void Decoder::write_indexed(long n, std::uint8_t v) {
  std::uint8_t h = static_cast<std::uint8_t>((n - 1) / 65536);
  std::uint8_t l = static_cast<std::uint8_t>(((n - 1) / 256) % 256);
  if (h == 0 && (l == 0 || l == 1)) {
    cv[static_cast<std::size_t>((n - 1) % 256 + 256)] = v;
    return;
  }
  pages[{h, l}][static_cast<std::size_t>((n - 1) % 256)] = v;
}

std::uint8_t Decoder::read_address(long address) const {
  // Other addresses are 0-based, so address 7 reads CV 8.
  if (address == 30000) return static_cast<std::uint8_t>(type_id);
  if (address == 30001) return static_cast<std::uint8_t>(protocol_version);
  return read_cv(static_cast<int>(address + 1));
}

std::size_t Decoder::flash_size() const {
  switch (flash_type) {
    case 1: return 2u << 20;
    case 2: return 4u << 20;
    case 3: return 16u << 20;
    default: return 0;
  }
}

std::uint8_t Decoder::read_flash(std::size_t addr) const {
  if (addr >= flash.size()) return 0xFF;
  return flash[addr];
}

void Decoder::write_flash(std::size_t addr, std::uint8_t v) {
  if (addr >= flash_size()) return;
  // Grows to the full size filled with 0xFF; with size 0, every write is dropped.
  if (flash.size() != flash_size()) flash.resize(flash_size(), 0xFF);
  flash[addr] = v;
}

void Decoder::erase_flash() { flash.clear(); }

}  // namespace devsim
