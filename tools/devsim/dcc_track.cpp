/*
 * Decodes each DCC packet that reaches the simulated track, updates the matching locomotive or
 * accessory decoder and returns the RailCom "sendbidi" lines the packet draws. apply dispatches on
 * the first byte to loco_packet, accessory_packet or rerail; CV accesses go through cv_access onto
 * the Decoder's CVs. Answers are built as 6-bit symbols and encoded by railcom_line.
 */
#include "tools/devsim/dcc_track.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/devsim/decoder_facts.h"

namespace devsim {

namespace {

// RCN-217 4-of-8 code: the code word of value v is kCode[v].
constexpr std::uint8_t kCode[64] = {
    0xAC, 0xAA, 0xA9, 0xA5, 0xA3, 0xA6, 0x9C, 0x9A,  //
    0x99, 0x95, 0x93, 0x96, 0x8E, 0x8D, 0x8B, 0xB1,  //
    0xB2, 0xB4, 0xB8, 0x74, 0x72, 0x6C, 0x6A, 0x69,  //
    0x65, 0x63, 0x66, 0x5C, 0x5A, 0x59, 0x55, 0x53,  //
    0x56, 0x4E, 0x4D, 0x4B, 0x47, 0x71, 0xE8, 0xE4,  //
    0xE2, 0xD1, 0xC9, 0xC5, 0xD8, 0xD4, 0xD2, 0xCA,  //
    0xC6, 0xCC, 0x78, 0x17, 0x1B, 0x1D, 0x1E, 0x2E,  //
    0x36, 0x3A, 0x27, 0x2B, 0x2D, 0x35, 0x39, 0x33};

// A 12-bit datagram: the 4-bit ID and 8 data bits as two symbols.
void datagram12(std::vector<int>& s, int id, int value) {
  // The 4-bit ID and the top 2 data bits form the first 6-bit symbol, and the low 6 bits form the
  // second: ID 0 with value 181 gives symbols 2 and 53.
  s.push_back((id << 2) | ((value >> 6) & 3));
  s.push_back(value & 63);
}

// A dynamic variable: value as a 12-bit ID 7 datagram, then its subindex.
void dyn_datagram(std::vector<int>& s, int subindex, int value) {
  datagram12(s, 7, value);
  s.push_back(subindex & 63);
}

// CV access on the main, the instruction at p[i]: 1110 CCVV, CV low byte, data. A write (CC 11)
// or a bit write (CC 10, data 111KDBBB with K 1) changes the CV; a read (CC 01) returns its value.
std::optional<int> cv_access(Decoder& d, const std::vector<std::uint8_t>& p, std::size_t i) {
  if (p.size() < i + 3) return std::nullopt;
  // A 10-bit, 0-based CV number: 0xED 0x02 addresses CV 259.
  const int cv = (((p[i] & 3) << 8) | p[i + 1]) + 1;
  const int data = p[i + 2];
  switch (p[i] & 0xFC) {
    case 0xEC:
      d.write_cv(cv, static_cast<std::uint8_t>(data));
      return std::nullopt;
    case 0xE8:
      // Only the form with bits 7 to 4 all set writes; any other data byte changes nothing. Data
      // 0xFB sets bit 3 of the CV.
      if ((data & 0xF0) == 0xF0) {
        const int bit = data & 7;
        const int v = (d.read_cv(cv) & ~(1 << bit)) | (((data >> 3) & 1) << bit);
        d.write_cv(cv, static_cast<std::uint8_t>(v));
      }
      return std::nullopt;
    case 0xE4:
      return d.read_cv(cv);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::uint8_t railcom_code(int value) { return kCode[value & 63]; }

// Speed 30 gives 60, speed 100 gives 130 and speed 300 gives 211; a negative speed gives 0, and
// the result never exceeds 255.
int railcom_speed_code(int speed) {
  if (speed < 32) return std::max(speed, 0) * 2;
  if (speed < 96) return speed + 32;
  if (speed < 224) return 128 + (speed - 96) / 2;
  return std::min(192 + (speed - 224) / 4, 255);
}

std::string DccTrack::loco_state_answer(DccLoco& l, char kind) {
  std::vector<int> s;
  switch (l.rc_turn) {
    case 0:
      datagram12(s, 3, railcom_speed_code(l.speed));
      dyn_datagram(s, l.speed < 256 ? 0 : 1, l.speed & 255);
      break;
    case 1:
      dyn_datagram(s, 7, l.rc_stat);
      dyn_datagram(s, 21, l.rc_alarm);
      break;
    case 2:
      // Temperature is sent offset by +50 and voltage by -50, each clamped to a byte: voltage 160
      // is sent as 110.
      dyn_datagram(s, 26, std::clamp(l.rc_temp + 50, 0, 255));
      dyn_datagram(s, 27, (l.rc_direction_bits & 0xFE) | (l.forward ? 1 : 0));
      break;
    default:
      dyn_datagram(s, 46, std::clamp(l.rc_voltage - 50, 0, 255));
      break;
  }
  l.rc_turn = (l.rc_turn + 1) % 4;
  return railcom_line(kind, l.address, s);
}

std::string railcom_line(char kind, int address, const std::vector<int>& symbols) {
  char head[32];
  // The address is cut to 16 bits, and both channel-1 tokens are always "00".
  std::snprintf(head, sizeof head, "sendbidi %c%04X 00 00", kind, static_cast<unsigned>(address) & 0xFFFF);
  std::string line = head;
  // Exactly six tokens: missing symbols become "00", and symbols past the sixth are dropped.
  for (std::size_t i = 0; i < 6; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, " %02X", i < symbols.size() ? railcom_code(symbols[i]) : 0);
    line += b;
  }
  return line;
}

int DccAccessory::decoder_address() const {
  // Example: CV 1 = 5 and CV 9 = 2 give 133; make_weva splits an address the same way, so it reads
  // back unchanged.
  return weva ? (decoder.read_cv(1) & 63) + 64 * (decoder.read_cv(9) & 31) : address;
}

DccAccessory make_weva(int address) {
  DccAccessory a;
  a.weva = true;
  for (const auto& r : kWevaFactoryCvs)
    for (int cv = r.first; cv <= r.last; ++cv) a.decoder.write_cv(cv, static_cast<std::uint8_t>(r.value));
  a.decoder.write_cv(1, static_cast<std::uint8_t>(address & 63));
  a.decoder.write_cv(9, static_cast<std::uint8_t>((address >> 6) & 31));
  a.address = address;
  return a;
}

DccLoco* DccTrack::loco(int address) {
  for (auto& l : locos)
    if (l.address == address) return &l;
  return nullptr;
}

DccAccessory* DccTrack::accessory(int address) {
  // Matched by decoder_address, so an accessory with the weva flag is found at whatever address
  // its CVs hold now.
  for (auto& a : accessories)
    if (a.decoder_address() == address) return &a;
  return nullptr;
}

std::vector<std::string> DccTrack::apply(const std::vector<std::uint8_t>& p) {
  std::vector<std::string> out;
  // Packets shorter than two bytes change nothing and draw no answer.
  if (p.size() < 2) return out;
  const int b0 = p[0];
  // Broadcasts are tested before the short-address range; first bytes 232 to 255 are ignored,
  // except 253 followed by 15.
  if (b0 == 0) {
    // 0x40 stops every locomotive and clears estop; 0x41 stops every locomotive and sets estop.
    if (p[1] == 0x40 || p[1] == 0x41) {
      for (auto& l : locos) {
        l.speed = 0;
        l.estop = p[1] == 0x41;
      }
    } else if (p.size() >= 3 && p[1] == 0xDD && p[2] == 2) {
      rerail(out);
    } else if ((p[1] & 0xF0) == 0xE0) {
      // CV writes to the locomotive broadcast: every locomotive decoder and every Weva take them.
      for (auto& l : locos) cv_access(l.decoder, p, 1);
      for (auto& a : accessories)
        if (a.weva) cv_access(a.decoder, p, 1);
    }
  } else if (b0 == 253 && p[1] == 15) {
    rerail(out);
  } else if (b0 <= 127) {
    if (DccLoco* l = loco(b0)) loco_packet(*l, 's', p, 1, out);
  } else if (b0 >= 192 && b0 <= 231) {
    if (DccLoco* l = loco((b0 - 192) * 256 + p[1])) loco_packet(*l, 'l', p, 2, out);
  } else if (b0 <= 191) {
    accessory_packet(p, out);
  }
  return out;
}

void DccTrack::loco_packet(DccLoco& l, char kind, const std::vector<std::uint8_t>& p, std::size_t i,
                           std::vector<std::string>& out) {
  if (p.size() <= i) return;
  const int ins = p[i];
  const int next = p.size() > i + 1 ? p[i + 1] : -1;
  // Bit 7 is the direction; value 0 stops, 1 is an emergency stop, and 2 to 127 become steps 1 to
  // 126, so 0x85 is step 4 forward.
  if (ins == 0x3F && next >= 0) {
    l.forward = (next & 0x80) != 0;
    const int s = next & 0x7F;
    l.estop = s == 1;
    l.speed = s >= 2 ? s - 1 : 0;
  } else if (ins == 0x3E && next >= 0) {
    l.man = (next & 0x80) != 0;
    l.ow6 = (next & 0x40) != 0;
    l.ow5 = (next & 0x20) != 0;
  } else if ((ins & 0xE0) == 0x80) {
    l.f[0] = (ins & 0x10) != 0;
    for (int k = 0; k < 4; ++k) l.f[static_cast<std::size_t>(1 + k)] = (ins >> k) & 1;
  } else if ((ins & 0xF0) == 0xB0 || (ins & 0xF0) == 0xA0) {
    const int first = (ins & 0xF0) == 0xB0 ? 5 : 9;
    for (int k = 0; k < 4; ++k) l.f[static_cast<std::size_t>(first + k)] = (ins >> k) & 1;
  } else if ((ins == 0xDE || ins == 0xDF) && next >= 0) {
    const int first = ins == 0xDE ? 13 : 21;
    for (int k = 0; k < 8; ++k) l.f[static_cast<std::size_t>(first + k)] = (next >> k) & 1;
  } else if (ins == 0xF4 && p.size() >= i + 3) {
    // Short-form access to the long address pair CV 17/18: the decoder answers to it from now on.
    l.decoder.write_cv(17, p[i + 1]);
    l.decoder.write_cv(18, p[i + 2]);
    l.decoder.write_cv(29, static_cast<std::uint8_t>(l.decoder.read_cv(29) | 0x20));
    // 0xC4 0xD2 gives 1234; after this the locomotive is found only under the new address.
    l.address = ((p[i + 1] & 63) << 8) | p[i + 2];
  } else if ((ins & 0xFE) == 0x12 && next >= 0) {
    // Consist address; bit 7 of CV 19 marks the reversed direction in the consist.
    l.decoder.write_cv(19, static_cast<std::uint8_t>((next & 0x7F) | ((ins & 1) << 7)));
  } else if (ins == 0x00 || ins == 0x01) {
    // Decoder reset: back to the power-up state; a hard reset also forgets the consist, the page
    // and the long address.
    l.speed = 0;
    l.estop = false;
    l.f = {};
    if (ins == 0x01) {
      l.decoder.write_cv(19, 0);
      l.decoder.write_cv(29, static_cast<std::uint8_t>(l.decoder.read_cv(29) & ~0x20));
      l.decoder.write_cv(31, 0);
      l.decoder.write_cv(32, 0);
    }
  }
  // Only a CV read answers, with an ID 0 datagram; every other instruction, including one not
  // recognised above, draws the next state answer.
  if ((ins & 0xF0) == 0xE0) {
    if (auto v = cv_access(l.decoder, p, i)) {
      std::vector<int> s;
      datagram12(s, 0, *v);
      out.push_back(railcom_line(kind, l.address, s));
    }
  } else {
    out.push_back(loco_state_answer(l, kind));
  }
}

void DccTrack::accessory_packet(const std::vector<std::uint8_t>& p, std::vector<std::string>& out) {
  const int b1 = p[1];
  // A second byte with bit 7 clear, or a longer packet whose second byte has a nonzero low nibble,
  // is only recorded.
  if ((b1 & 0x80) == 0 || (p.size() > 2 && (b1 & 0x0F) != 0)) {
    recorded.push_back(p);
    return;
  }
  // Byte 0 gives the low 6 bits and the inverted bits 4 to 6 of byte 1 give the high 3: 0x81 0xE8
  // gives 1 + 64 = 65.
  const int address = (p[0] & 63) | (((~b1 >> 4) & 7) << 6);
  if (address == 511 && p.size() > 2) {
    // The accessory broadcast: every decoder takes the write, none answers.
    for (auto& a : accessories)
      if ((b1 & 0x0F) == 0 && (p[2] & 0xF0) == 0xE0) cv_access(a.decoder, p, 2);
    return;
  }
  DccAccessory* a = accessory(address);
  if (!a) return;
  if (p.size() == 2) {
    // Bits 1 and 2 pick the pair, bit 0 the output and bit 3 on or off: 0x8B switches output 3 on.
    a->outputs[static_cast<std::size_t>(((b1 >> 1) & 3) * 2 + (b1 & 1))] = (b1 & 8) != 0;
  } else if ((b1 & 0x0F) == 0 && (p[2] & 0xF0) == 0xE0) {
    // The CV access runs before the RailCom test, so an accessory with the weva flag takes writes
    // even while CV 29 bit 3 is clear; the answer is addressed to decoder address × 4.
    if (auto v = cv_access(a->decoder, p, 2); v && (!a->weva || (a->decoder.read_cv(29) & 8))) {
      std::vector<int> s;
      datagram12(s, 0, *v);
      out.push_back(railcom_line('a', address * 4, s));
    }
  }
}

void DccTrack::rerail(std::vector<std::string>& out) {
  for (const auto& l : locos) {
    if (l.rerail_seconds < 0) continue;
    std::vector<int> s;
    // ID 1 carries the top 6 address bits, then the address low byte and the seconds follow as ID
    // 0 datagrams: six symbols, one full line.
    s.push_back(1 << 2);
    s.push_back((l.address >> 8) & 63);
    datagram12(s, 0, l.address & 255);
    datagram12(s, 0, l.rerail_seconds & 255);
    out.push_back(railcom_line('b', 0, s));
  }
}

}  // namespace devsim
