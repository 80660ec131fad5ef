/*
 * Reads and writes the decoder address in CVs 1, 17, 18 and 29. Bit 5 of CV 29 chooses between the
 * short address in CV 1 and the long address in CVs 17 and 18.
 */
#include "common/cv/cv_address.h"

#include "common/cv/bit_helpers.h"
#include "common/project/cls_project.h"

namespace cvaddr {

namespace {
bool long_address_in_use(const cls_project& p) { return (p.CV(29) & 32) != 0; }
std::optional<Long> in_range(Long a) {
  if (a < 1 || a > Max_Address) return std::nullopt;
  return a;
}
}  // namespace

std::optional<Long> Shown_Address() {
  const cls_project& p = Akt_Project();
  if (!long_address_in_use(p)) return p.CV(1);
  Long h = p.CV(17);
  if (h >= 192) h -= 192;
  return in_range(h * 256 + p.CV(18));
}

std::optional<Long> Decoder_Address() {
  const cls_project& p = Akt_Project();
  if (long_address_in_use(p)) return in_range((p.CV(17) & 63) * 256 + p.CV(18));
  return in_range(p.CV(1));
}

void Write_Address(Long adr) {
  cls_project& p = Akt_Project();
  if (adr < 128) {
    p.set_CV(1, vb::ToByte(adr));
    p.set_CV(29, Clear_Bit(p.CV(29), 5));
  } else {
    // For example, 1000: the integer part of 1000/256 is 3, so CV 17 gets 195 and CV 18 gets 232.
    p.set_CV(17, vb::ToByte(static_cast<long long>(vb::Int(adr / 256.0)) + 192));
    p.set_CV(18, static_cast<Byte>(vb::Mod(adr, 256)));
    p.set_CV(29, Set_Bit(p.CV(29), 5));
  }
}

}  // namespace cvaddr
