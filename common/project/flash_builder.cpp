/*
 * Builds a sound image inside a Build object. Build holds copies of the project's header, steam
 * and diesel records, and a map of per-sample results, while everything is written into one
 * Image_Buffer. Lay_Out calls the writers in a fixed order, each inside in_package_part so that a
 * failure carries a part name. Most writers record their start address both in the header copy and
 * in a fixed directory slot of the buffer. Get_Flashdata copies the results into the project only
 * after Lay_Out returns. Check_Flashdata runs the same layout in measuring mode and throws the
 * result away.
 */
#include "common/project/flash_builder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_Resampler.h"
#include "common/project/cls_ksq_header.h"
#include "common/project/cls_project.h"
#include "common/project/cvset_block.h"
#include "common/project/image_buffer.h"
#include "common/project/mod_gui.h"
#include "common/project/package_part.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_block.h"
#include "common/script/script_host.h"

namespace {

// What a build changes in one sample; applied only after the whole image was built.
struct Sample_Result {
  // Address of the sample's record; for a duplicate, the record of the sample it shares.
  Long Flashadr = 0;
  bool converted = false;  // the TQ conversion changed the fields below
  Long Sample_Len = 0;
  Long Loop0 = 0, Loop1 = 0;
  Long Event0 = 0, Event1 = 0;
  Byte Init = 0;
  bool Res16Bit = false;
  std::vector<std::uint8_t> data;  // the converted data, kept by samples that hold their own
};

// Works on copies of the header and set records, so a build that throws leaves the project's own
// copies untouched. samples collects results by sample number until Commit_Samples.
struct Build {
  cls_project& p;
  const bool measuring;
  Image_Buffer buf;
  cls_Flashheader fh;
  std::array<DampfSet_Record, 32> steam;
  std::array<DieselSet_Record, 32> diesel;
  std::map<Integer, Sample_Result> samples;

  Build(cls_project& project, bool measure)
      : p(project),
        measuring(measure),
        buf(measure),
        fh(project.FlashH),
        steam(project.DampfSet_Rec),
        diesel(project.DieselSet_Rec) {}

  // Make_CVSet_Block and Write_Loksets move the current loco set; this puts the first one back.
  void first_lokset() { p.Loksets.AktLokset_Set_First(); }

  // 1024 CV values, one byte each, CV n at block offset n-1. The block's 16-bit address goes into
  // the same directory slot the reader takes Reset_Set_Adress from. vb::ToByte rejects a value
  // that does not fit a byte.
  void Write_CV_Block() {
    fh.Reset_Set_Adress = buf.pos;
    buf.put16(2183, buf.pos);
    std::uint8_t cvs[1024];
    for (Long n = 1; n <= 1024; ++n) cvs[n - 1] = vb::ToByte(p.Package_CV_Wert(n));
    buf.add_bytes(cvs, sizeof cvs);
  }

  void Write_CVSet_Block() {
    // The block starts on a 4096 boundary and is padded to the next one. Its length can only be
    // written once the block exists.
    buf.align(4096);
    fh.CVSet_Adress = buf.pos;
    buf.put32(2448, buf.pos);
    const std::vector<std::uint8_t> block = Make_CVSet_Block(p);
    buf.add_bytes(block);
    buf.put32(2452, static_cast<long long>(block.size()));
    buf.align(4096);
  }

  // Thresholds are copied into Raw[1..AnzStufen] before the first Len bytes of Raw are written. An
  // unused set gets address 0 in both the header and its directory slot.
  void Write_DampfSets() {
    for (Integer i = 0; i < 32; ++i) {
      DampfSet_Record& r = steam[static_cast<std::size_t>(i)];
      if (r.Used == vb::True) {
        fh.set_Dampfset_Adress(i, buf.pos);
        for (Integer k = 0; k < r.AnzStufen; ++k)
          r.Raw.at(static_cast<std::size_t>(k + 1)) = vb::ToByte(r.Schwelle.at(static_cast<std::size_t>(k)));
        if (r.Len < 0 || r.Len > static_cast<Integer>(r.Raw.size())) throw std::out_of_range("steam record length");
        buf.add_bytes(r.Raw.data(), static_cast<std::size_t>(r.Len));
      } else {
        fh.set_Dampfset_Adress(i, 0);
      }
      buf.put16(2048 + 2 * i, fh.Dampfset_Adress(i));
    }
  }

  void Write_DieselSets() {
    for (Integer i = 0; i < 32; ++i) {
      DieselSet_Record& r = diesel[static_cast<std::size_t>(i)];
      if (r.Used == vb::True) {
        const Integer s = r.AnzStufen;
        // Every threshold of the set, the closing one too; the record has room for 20.
        for (Integer k = 0; k < std::min<Integer>(s, 20); ++k)
          r.Raw.at(static_cast<std::size_t>(s > 10 ? 69 + 2 * k : 39 + 2 * k)) =
              vb::ToByte(r.Schwelle.at(static_cast<std::size_t>(k)));
        // The top three bits of Raw[2] are kept and the flags packed below them, as the reader
        // unpacks them. For example, Raw[2] 0xE5 with Pantodeakt 1, Flag1 0, Extended 1 and
        // Speedlimit 2 gives 0xE0+1+4+16 = 0xF5.
        r.Raw[2] = vb::ToByte((r.Raw[2] & 0xE0) + r.Pantodeakt + 2 * r.Flag1 + 4 * r.Extended + 8 * r.Speedlimit);
        fh.set_Dieselset_Adress(i, buf.pos);
        if (r.Len < 0 || r.Len > static_cast<Integer>(r.Raw.size())) throw std::out_of_range("diesel record length");
        buf.add_bytes(r.Raw.data(), static_cast<std::size_t>(r.Len));
      } else {
        fh.set_Dieselset_Adress(i, 0);
      }
      buf.put16(2112 + 2 * i, fh.Dieselset_Adress(i));
    }
  }

  // Only sets numbered 1..32 and 101..132 get a record, in the slot OldSetnummer names. Each set
  // is made current in turn, so CVC.Wert returns that set's values.
  void Write_Loksets() {
    auto& ctx = common_ctx();
    for (Integer slot = 0; slot < 64; ++slot) fh.set_Lokset_Adress(slot, 0);
    for (const auto& set : p.Loksets) {
      const Integer n = set->Setnummer;
      if (!((n >= 1 && n <= 32) || (n >= 101 && n <= 132))) continue;
      const Integer slot = set->OldSetnummer();
      fh.set_Lokset_Adress(slot, buf.pos);
      buf.put16(2208 + 2 * slot, buf.pos);
      ctx.AktLokset = set;
      // Byte layout: 15 is CV 724, 16 is the set kind (1 or 2 by Settyp), then CV 269.. at 17, CV
      // 315.. at 35, CV 513.. at 63, CV 738.. at 155 and Soundabl063 at 185. Apply_Lokset_Values
      // reads the same offsets back.
      std::uint8_t rec[187] = {};
      rec[15] = vb::ToByte(p.CVC.Wert(724));
      rec[16] = set->Settyp == 0 ? 1 : 2;
      for (int j = 0; j < 18; ++j) rec[17 + j] = vb::ToByte(p.CVC.Wert(269 + j));
      for (int j = 0; j < 28; ++j) rec[35 + j] = vb::ToByte(p.CVC.Wert(315 + j));
      for (int j = 0; j < 92; ++j) rec[63 + j] = vb::ToByte(p.CVC.Wert(513 + j));
      for (int j = 0; j < 30; ++j) rec[155 + j] = vb::ToByte(p.CVC.Wert(738 + j));
      rec[185] = vb::ToByte(set->Soundabl063());
      buf.add_bytes(rec, sizeof rec);
    }
    first_lokset();
  }

  void Write_Schaltwerke() {
    for (Integer i = 0; i < 32; ++i) {
      const Schaltwerk_Record& r = p.Schaltwerk_Rec[static_cast<std::size_t>(i)];
      // Unused switch-gear records write no directory slot; only their header address is cleared.
      if (r.Used != vb::True) {
        fh.set_Schaltwerk_Adress(i, 0);
        continue;
      }
      fh.set_Schaltwerk_Adress(i, buf.pos);
      buf.add_bytes(r.Raw.data(), r.Raw.size());
      buf.put16(2336 + 2 * i, fh.Schaltwerk_Adress(i));
    }
  }

  // Reserves room for the whole event table now: 259 samples × 2 events × 8 bytes = 4144 bytes.
  // Write_SampleEventTab fills it once the sample addresses are known.
  void Reserve_SampleEventTab() {
    fh.SampleEventTab_Adress = buf.pos;
    buf.put16(2198, buf.pos);
    // A project never loaded holds 0 here; its table has two events of eight bytes per sample.
    if (fh.SampleEvents_per_Sample == 0) fh.SampleEvents_per_Sample = 2;
    if (fh.SampleEvent_Parameter == 0) fh.SampleEvent_Parameter = 8;
    buf.put8(2200, fh.SampleEvents_per_Sample);
    buf.put8(2201, fh.SampleEvent_Parameter);
    buf.skip(259 * 2 * 8);
  }

  // Returns the number of scripts. With none, Script_Adress is 0 and no directory slot is written.
  // Build_Script_Block gets the block's own start address.
  Integer Write_Script_Block() {
    const cls_script_coll& scripts = Project_Scripts();
    fh.Script_Adress = 0;
    if (scripts.Count() == 0) return 0;
    fh.Script_Adress = buf.pos;
    buf.put16(2203, buf.pos);
    buf.add_bytes(Build_Script_Block(scripts, buf.pos));
    return static_cast<Integer>(scripts.Count());
  }

  // The record address a sample has at this moment of the build.
  Long current_address(Integer n) const {
    // For example, if sample 40 duplicates sample 12 and 12 was already written in this build, 40
    // gets 12's new address, not the stored one.
    if (auto it = samples.find(n); it != samples.end()) return it->second.Flashadr;
    return p.Sample_exists(n) ? p.SampleColl.Item(std::to_string(n))->Flashadr : 0;
  }

  void Write_Sample(cls_sample& s) {
    const Integer num = static_cast<Integer>(s.Num);
    Sample_Result res;
    // Each table entry is 4 bytes at 4×(num-1): the kind, then a 24-bit big-endian address. A
    // duplicate writes only this entry and no record.
    const Long r = s.Doppelt ? current_address(s.DopSampNr) : buf.pos;
    buf.put8(4LL * (num - 1), s.Art);
    buf.put24be(4LL * (num - 1) + 1, r);
    res.Flashadr = r;
    if (s.Doppelt) {
      samples[num] = std::move(res);
      return;
    }

    const long long len_bytes = s.Get_Len_Bytes();
    const std::uint8_t* data;
    std::size_t data_len = static_cast<std::size_t>(std::max<long long>(len_bytes, 0));
    if (len_bytes < 0) throw std::out_of_range("sample with a negative length");
    // Data comes from Sampledat or from the old image, past the 10-byte record header (init, end,
    // loop 0, loop 1).
    if (s.UseSampledat) {
      if (len_bytes > static_cast<long long>(s.Sampledat().size())) throw std::out_of_range("sample data shorter than the sample");
      data = s.Sampledat().data();
    } else {
      const auto& image = p.Flashdata();
      const long long from = static_cast<long long>(s.Flashadr) + 10;
      if (from < 0 || from + len_bytes > static_cast<long long>(image.size()))
        throw std::out_of_range("sample data outside the image");
      data = image.data() + from;
    }

    Long len = s.Sample_Len;
    Long loop0 = s.Get_Loop(0), loop1 = s.Get_Loop(1);
    Long ev0 = s.Get_Event(0).SamplePos, ev1 = s.Get_Event(1).SamplePos;
    Byte init = s.Init;
    bool wide = s.Res16Bit;
    std::vector<std::uint8_t> converted;
    // When measuring, no conversion is run; only the 8-bit length is counted.
    if (!p.CDecoder.TRDecoder_Aktiv() && wide && measuring) {
      // The conversion to 8 bit (and to the lower rate) only shrinks a sample: its 8-bit length is
      // the most it can take.
      wide = false;
      data_len = static_cast<std::size_t>(std::max<Long>(len, 0));
    } else if (!p.CDecoder.TRDecoder_Aktiv() && wide) {
      std::vector<Integer> values(static_cast<std::size_t>(len));
      for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<Integer>(data[2 * k] | (data[2 * k + 1] << 8));
      if (s.Get_SR_Index() == 3) {
        cls_Resampler conv;
        if (conv.InitConversion(44100, 22050, 1, 1, 0) == 0) {
          std::vector<Integer> out;
          Long n = 0;
          if (conv.Resample(values, out, n, 1)) {
            const Long old_len = len;
            len = n;
            loop0 = Halved_From_Start(loop0);
            loop1 = Halved_From_End(loop1, old_len, n);
            ev0 = Halved_From_Start(ev0);
            ev1 = Halved_From_End(ev1, old_len, n);
            init = static_cast<Byte>((init & ~0x20) | 0x04);
            values = std::move(out);
          }
        }
      }
      // After conversion to 8 bit, the loops and events are clamped into the new length. Bit 0x80
      // of init is cleared because the reader takes it as the 16-bit flag.
      converted.resize(values.size());
      for (std::size_t k = 0; k < values.size(); ++k)
        converted[k] = Sample_To_8Bit(values[k]);
      len = static_cast<Long>(converted.size());
      Keep_Loop_In_Sample(loop0, loop1, len);
      ev0 = Keep_In_Sample(ev0, len);
      ev1 = Keep_In_Sample(ev1, len);
      wide = false;
      init = static_cast<Byte>(init & ~0x80);
      data = converted.data();
      data_len = converted.size();
      res.converted = true;
    }

    const long long w = wide ? 2 : 1;
    // The end address points at the last data unit. Example: an 8-bit sample with r = 0x1000 and
    // len 100 has data at r+10..r+109, so end = r+109. The reader gets Sample_Len back as e-a-9
    // (8-bit) or (e-a-8)/2 (16-bit).
    const long long end = wide ? r + 8 + 2LL * len : r + 9LL + len;
    buf.add8(init);
    buf.add24le(end);
    // Loop points are stored as absolute addresses: r+10 plus the point times the sample width.
    buf.add24le(r + 10 + w * loop0);
    buf.add24le(r + 10 + w * loop1);
    buf.add_bytes(data, data_len);
    // Trailer: two ID bytes, the name text and a user flag, then padding to the next 256-byte
    // page.
    buf.add8(s.ID(0));
    buf.add8(s.ID(1));
    buf.add_text(s.Name);
    buf.add8(s.Usersample ? 1 : 0);
    buf.align(256);

    // Converted values are kept only in res; the sample itself changes in Commit_Samples.
    if (res.converted) {
      res.Sample_Len = len;
      res.Loop0 = loop0;
      res.Loop1 = loop1;
      res.Event0 = ev0;
      res.Event1 = ev1;
      res.Init = init;
      res.Res16Bit = wide;
      if (s.UseSampledat) res.data = std::move(converted);
    }
    samples[num] = std::move(res);
  }

  // One empty page comes before the first sample. Plain samples are written before user samples,
  // and kind 0 is skipped. A duplicate picks up a new address only from a sample written earlier
  // in this order.
  void Write_Samples() {
    buf.align(256);
    buf.skip(256);
    for (bool user : {false, true})
      for (Integer n = 1; n <= 259; ++n) {
        if (!p.Sample_exists(n)) continue;
        cls_sample& s = p.Sample(n);
        if (s.Usersample == user && s.Art > 0) Write_Sample(s);
      }
  }

  // Goes back to the reserved table, writes 259 × 2 entries of 8 bytes, then restores the write
  // position. Each event position becomes absolute, using the converted position and width where a
  // sample was converted.
  void Write_SampleEventTab() {
    const Long saved = buf.pos;
    buf.pos = fh.SampleEventTab_Adress;
    for (Integer n = 1; n <= 259; ++n) {
      const cls_sample* s = p.Sample_exists(n) ? &p.Sample(n) : nullptr;
      const auto it = samples.find(n);
      const Sample_Result* res = it == samples.end() ? nullptr : &it->second;
      const Long addr = res ? res->Flashadr : (s ? s->Flashadr : 0);
      const bool wide = res && res->converted ? res->Res16Bit : (s && s->Res16Bit);
      for (Integer e = 0; e < 2; ++e) {
        cls_sevent ev = s ? s->Get_Event(e) : cls_sevent{};
        if (res && res->converted) ev.SamplePos = e == 0 ? res->Event0 : res->Event1;
        buf.add8(ev.ActiveFlag);
        buf.add24le(static_cast<long long>(addr) + 10 + static_cast<long long>(ev.SamplePos) * (wide ? 2 : 1));
        buf.add8(ev.Bedingung1);
        buf.add8(ev.Bedingung2);
        buf.add8(ev.Ausgang);
        buf.add8(ev.Zustand);
      }
    }
    buf.pos = saved;
  }

  // Commits what the build changed in the samples; every number 1..259 exists afterwards.
  void Commit_Samples() {
    for (Integer n = 1; n <= 259; ++n) {
      // Only samples written in this build get a new address. Converted ones also take their new
      // length, loops, events, init and, if they hold their own data, the 8-bit data.
      cls_sample& s = p.Sample(n);
      const auto it = samples.find(n);
      if (it == samples.end()) continue;
      Sample_Result& res = it->second;
      s.Flashadr = res.Flashadr;
      if (!res.converted) continue;
      s.Sample_Len = res.Sample_Len;
      s.Set_Loop(0, res.Loop0);
      s.Set_Loop(1, res.Loop1);
      s.Get_Event(0).SamplePos = res.Event0;
      s.Get_Event(1).SamplePos = res.Event1;
      s.Init = res.Init;
      s.Res16Bit = res.Res16Bit;
      if (s.UseSampledat) s.set_Sampledat(std::move(res.data));
    }
  }
};

// Lays the image out in b; every step names its part of the project when it fails.
struct Laid_Out {
  // image_len is the buffer position after the last part.
  Integer scripts = 0;
  std::optional<std::vector<std::uint8_t>> gui;
  Long image_len = 0;
};
Laid_Out Lay_Out(Build& b) {
  cls_project& p = b.p;
  Laid_Out out;
  b.first_lokset();
  // The cab-display block is produced before any layout, though it is placed near the end.
  out.gui = in_package_part("ksq_part_cab_display", [] {
    std::optional<std::vector<std::uint8_t>> gui;
    if (GUI_Count() > 0) gui = Write_GUI_to_Project();
    return gui;
  });

  in_package_part("ksq_part_project_name", [&] {
    // Creator byte, three ID bytes and MinVersion go into fixed slots; the name text follows at
    // the current position.
    b.buf.put8(2176, b.fh.Coll_Ersteller);
    for (Integer i = 0; i < 3; ++i) b.buf.put8(2177 + i, b.fh.Coll_ID(i));
    b.buf.put8(2205, b.fh.MinVersion);
    b.fh.Coll_Name_Adress = b.buf.pos;
    b.buf.put16(2180, b.buf.pos);
    b.buf.add_text(p.Coll_Name);
  });
  in_package_part("ksq_part_cv_values", [&] { b.Write_CV_Block(); });
  in_package_part("ksq_part_cv_sets", [&] { b.Write_CVSet_Block(); });
  // Make_CVSet_Block moved the current loco set.
  b.first_lokset();
  in_package_part("ksq_part_steam_sets", [&] { b.Write_DampfSets(); });
  in_package_part("ksq_part_diesel_sets", [&] { b.Write_DieselSets(); });
  in_package_part("ksq_part_loco_sets", [&] { b.Write_Loksets(); });
  in_package_part("ksq_part_switch_gear", [&] { b.Write_Schaltwerke(); });
  in_package_part("ksq_part_sample_events", [&] { b.Reserve_SampleEventTab(); });
  out.scripts = in_package_part("ksq_part_scripts", [&] { return b.Write_Script_Block(); });
  in_package_part("ksq_part_samples", [&] {
    b.Write_Samples();
    b.Write_SampleEventTab();
  });

  // mfx and cab-display blocks each get a 32-bit address and length slot and are padded to a
  // 256-byte page.
  in_package_part("ksq_part_mfx", [&] {
    if (p.MFX_Flag) {
      b.fh.MFX_Adress = b.buf.pos;
      b.fh.MFX_Len = static_cast<Long>(p.MFX_Block.size());
      b.buf.put32(2432, b.fh.MFX_Adress);
      b.buf.put32(2436, b.fh.MFX_Len);
      b.buf.add_bytes(p.MFX_Block);
      b.buf.align(256);
    } else {
      b.fh.MFX_Adress = 0;
      b.fh.MFX_Len = 0;
    }
  });
  in_package_part("ksq_part_cab_display", [&] {
    if (out.gui) {
      b.fh.GUI_Adress = b.buf.pos;
      b.fh.GUI_Len = static_cast<Long>(out.gui->size());
      b.buf.put32(2440, b.fh.GUI_Adress);
      b.buf.put32(2444, b.fh.GUI_Len);
      b.buf.add_bytes(*out.gui);
      b.buf.align(256);
    } else {
      b.fh.GUI_Adress = 0;
      b.fh.GUI_Len = 0;
    }
  });
  in_package_part("ksq_part_image", [&] {
    // Stored in 256-byte pages. Every part before this ends page-aligned, so a position of 0x30000
    // gives 0x300.
    b.fh.Flash_Len = b.buf.pos / 256;
    b.buf.put16(2196, b.fh.Flash_Len);
  });
  out.image_len = b.buf.pos;
  return out;
}

}  // namespace

// Decoderklasse becomes 2 for flash type 3 and 1 otherwise. The image is given to the project
// before Check_Kompatibel runs.
const std::vector<std::uint8_t>& Get_Flashdata(cls_project& p, cls_ksq_header& header, Long flash_start) {
  Lokset_Guard keep_current;
  Build b(p, false);
  Laid_Out laid = Lay_Out(b);
  std::vector<std::uint8_t> image = b.buf.cut();

  // The whole image stands: commit.
  b.Commit_Samples();
  p.FlashH = b.fh;
  p.DampfSet_Rec = b.steam;
  p.DieselSet_Rec = b.diesel;
  p.Script_Count = laid.scripts;
  p.GUI_Flag = laid.gui.has_value();
  if (laid.gui) p.GUI_Block = std::move(*laid.gui);
  header.Decoderklasse = p.CDecoder.Flashtyp() == 3 ? 2 : 1;
  header.Flash_Start = flash_start;
  header.Flash_Len = laid.image_len;
  p.set_Flashdata(std::move(image));
  p.Check_Kompatibel();
  return p.Flashdata();
}

// Measuring build: nothing is committed, and only the length is returned.
Long Check_Flashdata(cls_project& p) {
  Lokset_Guard keep_current;
  Build b(p, true);
  return Lay_Out(b).image_len;
}
