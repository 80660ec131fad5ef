#include "sounddesk/package/cls_ksq_file.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/cv/cls_Loksets.h"
#include "common/platform/codepage.h"
#include "common/platform/maker.h"
#include "common/platform/safe_file.h"
#include "common/platform/ticks.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_ksq_header.h"
#include "common/project/cls_project.h"
#include "common/project/cvset_block.h"
#include "common/project/flash_builder.h"
#include "common/project/image_buffer.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_block.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "sounddesk/package/crc32.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// Room behind the largest image for the CV list, the name tables and the documentation block.
constexpr long long kSectionRoom = 1 << 20;

// Ends the run through the failure path; the message (if any) was already raised.
struct Abort {};
// A fault in the sample data: its own message with the sample's file and the cause, then the
// failure path.
struct Sample_Data_Error {
  const char* cause;  // the key of our text that names it
  std::string file;   // "" when no one sample is at fault
};

std::size_t at(Integer i) { return static_cast<std::size_t>(i); }

// The text without its last four characters ("" when it has four or fewer).
std::string without_extension(const std::string& utf8) {
  const std::string raw = cp1252::from_utf8(utf8);
  return raw.size() > 4 ? cp1252::to_utf8(raw.substr(0, raw.size() - 4)) : std::string();
}

std::string with_slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

// One run of the writer: the image and the sections behind it in one buffer, the header, and where
// each sample's record lies.
struct cls_ksq_file::Run {
  cls_ksq_file& w;
  SounddeskContext& c;
  cls_project& p;
  Image_Buffer buf{false, Max_Image_Len + kSectionRoom};
  cls_ksq_header header;
  Long cv_block = 0;
  Long event_table = 0;
  std::array<Long, kSampleCount> record{};  // image offset of each sample's data record
  // Each sample's data as written: its points, the bytes of one point, and whether it was halved.
  std::array<Long, kSampleCount> written_points{};
  std::array<Integer, kSampleCount> point_bytes{};
  std::array<bool, kSampleCount> was_halved{};
  // The part being laid out (a ksq_part text key) and the project record in it ("Lokset 3",
  // "" where none): named when a value does not fit.
  const char* part = "ksq_part_image";
  std::string record_name;

  Run(cls_ksq_file& writer, SounddeskContext& context) : w(writer), c(context), p(Akt_Project()) {}

  Integer slot_of(Integer m) const {
    if (m <= 0) return 0;
    if (m >= kSampleCount) throw std::out_of_range("sample number " + std::to_string(m));
    return c.Samples[at(m)].FNR;
  }

  // The value of CV n as the project holds it for the current loco set.
  Integer cv(Long n) {
    const Integer v = p.CVC.Wert(n);
    if (v < 0 || v > 255) {
      w.respond(OwnText("sd_ksq_cv_without_value") + " " + std::to_string(n));
      w.respond((record_name.empty() ? "" : record_name + ", ") + "CV " + std::to_string(n) + ": " + std::to_string(v));
      throw Abort{};
    }
    return v;
  }

  void first_lokset() { p.Loksets.AktLokset_Set_First(); }

  // ---- the image up to the script block ----

  void MarkSampleReduction() {
    bool cut8 = false, cut22 = false;
    for (Integer i = 1; i < kSampleCount; ++i) {
      Sample_Rec& s = c.Samples[at(i)];
      if (s.ART <= 0) continue;
      const bool small = c.Akt_Flashtyp < 3;
      s.CUT8 = vb::Bool(small && s.RES == 16);
      s.CUT22 = vb::Bool(small && s.SR == 3);
      cut8 = cut8 || s.CUT8 != 0;
      cut22 = cut22 || s.CUT22 != 0;
    }
    if (cut8) w.respond("16Bit Samples werden auf 8Bit reduziert");
    if (cut22) w.respond("44kHz Samples werden auf 22kHz reduziert");
  }

  void Write_Project_Name() {
    record_name = c.Prj_File;
    buf.put16(2180, buf.pos);
    buf.add_text(without_extension(c.Prj_File));
  }

  void Write_CV_Block() {
    record_name = "Lokset " + std::to_string(p.Loksets.Item(1)->Setnummer);
    cv_block = buf.pos;
    buf.put16(2183, buf.pos);
    for (Long n = 1; n <= 1024; ++n) {
      if (n == 7 || n == 31 || n == 32)
        buf.add8(0);
      else if (n == 8)
        buf.add8(NMRA_Manufacturer_ID);
      else
        buf.add8(cv(n));
    }
  }

  void Write_CVSet_Block() {
    record_name.clear();
    buf.align(4096);
    buf.put32(2448, buf.pos);
    const std::vector<std::uint8_t> block = Make_CVSet_Block(p);
    buf.add_bytes(block);
    buf.put32(2452, static_cast<long long>(block.size()));
    buf.align(4096);
    first_lokset();
  }

  // Every used set at its own address, also behind an unused one.
  void Write_Steam_Sets() {
    for (Integer s = 0; s < 32; ++s) {
      DSet_Rec& d = c.DSets[at(s)];
      if (d.used == 0) continue;
      record_name = "DSet " + std::to_string(s);
      buf.put16(2048 + 2 * s, buf.pos);
      buf.add8(d.SLOTS + 1);
      d.time.at(at(d.STUFEN)) = 0;
      for (Integer k = 0; k <= d.STUFEN; ++k) buf.add8(vb::CInt(255.0 - d.time.at(at(k)) / 3.5));
      for (Integer k = 0; k <= d.STUFEN; ++k)
        for (Integer l = 0; l <= 2; ++l) buf.add8(d.StartSlot.at(at(k + 10 * l)));
      buf.skip(2);
    }
  }

  void Write_Diesel_Sets() {
    for (Integer s = 0; s < 32; ++s) {
      const DiSet_Rec& d = c.DiSets[at(s)];
      if (d.used == 0) continue;
      record_name = "DiSet " + std::to_string(s);
      buf.put16(2112 + 2 * s, buf.pos);
      buf.add8(d.STUFEN);
      buf.add8(d.TYP);
      buf.add8(c.SpeedLim[at(32 + s)] * 8 + c.PantoAus[at(32 + s)]);
      buf.skip(2);
      const bool extended = d.STUFEN >= 11;
      for (Integer j = 0; j <= (extended ? 62 : 32); ++j) buf.add8(slot_of(d.sample[at(j)]));
      for (Integer k = 1; k <= (extended ? 20 : 10); ++k) {
        buf.add8(d.SCHWELLE_b[at(k)]);
        buf.add8(d.SCHWELLE_a[at(k)]);
      }
      buf.skip(2);
    }
  }

  void Write_Loksets() {
    for (const auto& set : p.Loksets) {
      const Integer n = set->Setnummer;
      if (!((n >= 1 && n <= 32) || (n >= 101 && n <= 132))) continue;
      common_ctx().AktLokset = set;
      record_name = "Lokset " + std::to_string(n);
      buf.put16(2208 + 2 * set->OldSetnummer(), buf.pos);
      buf.skip(15);
      buf.add8(As_Sound_Lokset(*set).HGSchaltwerk.HGSchaltwerkNr());
      buf.add8(set->Settyp == 0 ? 1 : 2);
      for (Long k = 269; k <= 286; ++k) buf.add8(cv(k));
      for (Long k = 315; k <= 342; ++k) buf.add8(cv(k));
      for (Long k = 513; k <= 604; ++k) buf.add8(cv(k));
      for (Long k = 738; k <= 767; ++k) buf.add8(cv(k));
      buf.add8(set->Soundabl063());
      buf.add8(0);
    }
    first_lokset();
  }

  void Write_Switch_Gear() {
    for (Integer n = 1; n <= 32; ++n) {
      const HGSet_Rec& g = c.HGSets[at(n)];
      if (g.sample[0] <= 0) continue;
      record_name = "HGSet " + std::to_string(n);
      buf.put16(2336 + 2 * (n - 1), buf.pos);
      Integer last = 0;
      for (Integer j = 0; j < 32; ++j)
        if (g.sample[at(j)] > 0) last = j;
      buf.add8(last + 1);
      buf.skip(4);
      buf.add8(slot_of(g.sample[32]));
      for (Integer j = 0; j < 32; ++j) buf.add8(slot_of(g.sample[at(j)]));
    }
  }

  void Reserve_Event_Table() {
    record_name.clear();
    event_table = buf.pos;
    Integer f = 1;
    for (Integer i = 1; i < kSampleCount; ++i)
      if (c.Samples[at(i)].ART > 0) f = std::max(f, c.Samples[at(i)].FNR);
    buf.skip(16LL * f);
  }

  void WriteScriptBlock() {
    const cls_script_coll& scripts = Project_Scripts();
    if (scripts.Count() == 0) return;
    if (scripts.Count() >= 9 && c.Akt_Flashtyp != 3) w.respond(Txt(296));
    buf.put16(2203, buf.pos);
    cls_script_coll converted;
    for (const cls_script& s : scripts) {
      record_name = "Script " + std::to_string(converted.Count() + 1);
      cls_script& t = converted.AddScript();
      t.Import_ksj_2_ksq(s);
      for (Long j = 0; j < t.State_Count(); ++j) {
        cls_Scriptstate& st = t.ScriptState(j);
        const Long command = st.Command();
        if (command == 1 || command == 8 || command == 17) {
          const Long m = st.Parameter(0);
          if (m < 0 || m >= kSampleCount) throw std::out_of_range("script sample " + std::to_string(m));
          st.set_Parameter(0, slot_of(static_cast<Integer>(m)));
        }
      }
    }
    record_name.clear();
    buf.add_bytes(Build_Script_Block(converted, buf.pos));
  }

  // ---- sample data ----

  std::string sample_file(Integer i) const {
    const Sample_Rec& s = c.Samples[at(i)];
    return with_slashes(i >= kFirstSystemSound ? c.Shared_Data_Path + s.NAME : c.Prj_Dir + s.PFAD + s.NAME);
  }

  std::vector<std::uint8_t> wav_file(Integer i) {
    auto bytes = safe_file::read_bytes(sample_file(i));
    if (!bytes) throw Sample_Data_Error{"sd_sample_data_unreadable"};
    return std::move(*bytes);
  }

  void Write_Record(Integer i) {
    Sample_Rec& s = c.Samples[at(i)];
    const std::vector<std::uint8_t> file = wav_file(i);
    const long long first = static_cast<long long>(s.DATAPOS) - 1;
    if (s.RES != 8 && s.RES != 16) throw Sample_Data_Error{"sd_sample_data_resolution"};
    const long long width = s.RES / 8;
    const long long bytes = static_cast<long long>(s.SIZE) * width;
    if (s.SIZE < 0 || first < 0 || first + bytes > static_cast<long long>(file.size()))
      throw Sample_Data_Error{"sd_sample_data_short"};
    const Long r = buf.pos;
    record[at(i)] = r;
    const Integer play = (s.LOOP == 1 ? 8 : 0) + (s.SHORT == 1 ? 64 : 0);
    // A loop that a project took in unchecked is packaged as a reload would correct it.
    Long loop0 = s.L1, loop1 = s.L2;
    Keep_Loop_Inside(loop0, loop1, s.SIZE);
    if (s.CUT8 == 0 && s.CUT22 == 0) {
      buf.add8(play + (s.RES == 16 ? 128 : 0) + (s.SR == 2 ? 4 : 0) + (s.SR == 3 ? 32 : 0));
      buf.add24le(r + 10 + bytes - width);
      buf.add24le(r + 10 + static_cast<long long>(loop0) * width);
      buf.add24le(r + 10 + static_cast<long long>(loop1) * width);
      buf.add_bytes(file.data() + first, static_cast<std::size_t>(bytes));
      written_points[at(i)] = s.SIZE;
      point_bytes[at(i)] = static_cast<Integer>(width);
    } else {
      if (first + 2LL * s.SIZE > static_cast<long long>(file.size())) throw Sample_Data_Error{"sd_sample_data_short"};
      std::vector<Integer> points(static_cast<std::size_t>(s.SIZE));
      for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = static_cast<Integer>(file[static_cast<std::size_t>(first) + 2 * k] |
                                         (file[static_cast<std::size_t>(first) + 2 * k + 1] << 8));
      if (s.CUT22 != 0) {
        std::vector<Integer> halved;
        if (!Halve_Rate_With_Library(points, halved) || halved.empty())
          throw Sample_Data_Error{"sd_sample_data_resampler"};
        loop0 = Halved_From_Start(loop0);
        loop1 = Halved_From_End(loop1, s.SIZE, static_cast<Long>(halved.size()));
        // Fewer points than expected must not put a loop point outside the data.
        Keep_Loop_In_Sample(loop0, loop1, static_cast<Long>(halved.size()));
        points = std::move(halved);
      }
      const Long n = static_cast<Long>(points.size());
      std::vector<std::uint8_t> data(points.size());
      for (std::size_t k = 0; k < points.size(); ++k) data[k] = Sample_To_8Bit(points[k]);
      written_points[at(i)] = n;
      point_bytes[at(i)] = 1;
      was_halved[at(i)] = s.CUT22 != 0;
      buf.add8(play + (s.SR == 2 || s.SR == 3 ? 4 : 0));
      buf.add24le(r + 9LL + n);
      buf.add24le(r + 10LL + loop0);
      buf.add24le(r + 10LL + loop1);
      buf.add_bytes(data);
    }
    buf.add16(s.ID);
    buf.add_text(s.INFO);
    buf.add8(0);
    buf.align(256);
  }

  void WriteSampleData() {
    buf.align(256);
    buf.skip(256);
    Integer total = 0;
    for (Integer i = 1; i < kSampleCount; ++i)
      if (c.Samples[at(i)].ART > 0) ++total;
    if (total == 0) throw Sample_Data_Error{"sd_sample_data_none"};
    Integer done = 0;
    for (Integer i = 1; i < kSampleCount; ++i) {
      if (c.Samples[at(i)].ART > 0) {
        ++done;
        record_name = "Sample " + std::to_string(i);
        try {
          Write_Record(i);
        } catch (const Field_Overflow&) {
          throw;  // a value of the record, not of its data
        } catch (const Sample_Data_Error& e) {
          throw Sample_Data_Error{e.cause, sample_file(i)};
        } catch (const std::exception&) {
          // The exception's own words are no message for the user: the cause stays general.
          throw Sample_Data_Error{"sd_sample_data_other", sample_file(i)};
        }
        ticks::do_events();
      }
      // The samples take the bar from 3 to 97: 98 to 100 come only as the run gets there, so a
      // run that fails behind the samples leaves the bar where it stopped.
      w.progress(static_cast<Single>(done * 94.0 / total + 3));
    }
  }

  // The slot assignment gave sample i the slot its FNR names. A sample that no used set takes
  // keeps the slot of an earlier assignment, which may now be another sample's: its entries there
  // would overwrite that sample's.
  bool holds_its_slot(Integer i) const {
    const Integer f = c.Samples[at(i)].FNR;
    return f >= 1 && f < kSampleCount && c.Slot_Tab[at(f)] == i;
  }

  void WriteEventTable() {
    buf.put16(2198, event_table);
    buf.put8(2200, 2);
    buf.put8(2201, 8);
    for (Integer i = 1; i < kSampleCount; ++i) {
      const Sample_Rec& s = c.Samples[at(i)];
      if (s.ART <= 0 || !holds_its_slot(i)) continue;
      record_name = "Sample " + std::to_string(i);
      const Long pos[2] = {s.Event1Pos, s.Event2Pos};
      const Integer typ[2] = {s.Event1Typ, s.Event2Typ};
      const Integer act[2] = {s.Event1Akt, s.Event2Akt};
      for (int e = 0; e < 2; ++e) {
        const long long entry = event_table + 16LL * (s.FNR - 1) + 8LL * e;
        buf.put8(entry, typ[e] > 0 ? 1 : 0);
        // The data record starts at an even offset, so rounding the half alone rounds the sum.
        // Halving can put an event on the last point one past the end: it stays on the data,
        // as the loops do.
        const Long at_point = was_halved[at(i)] ? vb::CLng(pos[e] / 2.0) : pos[e];
        const Long point = Keep_In_Sample(at_point, written_points[at(i)]);
        buf.put24le(entry + 1, record[at(i)] + 10 + static_cast<long long>(point) * point_bytes[at(i)]);
        buf.put8(entry + 6, typ[e]);
        buf.put8(entry + 7, act[e]);
      }
    }
  }

  void WriteSampleDirectory() {
    for (Integer k = 1; k < kSampleCount; ++k) {
      const Integer s = c.Slot_Tab[at(k)];
      if (s <= 0 || c.Samples[at(s)].ART <= 0) continue;
      record_name = "Sample " + std::to_string(s);
      buf.put8(4LL * (k - 1), c.Samples[at(s)].ART);
      buf.put24be(4LL * (k - 1) + 1, record[at(s)]);
    }
  }

  // ---- the sections behind the image; each pointer is a file offset ----

  Long file_pos() const { return Ksq_Image_Start + buf.pos; }

  void WriteCvList() {
    record_name = "Lokset " + std::to_string(p.Loksets.Item(1)->Setnummer);
    header.Eprom_Adress = file_pos();
    Integer entries = 0;
    for (Long n = 1; n <= c.Max_CV; ++n) {
      if (n >= 260 && n <= 263) continue;
      buf.add16(n - 1);
      buf.add8(n == 7 || n == 31 || n == 32 ? 0 : cv(n));
      ++entries;
    }
    header.CV_Anzahl = entries;
  }

  void Write_Sample_Names() {
    header.Zeiger_Samplenamen = file_pos();
    Long count = 0;
    for (Integer i = 1; i <= 256; ++i) {
      const Sample_Rec& s = c.Samples[at(i)];
      if (s.ART <= 0 || s.ART >= kSystemSoundArt || !holds_its_slot(i)) continue;
      record_name = "Sample " + std::to_string(i);
      buf.add16(s.FNR);
      buf.skip(4);
      buf.add_text(s.INFO.empty() ? without_extension(s.NAME) : s.INFO);
      ++count;
    }
    header.Anzahl_Samplenamen = count;
  }

  // A table of index bytes and counted texts; pointer and count only when it has an entry. An
  // entry's record is the tag followed by its index + shown.
  void name_table(Long& pointer, Long& count, const std::vector<std::pair<Integer, std::string>>& entries,
                  const char* tag, Integer shown = 0) {
    if (entries.empty()) return;
    pointer = file_pos();
    for (const auto& [index, text] : entries) {
      record_name = std::string(tag) + " " + std::to_string(index + shown);
      buf.add8(index);
      buf.add_text(text);
    }
    count = static_cast<Long>(entries.size());
  }

  template <class Text>
  static std::vector<std::pair<Integer, std::string>> texts_of(Integer last, Text text) {
    std::vector<std::pair<Integer, std::string>> out;
    for (Integer i = 0; i <= last; ++i)
      if (std::string t = text(i); !t.empty()) out.emplace_back(i, std::move(t));
    return out;
  }

  void Write_Sections() {
    part = "ksq_part_cv_list";
    WriteCvList();
    part = "ksq_part_sample_names";
    Write_Sample_Names();
    part = "ksq_part_author_name";
    record_name = "Author_Name";
    header.Author_Name_Adress = file_pos();
    buf.add_text(c.Author_Name.empty() ? "unknown" : c.Author_Name);
    part = "ksq_part_author_mail";
    record_name = "Author_Email";
    header.Author_Mail_Adress = file_pos();
    buf.add_text(c.Author_Email.empty() ? "unknown" : c.Author_Email);

    std::vector<std::pair<Integer, std::string>> scripts;
    Integer i = 0;
    for (const cls_script& s : Project_Scripts()) {
      if (!s.Name().empty()) scripts.emplace_back(i, s.Name());
      ++i;
    }
    part = "ksq_part_script_names";
    name_table(header.Zeiger_Scriptnamen, header.Anzahl_Scriptnamen, scripts, "Script", 1);
    part = "ksq_part_fa_names";
    name_table(header.Zeiger_FAnamen, header.Anzahl_FAnamen, texts_of(14, [&](Integer k) { return p.FA_Text(k); }),
               "FA_Info");
    part = "ksq_part_set_names";
    std::vector<std::pair<Integer, std::string>> sets;
    for (const auto& set : p.Loksets) sets.emplace_back(set->Setnummer, set->Name());
    name_table(header.Zeiger_Setnamen, header.Anzahl_Setnamen, sets, "Lokset");
    part = "ksq_part_sm_names";
    name_table(header.Zeiger_SMnamen, header.Anzahl_SMnamen,
               texts_of(16, [&](Integer k) { return p.SM_Gruppen_Namen(k); }), "SMGR_Info");
    part = "ksq_part_ft_names";
    name_table(header.Zeiger_FTnamen, header.Anzahl_FTnamen, texts_of(29, [&](Integer k) { return p.TastenInfo(k); }),
               "FT_Doku");

    part = "ksq_part_doku";
    record_name.clear();
    const std::vector<std::uint8_t> doku = Doku_to_MsgPack(p.FA_Doku());
    if (!doku.empty()) {
      header.Zeiger_Doku = file_pos();
      header.Doku_Len = static_cast<Long>(doku.size());
      buf.add_bytes(doku);
    }
  }
};

void cls_ksq_file::respond(const std::string& text) {
  if (Response) Response(text);
}

void cls_ksq_file::progress(Single percent) {
  if (Progress) Progress(percent);
}

bool cls_ksq_file::Write_ksq() {
  RTU_File_schreiben();
  return failed_;
}

void cls_ksq_file::RTU_File_schreiben() {
  failed_ = false;
  SounddeskContext& c = ctx();
  Lokset_Guard keep_current;
  const char* part_reached = "ksq_part_image";
  std::string record_reached;
  try {
    Run run(*this, c);
    // The part and record reached stay known to the failure path below, after the run is gone.
    struct Part_Watch {
      Run& r;
      const char*& part;
      std::string& record_name;
      ~Part_Watch() {
        part = r.part;
        record_name = r.record_name;
      }
    } watch{run, part_reached, record_reached};
    cls_project& p = run.p;
    common_ctx().AktLokset = p.Loksets.Item(1);
    respond(Txt(384));
    run.header.Kennung = "SP";
    run.header.Decoderklasse = c.Akt_Flashtyp == 3 ? 2 : 1;
    run.header.Decodertyp = 0;
    run.header.Flash_Start = Ksq_Image_Start;
    ticks::do_events();
    if (c.Decodertyp_Flag) {
      Slot_Failure why;
      failed_ = Assign_Sample_Slots(&why);
      WriteSampleInfoText();
      if (failed_) {
        respond(OwnText(why.cause));
        if (!why.record.empty()) respond(why.record);
        throw Abort{};
      }
    }
    p.CVC.set_Wert(265, p.Loksets.Item(1)->Settyp == 0 ? 1 : 101);
    progress(1);

    run.MarkSampleReduction();
    run.part = "ksq_part_project_name";
    run.Write_Project_Name();
    run.part = "ksq_part_cv_values";
    run.Write_CV_Block();
    run.part = "ksq_part_cv_sets";
    run.Write_CVSet_Block();
    run.part = "ksq_part_steam_sets";
    run.Write_Steam_Sets();
    run.part = "ksq_part_diesel_sets";
    run.Write_Diesel_Sets();
    run.part = "ksq_part_loco_sets";
    run.Write_Loksets();
    run.part = "ksq_part_switch_gear";
    run.Write_Switch_Gear();
    run.part = "ksq_part_sample_events";
    run.Reserve_Event_Table();
    run.part = "ksq_part_scripts";
    run.WriteScriptBlock();

    if (!CV_Only) {
      progress(2);
      run.part = "ksq_part_samples";
      run.WriteSampleData();
      run.part = "ksq_part_sample_events";
      run.WriteEventTable();
      run.part = "ksq_part_image";
      run.record_name = "Decodertyp";
      const long long length = run.buf.pos;
      const long long capacity = Get_Flash_Size(c.Akt_Flashtyp);
      if (capacity <= 0) throw Field_Overflow(c.Akt_Flashtyp, false, "no flash of this type");
      run.record_name.clear();
      if (length >= Max_Image_Len) throw std::length_error("sound image");  // no flash holds it
      if (length > capacity) {
        respond(Txt(385) + std::to_string(length * 100 / capacity) + Txt(386));
        failed_ = true;
      }
      run.header.Flash_Len = static_cast<Long>(length);
      run.buf.put8(2196, (length >> 16) & 0xFF);
      run.buf.put8(2197, (length >> 8) & 0xFF);
      progress(98);
      run.part = "ksq_part_samples";
      run.WriteSampleDirectory();
      progress(99);
      run.Write_Sections();
    }

    std::vector<std::uint8_t> file(static_cast<std::size_t>(Ksq_Image_Start), 0);
    const std::vector<std::uint8_t> head = run.header.Get_Header();
    std::copy(head.begin(), head.end(), file.begin());
    std::vector<std::uint8_t> body = run.buf.cut();
    if (!failed_) {
      const std::uint32_t crc = Image_CRC32(body);
      for (int k = 0; k < 4; ++k)
        body.at(static_cast<std::size_t>(run.cv_block + 244 + k)) = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    }
    file.insert(file.end(), body.begin(), body.end());
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    std::error_code ec;
    const bool existed = std::filesystem::exists(File_Name, ec);
    const safe_file::Failure failure = safe_file::write_file(File_Name, bytes);
    if (failure != safe_file::Failure::None) {
      respond(OwnText("ksq_save_failed") + " " + File_Name);
      respond(Write_Failure_Text(failure));
      if (existed && failure != safe_file::Failure::Is_Folder) respond(OwnText("save_previous_kept"));
      throw Abort{};
    }
    progress(100);
    return;
  } catch (const Sample_Data_Error& e) {
    respond("Fehler beim Sampledaten verarbeiten!");
    if (!e.file.empty()) respond(e.file);
    respond(OwnText(e.cause));
  } catch (const Abort&) {
  } catch (const Field_Overflow& e) {
    // A value that does not fit its field: the part, the record and the value.
    respond(OwnText("ksq_part_not_storable") + " " + OwnText(part_reached));
    const std::string value = e.text ? std::to_string(e.value) + " " + OwnText("ksq_text_characters")
                                     : std::to_string(e.value);
    respond(record_reached.empty() ? value : record_reached + ": " + value);
  } catch (const std::exception&) {
    respond(OwnText("ksq_part_not_storable") + " " + OwnText(part_reached));
    if (!record_reached.empty()) respond(record_reached);
  }
  // The failure path: nothing is written, so an older package stays as it was.
  failed_ = true;
  respond(Txt(194));
}

}  // namespace sounddesk
