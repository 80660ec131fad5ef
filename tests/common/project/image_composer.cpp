/*
 * Builds sound-image and package bytes for tests from fixed offsets. Buf keeps a zero-filled byte
 * vector that grows on any write past its end. It writes big- and little-endian fields at absolute
 * offsets and has an append cursor, pos, that add() and align() advance. compose() reserves a
 * 2560-byte header, then appends the name, CVs, optional CV-set block, set and loco-set records,
 * event table, scripts, 256-aligned sample records, and the MFX and GUI blocks, writing each start
 * address into its header field as it goes. Event entries are filled only after all sample
 * addresses are known. compose_package() wraps an image in a 128-byte big-endian header and
 * appends the CV list and optional sections.
 */
#include "tests/common/project/image_composer.h"

#include <stdexcept>

namespace composer {

namespace {

// need() pads with zeros, so writing directory fields below pos and appending past it can be mixed
// in any order.
struct Buf {
  Bytes b;
  std::size_t pos = 0;
  void need(std::size_t n) {
    if (b.size() < n) b.resize(n, 0);
  }
  void u8(std::size_t at, std::uint8_t v) {
    need(at + 1);
    b[at] = v;
  }
  void be16(std::size_t at, std::uint32_t v) {
    // Any directory field written with be16 limits its address to 0xFFFF. A record placed at 64
    // KiB or beyond throws logic_error rather than being stored cut short.
    if (v > 0xFFFF) throw std::logic_error("composer: 16-bit field overflow");
    u8(at, static_cast<std::uint8_t>(v >> 8));
    u8(at + 1, static_cast<std::uint8_t>(v));
  }
  // Unlike be16, there is no range check here; bits above 24 are dropped.
  void be24(std::size_t at, std::uint32_t v) {
    u8(at, static_cast<std::uint8_t>(v >> 16));
    u8(at + 1, static_cast<std::uint8_t>(v >> 8));
    u8(at + 2, static_cast<std::uint8_t>(v));
  }
  // Both halves fit in 16 bits, so be32 never trips the be16 overflow check.
  void be32(std::size_t at, std::uint32_t v) {
    be16(at, v >> 16);
    be16(at + 2, v & 0xFFFF);
  }
  void le24(std::size_t at, std::uint32_t v) {
    u8(at, static_cast<std::uint8_t>(v));
    u8(at + 1, static_cast<std::uint8_t>(v >> 8));
    u8(at + 2, static_cast<std::uint8_t>(v >> 16));
  }
  void add(std::uint8_t v) { u8(pos++, v); }
  void add(const Bytes& v) {
    need(pos + v.size());
    std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(pos));
    pos += v.size();
  }
  void add_le24(std::uint32_t v) {
    le24(pos, v);
    pos += 3;
  }
  // Rounds pos up to a multiple of n and creates the padding bytes, e.g. pos 2600 with n 256
  // becomes 2816.
  void align(std::size_t n) {
    pos = (pos + n - 1) / n * n;
    need(pos);
  }
};

}  // namespace

// One length byte, then the raw characters: "ab" gives {2, 'a', 'b'}.
Bytes counted(const std::string& s) {
  Bytes out(s.size() + 1);
  out[0] = static_cast<std::uint8_t>(s.size());
  for (std::size_t k = 0; k < s.size(); ++k) out[k + 1] = static_cast<std::uint8_t>(s[k]);
  return out;
}

Bytes steam_record(std::uint8_t chuffs, const std::vector<std::uint8_t>& thresholds,
                   const std::vector<std::uint8_t>& samples, std::uint8_t last) {
  const std::size_t n = thresholds.size();
  // Size is 4n + 6: the chuff byte, n thresholds, the 255 marker, 3(n + 1) samples, and last. For
  // n = 2 that is 14 bytes, with last at 13.
  Bytes r(4 * n + 6, 0);
  r[0] = chuffs;
  for (std::size_t k = 0; k < n; ++k) r[1 + k] = thresholds[k];
  r[n + 1] = 255;
  // Samples beyond 3(n + 1) are dropped, and missing ones stay 0.
  for (std::size_t k = 0; k < samples.size() && k < 3 * (n + 1); ++k) r[n + 2 + k] = samples[k];
  r[4 * n + 5] = last;
  return r;
}

Bytes diesel_record(std::uint8_t steps, std::uint8_t gear, std::uint8_t flags,
                    const std::vector<std::uint8_t>& samples,
                    const std::vector<std::uint8_t>& factors,
                    const std::vector<std::uint8_t>& thresholds) {
  // Steps of 11 and above select the 110-byte long form. The threshold base below uses the same
  // cut (steps > 10).
  Bytes r(steps >= 11 ? 110 : 60, 0);
  r[0] = steps;
  r[1] = gear;
  r[2] = flags;
  for (std::size_t k = 0; k < samples.size(); ++k) r.at(5 + k) = samples[k];
  // Factors sit on even offsets from 38 and short-form thresholds on odd offsets from 39, so the
  // two interleave. at() throws if a list runs past the record.
  for (std::size_t k = 0; k < factors.size(); ++k) r.at(38 + 2 * k) = factors[k];
  const std::size_t t0 = steps > 10 ? 69 : 39;
  for (std::size_t k = 0; k < thresholds.size(); ++k) r.at(t0 + 2 * k) = thresholds[k];
  return r;
}

Bytes switchgear_record(const std::array<std::uint8_t, 5>& head, std::uint8_t sample32,
                        const std::array<std::uint8_t, 32>& samples) {
  Bytes r(38, 0);
  std::copy(head.begin(), head.end(), r.begin());
  r[5] = sample32;
  std::copy(samples.begin(), samples.end(), r.begin() + 6);
  return r;
}

Bytes lokset_record(std::uint8_t kind, std::uint8_t cv724,
                    const std::function<std::uint8_t(int)>& value, std::uint8_t soundabl063) {
  // Layout: 15 cv724, 16 kind, 17-34 CVs 269-286, 35-62 CVs 315-342, 63-154 CVs 513-604, 155-184
  // CVs 738-767, 185 soundabl063. Byte 186 stays 0.
  Bytes r(187, 0);
  r[15] = cv724;
  r[16] = kind;
  for (int j = 0; j < 18; ++j) r[17 + j] = value(269 + j);
  for (int j = 0; j < 28; ++j) r[35 + j] = value(315 + j);
  for (int j = 0; j < 92; ++j) r[63 + j] = value(513 + j);
  for (int j = 0; j < 30; ++j) r[155 + j] = value(738 + j);
  r[185] = soundabl063;
  return r;
}

Bytes compose(const Image& img) {
  Placed p;
  return compose(img, p);
}

Bytes compose(const Image& img, Placed& where) {
  Buf o;
  // Offsets 0..2559 are the reserved header whose fields are filled as parts are placed. Appended
  // content starts at 2560.
  o.need(2560);
  o.pos = 2560;
  o.u8(2176, img.ersteller);
  for (int i = 0; i < 3; ++i) o.u8(2177 + i, img.coll_id[i]);
  o.u8(2205, img.minversion);

  // The name is the first thing appended, so this field always holds 2560.
  o.be16(2180, static_cast<std::uint32_t>(o.pos));
  o.add(counted(img.name));
  where.cv_block = static_cast<std::uint32_t>(o.pos);
  // With name "abc" the CV block starts at 2564, and its 1024 bytes end at 3588.
  o.be16(2183, where.cv_block);
  o.add(Bytes(img.cvs.begin(), img.cvs.end()));

  if (img.cvset_block) {
    // Aligning before and after keeps the block on a 4096 boundary and starts what follows on the
    // next one. From 3588, pos moves to 4096, and a 100-byte block then moves it to 8192.
    o.align(4096);
    o.be32(2448, static_cast<std::uint32_t>(o.pos));
    o.be32(2452, static_cast<std::uint32_t>(img.cvset_block->size()));
    o.add(*img.cvset_block);
    o.align(4096);
  }
  for (const auto& [i, rec] : img.steam) {
    where.steam.push_back(static_cast<std::uint32_t>(o.pos));
    // Directory entries are 2 bytes per index: steam at 2048 + 2i, diesel from 2112, loco sets
    // from 2208 by slot, and switch gear from 2336.
    o.be16(2048 + 2 * i, static_cast<std::uint32_t>(o.pos));
    o.add(rec);
  }
  for (const auto& [i, rec] : img.diesel) {
    where.diesel.push_back(static_cast<std::uint32_t>(o.pos));
    o.be16(2112 + 2 * i, static_cast<std::uint32_t>(o.pos));
    o.add(rec);
  }
  for (const auto& [slot, rec] : img.loksets) {
    where.loksets.push_back(static_cast<std::uint32_t>(o.pos));
    // Loco-set entries store pos - lokset_shift, while Placed keeps the true address.
    o.be16(2208 + 2 * slot, static_cast<std::uint32_t>(o.pos - img.lokset_shift));
    o.add(rec);
  }
  for (const auto& [i, rec] : img.switchgear) {
    where.switchgear.push_back(static_cast<std::uint32_t>(o.pos));
    o.be16(2336 + 2 * i, static_cast<std::uint32_t>(o.pos));
    o.add(rec);
  }
  where.event_table = static_cast<std::uint32_t>(o.pos);
  o.be16(2198, where.event_table);
  o.u8(2200, img.events_per_sample);
  o.u8(2201, img.event_bytes);
  // Reserves room for 259 samples. With the default 2 events of 8 bytes this is 4144 bytes. The
  // entries are written once the samples are placed.
  o.pos += 259u * img.events_per_sample * img.event_bytes;
  o.need(o.pos);

  if (!img.scripts.empty()) {
    where.scripts = static_cast<std::uint32_t>(o.pos);
    o.be16(2203, where.scripts);
    // The script area is a count byte followed by a 2-byte big-endian offset per script. The
    // offsets are reserved here and filled in as each script is appended.
    o.add(static_cast<std::uint8_t>(img.scripts.size()));
    o.pos += 2 * img.scripts.size();
    for (std::size_t k = 0; k < img.scripts.size(); ++k) {
      const Script& s = img.scripts[k];
      o.be16(where.scripts + 1 + 2 * k, static_cast<std::uint32_t>(o.pos));
      // The header holds declared if it is set, otherwise the real state count, little-endian.
      // Then come 5 zero bytes, the reserved byte, and 8 bytes per state.
      const std::uint16_t t = s.declared.value_or(static_cast<std::uint16_t>(s.states.size()));
      o.add(static_cast<std::uint8_t>(t & 0xFF));
      o.add(static_cast<std::uint8_t>(t >> 8));
      o.add(Bytes(5, 0));
      o.add(s.reserved);
      for (const auto& st : s.states) o.add(Bytes(st.begin(), st.end()));
    }
  }

  o.align(256);
  // Samples begin on a 256 boundary after one extra empty 256-byte page.
  o.pos += 256;
  std::vector<std::uint32_t> addr_of(260, 0);
  for (const Sample& s : img.samples) {
    // The sample directory sits at image offset 0, with 4 bytes per sample number (kind, then a
    // 24-bit address). Number 3 uses bytes 8-11.
    const std::size_t entry = 4 * (s.num - 1);
    if (s.shares) {
      o.u8(entry, 255);
      // A shared entry gets kind 255 and the address of the sample it names. addr_of starts at 0,
      // so that sample must come earlier in the list.
      o.be24(entry + 1, addr_of.at(s.shares));
      where.samples.push_back(addr_of.at(s.shares));
      addr_of[s.num] = addr_of[s.shares];
      continue;
    }
    const auto a = static_cast<std::uint32_t>(o.pos);
    addr_of[s.num] = a;
    where.samples.push_back(a);
    o.u8(entry, s.kind);
    o.be24(entry + 1, a);
    const bool wide = (s.init & 0x80) != 0;
    // For a wide sample, count is its byte count halved.
    const std::uint32_t count = static_cast<std::uint32_t>(wide ? s.data.size() / 2 : s.data.size());
    const std::uint32_t w = wide ? 2 : 1;
    o.add(s.init);
    // The record header is 10 bytes (init plus three 24-bit addresses), so data starts at a + 10.
    // The end field points at the last sample's first byte: 100 8-bit samples give a + 109, and
    // 100 16-bit samples give a + 208.
    o.add_le24(wide ? a + 8 + 2 * count : a + 9 + count);
    o.add_le24(a + 10 + w * s.loop_start);
    o.add_le24(a + 10 + w * s.loop_end);
    o.add(s.data);
    o.add(s.id0);
    o.add(s.id1);
    o.add(counted(s.name));
    o.add(s.user ? 1 : 0);
    o.align(256);
  }
  // Event entries of every sample that has a record.
  for (const Sample& s : img.samples) {
    const bool wide = (s.init & 0x80) != 0;
    // At most two events per sample are written, even when events_per_sample is larger. Shared
    // samples get entries too, pointing into the shared record.
    for (int e = 0; e < img.events_per_sample && e < 2; ++e) {
      const Event& ev = s.events[e];
      // Entry = table + (num - 1) * events_per_sample * event_bytes + e * event_bytes. For num 3,
      // event 1 and the defaults, that is table + 40.
      const std::size_t q = where.event_table +
                            static_cast<std::size_t>(s.num - 1) * img.events_per_sample * img.event_bytes +
                            static_cast<std::size_t>(e) * img.event_bytes;
      o.u8(q, ev.flag);
      // Converts the event position from samples to a byte address inside the record, the same way
      // the loop fields are.
      o.le24(q + 1, addr_of[s.num] + 10 + (wide ? 2 : 1) * ev.pos);
      o.u8(q + 4, ev.b1);
      o.u8(q + 5, ev.b2);
      o.u8(q + 6, ev.out);
      o.u8(q + 7, ev.state);
    }
  }
  if (!img.mfx.empty()) {
    // The MFX and GUI blocks each get a 32-bit address and size pair (2432/2436 and 2440/2444) and
    // are padded to 256.
    o.be32(2432, static_cast<std::uint32_t>(o.pos));
    o.be32(2436, static_cast<std::uint32_t>(img.mfx.size()));
    o.add(img.mfx);
    o.align(256);
  }
  if (!img.gui.empty()) {
    o.be32(2440, static_cast<std::uint32_t>(o.pos));
    o.be32(2444, static_cast<std::uint32_t>(img.gui.size()));
    o.add(img.gui);
    o.align(256);
  }
  o.align(256);
  o.need(o.pos);
  // Trims b to pos so the length matches the page count written next.
  o.b.resize(o.pos);
  // Image length in 256-byte pages: 0x12000 bytes gives 288.
  o.be16(2196, static_cast<std::uint32_t>(o.pos / 256));
  return o.b;
}

// Big-endian and bounds-checked by at(), so writing past b throws instead of growing it.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<std::uint8_t>(v);
}

Bytes sample_name_entry(std::uint16_t num, const std::string& s) {
  // Sample number big-endian, four zero bytes, then the counted name.
  Bytes e{static_cast<std::uint8_t>(num >> 8), static_cast<std::uint8_t>(num), 0, 0, 0, 0};
  Bytes c = counted(s);
  e.insert(e.end(), c.begin(), c.end());
  return e;
}

Bytes index_name_entry(std::uint8_t index, const std::string& s) {
  Bytes e{index};
  Bytes c = counted(s);
  e.insert(e.end(), c.begin(), c.end());
  return e;
}

Bytes compose_package(const Package& p) {
  // The image follows the 128-byte header at offset 128, so the pointer at 5 is constant.
  Bytes f(128, 0);
  // Only the first two characters of kennung are used; a shorter string leaves zeros.
  f[0] = p.kennung.size() > 0 ? static_cast<std::uint8_t>(p.kennung[0]) : 0;
  f[1] = p.kennung.size() > 1 ? static_cast<std::uint8_t>(p.kennung[1]) : 0;
  put16(f, 2, p.decoderklasse);
  f[4] = p.decodertyp;
  put32(f, 5, 128);
  put32(f, 9, static_cast<std::uint32_t>(p.image.size()));
  for (int i = 0; i < 4; ++i) f[24 + i] = p.crc[i];
  put16(f, 46, p.zeiger_next);
  f.insert(f.end(), p.image.begin(), p.image.end());
  if (!p.cv_list.empty()) {
    // CV list address at 13 and entry count at 17, then 3 bytes per entry. Without a list both
    // fields stay 0.
    put32(f, 13, static_cast<std::uint32_t>(f.size()));
    put16(f, 17, static_cast<std::uint16_t>(p.cv_list.size()));
    for (const auto& e : p.cv_list) f.insert(f.end(), e.begin(), e.end());
  }
  // Each present section is appended at the current end. Its address goes to ptr, and its count is
  // written at count_at as 16 or 32 bits. Width 0 (author, mail) writes no count, and an absent
  // section leaves its pointer 0.
  auto place = [&f](const std::optional<Section>& s, std::size_t ptr, int count_at, int width) {
    if (!s) return;
    put32(f, ptr, static_cast<std::uint32_t>(f.size()));
    if (width == 2) put16(f, count_at, static_cast<std::uint16_t>(s->count));
    if (width == 4) put32(f, count_at, s->count);
    f.insert(f.end(), s->bytes.begin(), s->bytes.end());
  };
  // The call order fixes the order of the sections in the file.
  place(p.sample_names, 28, 32, 2);
  place(p.author, 34, 0, 0);
  place(p.mail, 38, 0, 0);
  place(p.script_names, 48, 52, 2);
  place(p.fa_names, 54, 58, 2);
  place(p.set_names, 60, 64, 2);
  place(p.sm_names, 66, 70, 2);
  place(p.ft_names, 72, 76, 2);
  place(p.doku, 78, 82, 4);
  return f;
}

}  // namespace composer
