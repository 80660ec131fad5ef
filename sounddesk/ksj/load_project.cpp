#include "sounddesk/ksj/load_project.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "common/cv/cv_address.h"
#include "common/platform/codepage.h"
#include "common/platform/file_names.h"
#include "common/platform/recent_files.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/project/ksj_text.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/volume_table.h"
#include "common/ui/text_table.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/cv_rules.h"
#include "sounddesk/project/softwarefile.h"
#include "sounddesk/project/wav_file.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace fs = std::filesystem;

namespace {

const char* finding_of(Long code) {
  switch (code) {
    case 10: return "  Wav-Datei nicht gefunden!";
    case 4: return "  Ungültige Komprimierung!";
    case 5: return "  Stereo-Dateien werden nicht unterstützt!";
    case 6: return "  Samplerate nicht unterstützt!";
    case 7: return "  Auflösung nicht unterstützt!";
    case 9: return "  Datei zu groß!";
    default: return "  Wav-Header defekt!";
  }
}

// The finding lines of one record: its name once, then a line for each finding (indented by two
// blanks). A record already listed takes the new findings below its others.
struct Record_Findings {
  std::vector<std::string>& lines;
  std::string record;
  bool listed = false;
  std::size_t at = 0;  // where the next finding goes

  void add(const std::string& finding) {
    if (!listed) at = block_end();
    listed = true;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), finding);
  }
  std::size_t block_end() {
    const auto is_finding = [](const std::string& line) { return line.starts_with("  "); };
    auto h = std::find_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line == record && !is_finding(line); });
    if (h == lines.end()) {
      lines.push_back(record);
      return lines.size();
    }
    return static_cast<std::size_t>(std::find_if_not(h + 1, lines.end(), is_finding) - lines.begin());
  }
  // A value the package cannot hold is put to `to`, with a line naming the key and the value.
  template <class T>
  void clamp(const std::string& key, T& value, long long lo, long long hi, long long to) {
    if (value >= lo && value <= hi) return;
    moved(key, value, to);
    value = static_cast<T>(to);
  }
  void moved(const std::string& key, long long was, long long to) {
    add("  " + key + " " + std::to_string(was) + ": " + OwnText("sd_load_value_clamped") + " " + std::to_string(to));
  }
  template <class T>
  void clamp(const std::string& key, T& value, long long lo, long long hi) {
    clamp(key, value, lo, hi, std::clamp<long long>(value, lo, hi));
  }
  // A text the package keeps as a counted string (a length byte) is cut to 255 characters; true
  // when it was.
  bool cut(const std::string& key, std::string& text) {
    const std::string raw = cp1252::from_utf8(text);
    if (raw.size() <= 255) return false;
    add("  " + key + ": " + std::to_string(raw.size()) + " " + OwnText("sd_load_text_cut"));
    text = cp1252::to_utf8(raw.substr(0, 255));
    return true;
  }
};

// A sample record the package cannot hold goes, as a free record.
void drop(Sample_Rec& s) {
  s.ART = 0;
  s.NAME.clear();
}

void check_sample(Integer n, std::vector<std::string>& lines) {
  Sample_Rec& s = ctx().Samples[static_cast<std::size_t>(n)];
  const std::string path = Sample_Path(n);
  Record_Findings found{lines, path};
  // The sample directory keeps the type in one byte.
  if (s.ART > 255 || s.ART < 0) {
    found.add("  ART " + std::to_string(s.ART) + ": " + OwnText("sd_load_sample_dropped"));
    drop(s);
    return;
  }
  if (n < kFirstSystemSound) {
    std::string pfad = s.PFAD;
    if (!Safe_Sample_Folder(pfad) || !Safe_Sample_Name(s.NAME)) {
      // A folder or name that would reach outside the project folder is not followed.
      found.add("  Wav-Datei nicht gefunden!");
      drop(s);
      return;
    }
    s.PFAD = pfad;
  }
  Wav_Info w = Read_Wav_File(n < kFirstSystemSound ? ctx().Prj_Dir + s.PFAD + s.NAME : path);
  // A name whose letter case differs from the file's is looked up in the folder only when the
  // file is not found as written.
  if (w.ErrNum == 10 && n < kFirstSystemSound) w = Read_Wav_File(file_names::resolve_ci(ctx().Prj_Dir + s.PFAD + s.NAME));
  if (w.ErrNum != 0) {
    found.add(finding_of(w.ErrNum));
    drop(s);
    return;
  }
  s.SIZE = w.SampleCount;
  s.DATAPOS = w.DataStart;
  if (s.SIZE <= 0) {
    // A header that leaves no sample data: nothing a package could play.
    found.add("  SIZE " + std::to_string(s.SIZE) + ": " + OwnText("sd_load_no_sample_data"));
    drop(s);
    return;
  }
  const Long last = s.SIZE - 1;
  if (w.Bits != s.RES) {
    found.add(w.Bits == 8 ? "  Auflösung -> 8Bit" : "  Auflösung -> 16Bit");
    s.RES = w.Bits == 8 ? 8 : 16;
  }
  if (w.RateCode != s.SR) {
    if (s.SR == 2 && w.RateCode == 3) {
      found.add("  Samplerate 22kHz -> 44kHz");
      if (w.LoopStart > 0) s.L1 = w.LoopStart;
      else if (s.L1 * 2 < s.SIZE) s.L1 *= 2;
      if (w.LoopEnd < last) s.L2 = w.LoopEnd;
      else if (s.L2 * 2 < s.SIZE) s.L2 *= 2;
      s.Event1Pos *= 2;
      s.Event2Pos *= 2;
    }
    s.SR = w.RateCode;
  }
  // The clamps run after the conversion: a file shorter than twice its recorded length, or loop
  // points of the file itself, must not leave a loop or event point outside the sample.
  const Long l1 = s.L1, l2 = s.L2;
  const Loop_Moved loop = Keep_Loop_Inside(s.L1, s.L2, s.SIZE);
  if (loop.start) found.moved("L1", l1, s.L1);
  if (loop.end) found.moved("L2", l2, s.L2);
  found.clamp("Event1Pos", s.Event1Pos, 0, last, 0);
  found.clamp("Event2Pos", s.Event2Pos, 0, LLONG_MAX, 0);
  found.clamp("Event2Pos", s.Event2Pos, 0, last, last);
  found.clamp("LOOPCNT", s.LOOPCNT, 0, 7, 0);
  // A slot outside the project samples' own is no slot yet: the build gives it one, where a slot of
  // a system sound would play that sound instead.
  if (n < kFirstSystemSound) found.clamp("FNR", s.FNR, 0, kLastProjectSlot, 0);
  // The event table holds each kind and action in one byte.
  found.clamp("Event1Typ", s.Event1Typ, 0, 255);
  found.clamp("Event1Akt", s.Event1Akt, 0, 255);
  found.clamp("Event2Typ", s.Event2Typ, 0, 255);
  found.clamp("Event2Akt", s.Event2Akt, 0, 255);
  found.cut("INFO", s.INFO);
}

// The values of the used sound sets that the package holds in narrower fields than the project:
// a steam step's time becomes one byte (255 - time / 3.5); a diesel set's speed limit and
// pantograph switch share one byte (limit x 8 + switch), its steps, type and thresholds take one
// byte each.
void check_sound_sets(std::vector<std::string>& lines) {
  auto& c = ctx();
  for (std::size_t i = 0; i < c.DSets.size(); ++i) {
    DSet_Rec& d = c.DSets[i];
    if (d.used == 0) continue;
    Record_Findings found{lines, "DSet " + std::to_string(i)};
    // The last step's time is written as 0 whatever it holds.
    for (Integer k = 0; k < d.STUFEN; ++k)
      found.clamp("Zeit " + std::to_string(k), d.time.at(static_cast<std::size_t>(k)), 0, 892);
  }
  for (std::size_t i = 0; i < c.DiSets.size(); ++i) {
    DiSet_Rec& d = c.DiSets[i];
    if (d.used == 0) continue;
    Record_Findings found{lines, "DiSet " + std::to_string(i)};
    found.clamp("SPEEDLIM", c.SpeedLim.at(32 + i), 0, 31);
    found.clamp("PANTOAUS", c.PantoAus.at(32 + i), 0, 7);
    found.clamp("STUFEN", d.STUFEN, 0, 255);
    found.clamp("TYP", d.TYP, 0, 255);
    for (std::size_t k = 1; k < d.SCHWELLE_a.size(); ++k) {
      found.clamp("SCHWELLE " + std::to_string(k), d.SCHWELLE_a[k], 0, 255);
      found.clamp("SCHWELLE " + std::to_string(k), d.SCHWELLE_b[k], 0, 255);
    }
  }
  // A switch-gear set's volume step picks the volume byte of its loco sets' CV 590.
  for (std::size_t i = 0; i < c.HGSets.size(); ++i) {
    Record_Findings found{lines, "HGSet " + std::to_string(i)};
    found.clamp("HGVOLUME", c.HGSets[i].HGVOLUME, 0, static_cast<long long>(Volume_Table.size()) - 1);
  }
}

// The sound elements' values become CV bytes of their loco set: flags are 0 or 1 (several share
// one byte), a loop count adds to the flags, times and outputs take a byte each.
void check_sound_elements(std::vector<std::string>& lines) {
  for (const auto& set : Akt_Project().Loksets) {
    cls_Lokset& l = As_Sound_Lokset(*set);
    const std::string lokset = "Lokset " + std::to_string(set->Setnummer) + ", ";
    for (Integer k = 0; k < 29; ++k) {
      FTaste_Flags_Rec f = l.FTasten.Flags(k);
      Record_Findings found{lines, lokset + "Func F" + std::to_string(k)};
      found.clamp("LOOP", f.LoopFlag, 0, 1, 0);
      found.clamp("SHORT", f.ShortFlag, 0, 1, 0);
      found.clamp("VW", f.RiVwFlag, 0, 1, 0);
      found.clamp("RW", f.RiRwFlag, 0, 1, 0);
      found.clamp("FS", f.FahrFlag, 0, 1, 0);
      found.clamp("LOOPCNT", f.LoopCnt, 0, 7, 0);
      if (found.listed) l.FTasten.set_Flags(k, f);
    }
    cls_ZufGen& z = l.ZufGen;
    for (Integer g = 0; g < 8; ++g) {
      Integer min = z.IntervalMin(g), max = z.IntervalMax(g), dauer = z.LoopDauer(g);
      ZufGen_Flags_Rec f{z.StandFlag(g), z.FahrFlag(g)};
      Record_Findings found{lines, lokset + "Zuf " + std::to_string(g)};
      found.clamp("INTMIN", min, 0, 255);
      found.clamp("INTMAX", max, 0, 255);
      found.clamp("DAUER", dauer, 0, 255);
      found.clamp("STAND", f.StandFlag, 0, 1, 0);
      found.clamp("FAHRT", f.FahrFlag, 0, 1, 0);
      if (!found.listed) continue;
      z.set_IntervalMin(g, min);
      z.set_IntervalMax(g, max);
      z.set_LoopDauer(g, dauer);
      z.set_Flags(g, f);
    }
    for (Integer i = 0; i < 4; ++i) {
      Integer dauer = l.ReedSounds.LoopDauer(i);
      Record_Findings found{lines, lokset + "Reed " + std::to_string(i)};
      found.clamp("DAUER", dauer, 0, 255);
      if (found.listed) l.ReedSounds.set_LoopDauer(i, dauer);
    }
    for (Integer n = 0; n < 6; ++n) {
      // 16..254 never get stored, so what lies outside the byte is below 0 and becomes output 0.
      Integer output = l.SoundFAs.FA_Index(n);
      Record_Findings found{lines, lokset + "SampleFunc " + std::to_string(n)};
      found.clamp("OUTPUT", output, 0, 255);
      if (found.listed) l.SoundFAs.set_FA_Index(n, output);
    }
  }
}

// The texts of the function outputs and the mapping groups become counted strings.
void check_names(std::vector<std::string>& lines) {
  cls_project& p = Akt_Project();
  for (Integer i = 0; i <= 14; ++i) {
    std::string text = p.FA_Text(i);
    Record_Findings found{lines, "FA_Info " + std::to_string(i)};
    if (found.cut("INFO", text)) p.set_FA_Text(i, text);
  }
  for (Integer i = 0; i <= 16; ++i) {
    std::string text = p.SM_Gruppen_Namen(i);
    Record_Findings found{lines, "SMGR_Info " + std::to_string(i)};
    if (found.cut("INFO", text)) p.set_SM_Gruppen_Namen(i, text);
  }
  for (Integer i = 0; i <= 29; ++i) {
    std::string text = p.TastenInfo(i);
    Record_Findings found{lines, "FT_Doku " + std::to_string(i)};
    if (found.cut("NAME", text)) p.set_TastenInfo(i, text);
  }
  for (const auto& set : p.Loksets) {
    std::string text = set->StoredName();
    Record_Findings found{lines, "Lokset " + std::to_string(set->Setnummer)};
    if (found.cut("NAME", text)) set->set_Name(text);
  }
  // The documentation block holds its texts as MessagePack strings of at most 255 characters.
  Long column = 0;
  for (const auto& spalte : p.FA_Doku()) {
    Record_Findings found{lines, "FA_Doku " + std::to_string(++column)};
    found.cut("SPALTENNAME", spalte->Spaltenname);
    for (const auto& block : *spalte)
      for (Long j = 0; j <= block->IndexMax; ++j) {
        std::string text = block->Text(j);
        if (found.cut("TEXT " + block->TypName() + " " + std::to_string(j), text)) block->set_Text(j, text);
      }
  }
  cls_script_coll& scripts = Project_Scripts();
  for (Long n = 1; n <= scripts.Count(); ++n) {
    std::string text = scripts.Item(n).Name();
    Record_Findings found{lines, "Script " + std::to_string(n)};
    if (found.cut("Name", text)) scripts.Item(n).set_Name(text);
  }
}

// A loco set's CV values go into the package as bytes; -1 stands for no value of its own (the
// CV's reset value goes in), so a value below it becomes that.
void check_cv_values(std::vector<std::string>& lines) {
  for (const auto& set : Akt_Project().Loksets)
    for (const auto& cv : *set) {
      Record_Findings found{lines, "Lokset " + std::to_string(set->Setnummer) + ", CV " + std::to_string(cv->Num)};
      found.clamp("LokspezCV", cv->Wert, -1, 255);
    }
}

// The reading gave a project without a type a new project's type 3.
void check_decoder_type(const Ksj_Read_Result& read, std::vector<std::string>& lines) {
  Record_Findings found{lines, "Decodertyp"};
  Long type = read.decoder_type;
  if (!read.decoder_type_given) found.add("  NUMMER: " + OwnText("sd_load_decoder_type_missing") + " 3");
  else found.clamp("NUMMER", type, 1, 3, 3);
}

// A CV set's number travels as one byte, 0 being the decoder's own set: a CV set numbered
// otherwise moves to a free number a package can hold.
void check_cv_set_numbers(std::vector<std::string>& lines) {
  auto& sets = Akt_Project().Loksets;
  std::vector<Integer> outside;
  for (const auto& set : sets)
    if (set->Settyp == 2 && !Package_Holds_Lokset(set->Setnummer)) outside.push_back(set->Setnummer);
  for (Integer n : outside) {
    Integer free = sets.Get_New_Setnum(2);
    for (Integer k = 1; free == 0 && k <= 255; ++k)
      if (cls_Loksets::Settyp_Of(k) == 2 && !sets.Exists_Lokset(k)) free = k;
    if (free == 0) continue;
    Record_Findings found{lines, "Lokset " + std::to_string(n)};
    Integer number = n;
    found.clamp("NUMMER", number, 1, 255, free);
    sets.change_Setnummer(n, free);
  }
}

}  // namespace

std::string Sample_Path(Integer n) {
  const Sample_Rec& s = ctx().Samples.at(static_cast<std::size_t>(n));
  if (n >= kFirstSystemSound) return ctx().Shared_Data_Path + s.NAME;
  std::string pfad = s.PFAD;
  for (char& ch : pfad)
    if (ch == '\\') ch = '/';
  return ctx().Prj_Dir + pfad + s.NAME;
}

std::vector<std::string> Finish_Load(const Ksj_Read_Result& read) {
  auto& c = ctx();
  auto& h = c.Hooks;
  cls_project& p = Akt_Project();
  try {
    p.CVC.Akt_Refs();
    if (!read.new_format) {
      p.Loksets.AktLokset_Set_First();
      Migrate_old_Project();
    }
  } catch (const std::exception&) {
  }
  if (!c.Softwarefile_Info.Path.empty()) Read_Softwarefile_Entry(c.Softwarefile_Info.Path);
  c.List3.clear();
  std::vector<std::string> lines;
  for (const auto& u : read.unread) Record_Findings{lines, u.record}.add(u.line);
  check_decoder_type(read, lines);
  for (Integer n = 1; n < kSampleCount; ++n) {
    if (c.Samples[static_cast<std::size_t>(n)].ART == 0) continue;
    try {
      check_sample(n, lines);
    } catch (const std::exception&) {
      lines.push_back(Sample_Path(n));
      c.Samples[static_cast<std::size_t>(n)].ART = 0;
    }
  }
  check_sound_sets(lines);
  check_sound_elements(lines);
  check_names(lines);
  check_cv_values(lines);
  check_cv_set_numbers(lines);
  if (!lines.empty() && c.frm_sample_fehlen) c.frm_sample_fehlen(lines);
  for (Integer n = 1; n <= std::min<Integer>(c.Max_Sample_Nr, kSampleCount - 1); ++n) {
    const Integer art = c.Samples[static_cast<std::size_t>(n)].ART;
    if (art >= 1 && art <= 254) c.List3.push_back(n);
  }
  Run_Hook(h.List3_Changed);
  if (read.address_given && c.Lok_Adresse >= 1 && c.Lok_Adresse <= cvaddr::Max_Address) cvaddr::Write_Address(c.Lok_Adresse);
  if (read.keep_address == 1)
    for (Long cv : {1, 17, 18, 29}) p.CVC.Active(cv, false);
  p.CVC.set_Wert(31, 0);
  p.CVC.set_Wert(32, 1);
  p.CVC.Active(31, false);
  p.CVC.Active(32, false);
  Run_Hook(h.Decodertyp_Changed);
  {
    Event_Lock_Raised lock;
    Set_Akt_Lokset(0);
    Update_Lokset_Menu();
    Run_Hook(c.Akt_Soundablauf);
  }
  Run_Hook(h.refresh_sets);
  Run_Hook(h.Redraw_CV_List);
  Run_Hook(h.Update_Script_Mnu);
  Run_Hook(h.cmd_file_Click);
  Assign_Sample_Slots();
  if (c.frm_Loks_open) Run_Hook(h.RedrawSets);
  Set_Modified(false);
  return lines;
}

bool Load_Project() {
  auto& c = ctx();
  const std::string path = c.Prj_Dir + c.Prj_File;
  recent_files::Add(c.Recent_Files, path);
  Run_Hook(c.Rebuild_Recent_Menu_Hook);
  c.StartMode = 0;
  std::optional<ksj::Reader> r;
  std::error_code ec;
  if (!c.Prj_File.empty() && fs::is_regular_file(path, ec)) r = ksj::Reader::open(path);
  if (!r) {
    c.StartMode = 11;
    return false;
  }
  Clear_Project();
  const Ksj_Read_Result read = Read_Ksj(*r);
  Finish_Load(read);
  return true;
}

}  // namespace sounddesk
