/*
 * Loads a classic sound image into the project. Load_Project_from_Flashdata stores the bytes and
 * reads the directory into FlashH. Parse_Flashdata then reads the CV values or CV-set block, the
 * steam, diesel, loco-set and switch-gear records, the samples and their events, the scripts, and
 * the mfx and cab-display blocks. The order matters: switch-gear reading checks each loco set's CV
 * 724, events need each sample's address and width, and the steam repair needs the sample kinds.
 * An exception makes the load return false; what was read so far stays, and the project is marked
 * loaded and resized either way.
 */
#include "common/project/flash_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/platform/context.h"
#include "common/platform/maker.h"
#include "common/project/cls_ksq_header.h"
#include "common/project/cls_project.h"
#include "common/project/cvset_block.h"
#include "common/project/mod_gui.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_block.h"
#include "common/script/script_host.h"

namespace {

// A range of n image bytes from address a must lie inside the image.
void check_image_range(const cls_project& p, long long a, long long n) {
  // The sum is done in long long, so a large address plus length cannot wrap.
  if (a < 0 || n < 0 || a + n > static_cast<long long>(p.Flashdata().size()))
    throw std::out_of_range("image range " + std::to_string(a) + "+" + std::to_string(n));
}

// Copies n image bytes from address a; a range outside the image is an error.
std::vector<std::uint8_t> image_bytes(const cls_project& p, long long a, long long n) {
  check_image_range(p, a, n);
  const auto& d = p.Flashdata();
  return std::vector<std::uint8_t>(d.begin() + a, d.begin() + a + n);
}

// Rounds the half with vb::CLng: 5 gives 2, 7 gives 4.
Long half_even(long long v) { return vb::CLng(v / 2.0); }

// Reads the directory slots the builder writes: 16-bit big-endian for set, name, CV and table
// addresses, and 32-bit for the mfx, cab-display and CV-set blocks. It counts the used sets and
// takes First_Lokset as the first slot with a non-zero address.
void Read_Flashheader(cls_project& p) {
  cls_Flashheader& h = p.FlashH;
  h.Dampfsets_used_cnt = 0;
  h.Dieselsets_used_cnt = 0;
  for (Integer i = 0; i < 32; ++i) {
    h.set_Dampfset_Adress(i, p.Get_Flash_16Bit_MSB(2048 + 2 * i));
    if (h.Dampfset_Adress(i) > 0) ++h.Dampfsets_used_cnt;
    h.set_Dieselset_Adress(i, p.Get_Flash_16Bit_MSB(2112 + 2 * i));
    if (h.Dieselset_Adress(i) > 0) ++h.Dieselsets_used_cnt;
  }
  h.Coll_Ersteller = static_cast<Byte>(p.Get_Flash_8Bit(2176));
  for (Integer i = 0; i < 3; ++i) h.set_Coll_ID(i, static_cast<Byte>(p.Get_Flash_8Bit(2177 + i)));
  h.Coll_Name_Adress = p.Get_Flash_16Bit_MSB(2180);
  h.Reset_Set_Adress = p.Get_Flash_16Bit_MSB(2183);
  h.Flash_Len = p.Get_Flash_16Bit_MSB(2196);
  h.SampleEventTab_Adress = p.Get_Flash_16Bit_MSB(2198);
  h.SampleEvents_per_Sample = static_cast<Integer>(p.Get_Flash_8Bit(2200));
  h.SampleEvent_Parameter = static_cast<Integer>(p.Get_Flash_8Bit(2201));
  h.Script_Adress = p.Get_Flash_16Bit_MSB(2203);
  h.MinVersion = static_cast<Byte>(p.Get_Flash_8Bit(2205));
  h.Loksets_used_cnt = 0;
  bool first = true;
  for (Integer i = 0; i < 64; ++i) {
    h.set_Lokset_Adress(i, p.Get_Flash_16Bit_MSB(2208 + 2 * i));
    if (h.Lokset_Adress(i) == 0) continue;
    ++h.Loksets_used_cnt;
    if (first) h.First_Lokset = i;
    first = false;
  }
  for (Integer i = 0; i < 32; ++i) h.set_Schaltwerk_Adress(i, p.Get_Flash_16Bit_MSB(2336 + 2 * i));
  h.MFX_Adress = p.Get_Flash_32Bit_MSB(2432);
  h.MFX_Len = p.Get_Flash_32Bit_MSB(2436);
  h.GUI_Adress = p.Get_Flash_32Bit_MSB(2440);
  h.GUI_Len = p.Get_Flash_32Bit_MSB(2444);
  h.CVSet_Adress = p.Get_Flash_32Bit_MSB(2448);
  h.CVSet_Len = p.Get_Flash_32Bit_MSB(2452);
}

// Older images hold loco-set addresses shifted by a constant. The first record's CV 269..286
// bytes must match the CV block; the record is searched near its stated address.
void Repair_Lokset_Adresses(cls_project& p, Long image_kind_byte_unused = 0) {
  (void)image_kind_byte_unused;
  cls_Flashheader& h = p.FlashH;
  Integer k = 0;
  Byte kind = 1;
  // With slot 0 empty, the first record is looked for in slot 32, and the kind byte becomes 2.
  if (h.Lokset_Adress(0) == 0) {
    k = 32;
    kind = 2;
  }
  const long long a = h.Lokset_Adress(k);
  if (a == 0) return;
  long long found = -1;
  // The required match count starts above 16 of the 18 bytes and drops by one each pass. At t = -1
  // any candidate qualifies, so the search always ends.
  for (int t = 16; found < 0; --t) {
    for (long long cand = std::max<long long>(a - 64, 0) + 1; cand <= a + 1024; ++cand) {
      int count = 0;
      for (int j = 0; j < 18; ++j)
        if (p.Get_Flash_8Bit(vb::ToLong(cand + 17 + j)) == p.CVW.Wert(269 + j)) ++count;
      if (count > t) {
        found = cand;
        break;
      }
    }
  }
  // Example: stated 1000, found 990 gives delta 10, and every used slot moves down by 10.
  const long long delta = a - found;
  if (delta != 0) {
    common_ctx().Project_Modified = true;
    for (Integer i = 0; i < 64; ++i)
      if (h.Lokset_Adress(i) > 0) h.set_Lokset_Adress(i, vb::ToLong(h.Lokset_Adress(i) - delta));
  }
  // Writes the kind byte at record offset 16, where the builder stores it, into a copy of the
  // image.
  std::vector<std::uint8_t> image = p.Flashdata();
  const long long at = static_cast<long long>(h.Lokset_Adress(k)) + 16;
  if (at < 0 || at >= static_cast<long long>(image.size())) throw std::out_of_range("loco-set record outside the image");
  image[static_cast<std::size_t>(at)] = kind;
  p.set_Flashdata(std::move(image));
}

// Returns false when a steam record runs into the next set's record.
bool Read_Steam_Sets(cls_project& p) {
  bool ok = true;
  for (Integer i = 0; i < 32; ++i) {
    const Long a = p.FlashH.Dampfset_Adress(i);
    if (a <= 0) continue;
    DampfSet_Record& r = p.DampfSet_Rec[static_cast<std::size_t>(i)];
    r.Used = vb::True;
    Long j = 0;
    // Thresholds start at a+1 and end with 255. At most 20 are stored, and a 21st byte that is not
    // 255 is an error.
    do {
      ++j;
      if (j > 21) throw std::out_of_range("steam set without end of thresholds");
      if (j <= 20) r.Schwelle[static_cast<std::size_t>(j - 1)] = static_cast<Integer>(p.Get_Flash_8Bit(a + j));
    } while (p.Get_Flash_8Bit(a + j) != 255);
    r.AnzStufen = static_cast<Integer>(j - 1);
    // For example, 9 steps give 42 bytes and 8 steps give 38. The cap is 42.
    const Long kept = std::min<Long>((r.AnzStufen + 1) * 4 + 2, 42);
    r.Len = static_cast<Integer>(kept);
    const Long next = i < 31 ? p.FlashH.Dampfset_Adress(i + 1) : 0;
    // Overlap marks a record running into the next set; Repair_Short_Steam_Sets looks for it
    // later.
    if (i < 31 && next > 0 && a + kept > next) {
      r.Overlap = vb::True;
      ok = false;
    }
    const auto bytes = image_bytes(p, a, kept);
    std::copy(bytes.begin(), bytes.end(), r.Raw.begin());
    r.AnzChuffs = r.Raw[0];
  }
  return ok;
}

void Read_Diesel_Sets(cls_project& p) {
  for (Integer i = 0; i < 32; ++i) {
    const Long a = p.FlashH.Dieselset_Adress(i);
    if (a <= 0) continue;
    DieselSet_Record& r = p.DieselSet_Rec[static_cast<std::size_t>(i)];
    r.Used = vb::True;
    // The first byte is the step count: 11 or more means the 110-byte layout.
    r.Len = p.Get_Flash_8Bit(a) >= 11 ? 110 : 60;
    const auto bytes = image_bytes(p, a, r.Len);
    std::copy(bytes.begin(), bytes.end(), r.Raw.begin());
    const Integer s = r.Raw[0];
    const Integer f = r.Raw[2];
    r.AnzStufen = s;
    r.Getriebetyp = r.Raw[1];
    // Unpacks the flag bits the builder packs into Raw[2]: bit 0, bit 1, bit 2, and bits 3–4.
    r.Pantodeakt = f & 1;
    r.Flag1 = (f & 2) / 2;
    r.Extended = (f & 4) / 4;
    r.Speedlimit = (f & 24) / 8;
    const int samples = r.Extended == 1 ? 63 : 33;
    const int factors = r.Extended == 1 ? 20 : 10;
    for (int k = 0; k < samples; ++k) r.Sample[static_cast<std::size_t>(k)] = r.Raw.at(static_cast<std::size_t>(5 + k));
    for (int k = 0; k < factors; ++k) r.Faktoren[static_cast<std::size_t>(k)] = r.Raw.at(static_cast<std::size_t>(38 + 2 * k));
    for (int k = 0; k < 20; ++k) {
      std::size_t at = static_cast<std::size_t>(s > 10 ? 69 + 2 * k : 39 + 2 * k);
      // Steps at or past the count read as 255.
      r.Schwelle[static_cast<std::size_t>(k)] = k >= s ? 255 : r.Raw.at(at);
    }
  }
}

void Read_Lokset_Records(cls_project& p) {
  p.Lokset_Rec.clear();
  for (Integer i = 0; i < 64; ++i) {
    const Long a = p.FlashH.Lokset_Adress(i);
    if (a <= 0) continue;
    Lokset_Record rec;
    rec.Slot = i;
    const auto bytes = image_bytes(p, a, 186);
    std::copy(bytes.begin(), bytes.end(), rec.Bytes.begin());
    p.Lokset_Rec.push_back(rec);
  }
  // An image without records still yields one default record; Apply_Lokset_Values skips it by its
  // address.
  if (p.Lokset_Rec.empty()) p.Lokset_Rec.resize(1);
}

void Apply_Lokset_Values(cls_project& p) {
  auto& ctx = common_ctx();
  for (const Lokset_Record& rec : p.Lokset_Rec) {
    if (p.FlashH.Lokset_Adress(rec.Slot) <= 0) continue;  // the placeholder of an image without records
    // Slots 0..31 map to sets 1..32, and slots 32..63 to sets 101..132.
    const Integer num = rec.Slot < 32 ? rec.Slot + 1 : rec.Slot + 69;
    ctx.AktLokset = p.Loksets.Get_Obj(num);
    // A zero byte keeps the project's CV 724.
    const Integer cv724 = rec.Bytes[15] != 0 ? rec.Bytes[15] : p.CVC.Wert(724);
    p.Set_Lokset_CV(724, cv724);
    for (int j = 0; j < 18; ++j) p.Set_Lokset_CV(269 + j, rec.Bytes[17 + j]);
    for (int j = 0; j < 28; ++j) p.Set_Lokset_CV(315 + j, rec.Bytes[35 + j]);
    for (int j = 0; j < 92; ++j) p.Set_Lokset_CV(513 + j, rec.Bytes[63 + j]);
    for (int j = 0; j < 31; ++j) p.Set_Lokset_CV(738 + j, rec.Bytes[155 + j]);
  }
}

void Read_Switchgear(cls_project& p) {
  for (Integer i = 0; i < 32; ++i) {
    const Long a = p.FlashH.Schaltwerk_Adress(i);
    if (a <= 0) continue;
    Schaltwerk_Record& r = p.Schaltwerk_Rec[static_cast<std::size_t>(i)];
    r.Used = vb::True;
    const auto bytes = image_bytes(p, a, 38);
    std::copy(bytes.begin(), bytes.end(), r.Raw.begin());
    // Sample[32] comes from Raw[5], and Sample[0..31] from Raw[6..37].
    r.Sample[32] = r.Raw[5];
    for (int k = 0; k < 32; ++k) r.Sample[static_cast<std::size_t>(k)] = r.Raw[static_cast<std::size_t>(6 + k)];
    r.Volume = static_cast<Integer>(Volume_ksq_2_Step(p.CV(590) & 0xFF));
  }
  for (const auto& set : p.Loksets) {
    const Integer gear = set->CVWert(724);
    // CV 724 names a switch gear starting at 1. For example, 3 with no record in slot 2 is reset
    // to 0.
    if (gear > 0 && p.FlashH.Schaltwerk_Adress(static_cast<Integer>(gear - 1)) == 0) set->set_CVWert(724, 0);
  }
}

void Read_Samples(cls_project& p) {
  // Samples by number as this pass has fetched them (the collection looks keys up one by one).
  std::array<cls_sample*, 260> fetched{};
  auto sample = [&](Integer n) -> cls_sample& {
    cls_sample*& s = fetched[static_cast<std::size_t>(n)];
    if (!s) s = &p.Sample(n);
    return *s;
  };
  p.MaxSampleNr = 0;
  const long long last_index = static_cast<long long>(p.Flashdata().size()) - 1;
  for (Integer n = 1; n <= 259; ++n) {
    const Long kind = p.Get_Flash_8Bit(4 * (n - 1));
    if (kind == 0) continue;
    cls_sample& s = sample(n);
    s.Art = static_cast<Integer>(kind);
    if (n <= 256) p.MaxSampleNr = n;
    const Long a = p.Get_Flash_24Bit_MSB(4 * (n - 1) + 1);
    s.Flashadr = a;
    // The record header is the init byte, then the 24-bit little-endian end, loop 0 and loop 1.
    // Example: a 16-bit sample at a = 0x2000 with e = a+208 has length 100.
    s.Init = static_cast<Byte>(p.Get_Flash_8Bit(a));
    s.Res16Bit = (s.Init & 0x80) != 0;
    const long long e = p.Get_Flash_24Bit_LSB(a + 1);
    const long long l0 = p.Get_Flash_24Bit_LSB(a + 4);
    const long long l1 = p.Get_Flash_24Bit_LSB(a + 7);
    long long trailer;
    if (s.Res16Bit) {
      s.Sample_Len = half_even(e - a - 8);
      s.Set_Loop(0, half_even(l0 - a - 10));
      s.Set_Loop(1, half_even(l1 - a - 10));
      trailer = e + 2;
    } else {
      s.Sample_Len = vb::ToLong(e - a - 9);
      s.Set_Loop(0, vb::ToLong(l0 - a - 10));
      s.Set_Loop(1, vb::ToLong(l1 - a - 10));
      trailer = e + 1;
    }
    // The data must lie inside the image: the builder and the sample pages read it from there.
    check_image_range(p, static_cast<long long>(a) + 10, std::max<long long>(s.Get_Len_Bytes(), 0));
    if (s.Sample_Len < 0) throw std::out_of_range("sample with a negative length");
    // The trailer is read only when it starts before the last image byte. The byte at t+2 is taken
    // as the name's length, so the user flag follows the name.
    if (trailer < last_index) {
      const Long t = vb::ToLong(trailer);
      s.set_ID(0, static_cast<Byte>(p.Get_Flash_8Bit(t)));
      s.set_ID(1, static_cast<Byte>(p.Get_Flash_8Bit(t + 1)));
      const std::string name = p.Get_Flash_String(t + 2);
      if (!name.empty()) s.Name = name;
      s.Usersample = p.Get_Flash_8Bit(t + 3 + p.Get_Flash_8Bit(t + 2)) == 1;
    }
    s.UseSampledat = false;
    s.Doppelt = false;
    // A kind-255 sample at the same address as an earlier one becomes a duplicate. The loop does
    // not stop, so the last matching number wins.
    if (kind == 255) {
      for (Integer k = 1; k < n; ++k) {
        if (sample(k).Flashadr == a) {
          s.Doppelt = true;
          s.DopSampNr = k;
        }
      }
    }
  }
}

// A 9-step steam record that is two bytes short takes its last sample from the first driving
// sound (kind 255) that no steam set refers to.
void Repair_Short_Steam_Sets(cls_project& p) {
  // Marks every kind-255 sample as free, then unmarks each number any used steam set refers to: a
  // reference byte r stands for r..r+AnzChuffs-1. The lowest free number goes into Raw[40].
  for (auto& set : p.DampfSet_Rec) {
    if (set.Overlap != vb::True || set.AnzStufen != 9) continue;
    std::array<bool, 261> free{};
    for (const auto& s : p.SampleColl)
      if (s->Art == 255 && s->Num >= 0 && s->Num <= 260) free[static_cast<std::size_t>(s->Num)] = true;
    for (const auto& other : p.DampfSet_Rec) {
      if (other.Used == 0) continue;
      for (int k = other.AnzStufen + 2; k <= other.Len - 2; ++k)
        for (int c = 0; c < other.AnzChuffs; ++c) {
          const int num = other.Raw[static_cast<std::size_t>(k)] + c;
          if (num <= 260) free[static_cast<std::size_t>(num)] = false;
        }
    }
    for (int m = 1; m <= 255; ++m) {
      if (!free[static_cast<std::size_t>(m)]) continue;
      set.Raw[40] = static_cast<Byte>(m);
      set.Raw[41] = 0;
      break;
    }
  }
}

void Read_Sample_Events(cls_project& p) {
  const Long per_sample = p.FlashH.SampleEvents_per_Sample;
  const Long width = p.FlashH.SampleEvent_Parameter;
  for (const auto& s : p.SampleColl) {
    for (Long e = 0; e < per_sample; ++e) {
      // Entry of event e of sample Num: base + (Num-1)×per_sample×width + e×width.
      const long long q = static_cast<long long>(p.FlashH.SampleEventTab_Adress) +
                          static_cast<long long>(s->Num - 1) * per_sample * width + e * width;
      const Long at = vb::ToLong(q);
      cls_sevent& ev = s->Get_Event(static_cast<Integer>(e));
      ev.ActiveFlag = static_cast<Byte>(p.Get_Flash_8Bit(at));
      ev.SamplePos = p.Get_Flash_24Bit_LSB(at + 1);
      ev.Bedingung1 = static_cast<Byte>(p.Get_Flash_8Bit(at + 4));
      ev.Bedingung2 = static_cast<Byte>(p.Get_Flash_8Bit(at + 5));
      ev.Ausgang = static_cast<Byte>(p.Get_Flash_8Bit(at + 6));
      ev.Zustand = static_cast<Byte>(p.Get_Flash_8Bit(at + 7));
      // Absolute positions become sample indices, halved for 16-bit samples. Example: at Flashadr
      // 0x3000, a stored 0x3000+60 gives 25. A position of 0 stays 0.
      if (ev.SamplePos >= 1) {
        const long long rel = static_cast<long long>(ev.SamplePos) - s->Flashadr - 10;
        ev.SamplePos = s->Res16Bit ? half_even(rel) : vb::ToLong(rel);
      }
    }
  }
}

// Returns whether every steam record stood clear of the next one.
bool Parse_Flashdata(cls_project& p) {
  auto& ctx = common_ctx();
  cls_Flashheader& h = p.FlashH;
  const bool cvset = h.CVSet_Adress >= 1;
  if (cvset) {
    p.CVSet_Flag = true;
    // A length of 0 is read as 4096.
    if (h.CVSet_Len == 0) h.CVSet_Len = 4096;
    p.CVSet_Block = image_bytes(p, h.CVSet_Adress, h.CVSet_Len);
    Read_CVSet_Block(p, p.CVSet_Block, 0);
  } else {
    // Without a CV-set block, the values come from the CV block at the Reset_Set_Adress slot.
    for (Long n = 1; n <= 1024; ++n) p.CVW.set_Wert(n, p.Get_Flash_8Bit(h.Reset_Set_Adress + n - 1));
    Repair_Lokset_Adresses(p);
  }

  const bool steam_ok = Read_Steam_Sets(p);
  Read_Diesel_Sets(p);

  // With no loco sets yet, sets are created for the used steam sets (1..32) and diesel sets
  // (101..132), or else set 1 alone. Record values are applied only without a CV-set block, since
  // that block already held them.
  if (p.Loksets.Count() == 0) {
    for (Integer i = 0; i < 32; ++i)
      if (p.DampfSet_Rec[static_cast<std::size_t>(i)].Used != 0) p.Loksets.Get_Obj(i + 1)->Soundablauf = i + 1;
    for (Integer i = 0; i < 32; ++i)
      if (p.DieselSet_Rec[static_cast<std::size_t>(i)].Used != 0) p.Loksets.Get_Obj(i + 101)->Soundablauf = i + 101;
    if (p.Loksets.Count() == 0) p.Loksets.Get_Obj(1)->Soundablauf = 1;
    Read_Lokset_Records(p);
    if (!cvset) Apply_Lokset_Values(p);
    p.Loksets.AktLokset_Set_First();
  }
  // A project whose loco sets all came from its set names has no current one yet; the CV model
  // resolves values against the current loco set from here on.
  if (!ctx.AktLokset) p.Loksets.AktLokset_Set_First();

  Read_Switchgear(p);
  Read_Samples(p);
  p.Coll_Name = p.Get_Flash_String(h.Coll_Name_Adress);
  if (!steam_ok) Repair_Short_Steam_Sets(p);
  Read_Sample_Events(p);

  if (h.Script_Adress > 0) {
    p.Script_Count = static_cast<Integer>(p.Get_Flash_8Bit(h.Script_Adress));
    Read_Script_Block(p.Flashdata(), static_cast<std::size_t>(h.Script_Adress), 0, Project_Scripts());
  }
  if (h.MFX_Adress >= 1) {
    p.MFX_Flag = true;
    p.MFX_Block = image_bytes(p, h.MFX_Adress, h.MFX_Len);
  }
  if (h.GUI_Adress >= 1) {
    p.GUI_Flag = true;
    p.GUI_Block = image_bytes(p, h.GUI_Adress, h.GUI_Len);
    Read_GUI_from_Project(p.GUI_Block);
  }
  p.CVC.Akt_Refs();
  // CV 8 is overwritten with the manufacturer ID after the references are updated.
  p.CVW.set_Wert(8, NMRA_Manufacturer_ID);
  if (!cvset) p.CVC.Migrate_old_Project();
  return steam_ok;
}

}  // namespace

bool Load_Project_from_Flashdata(cls_project& p, cls_ksq_header& header, std::vector<std::uint8_t> data,
                                 std::vector<Image_Warning>& warnings) {
  p.set_Flashdata(std::move(data));
  // Decoderklasse 2 selects flash type 3; anything else selects 2.
  p.CDecoder.set_Flashtyp(header.Decoderklasse == 2 ? 3 : 2);
  bool result = false;
  try {
    Read_Flashheader(p);
    const bool steam_ok = Parse_Flashdata(p);
    if (!steam_ok) warnings.push_back({"Fehler in Dampfschlag-Zuordnung gefunden!", "Datenfehler", true});
    result = true;
  } catch (const std::exception&) {
    result = false;
  }
  // Runs after a failed parse too.
  p.CDecoder.Project_loaded = true;
  p.Recalc_Size();
  // A project that does not fit the TQ line is switched to class 2 / flash type 3 and its size is
  // recalculated.
  if (!p.TQ_Kompatibel) {
    header.Decoderklasse = 2;
    p.CDecoder.set_Flashtyp(3);
    p.Recalc_Size();
  }
  return result;
}
