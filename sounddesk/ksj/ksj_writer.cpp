/*
 * Builds the KSJ text of the current project and saves it as the project file. Ksj_Text keeps the
 * first loco set current for the time of writing (Lokset_Kept) and runs the sets hook. It then
 * writes the records in a fixed order: head, samples, loco sets, steam, diesel and switch-gear
 * sets, per-set elements, names and docs, CVs, and project info. It moves the shared progress
 * string on from step to step. Save_Ksj_File turns the text into cp1252 and writes it through
 * safe_file. It keeps the buffer for the next save, and only on success clears the modified flag
 * and updates the recent files.
 */
#include "sounddesk/ksj/ksj_writer.h"

#include <filesystem>

#include "common/platform/codepage.h"
#include "common/platform/recent_files.h"
#include "common/platform/safe_file.h"
#include "common/platform/version.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/project/ksj_text.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_file.h"
#include "common/script/script_host.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/cv_rules.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

// The context's version string wins when it is set; otherwise the program's own version is
// written.
std::string Prg_Version() {
  const std::string& v = ctx().Version_String;
  return v.empty() ? Program_Version_String() : v;
}

namespace {

// Settyp 0 and 1 have names; every other value, such as 2, is written as "KEIN".
const char* kind_text(Long settyp) {
  switch (settyp) {
    case 0: return "DAMPF";
    case 1: return "DIESEL";
    default: return "KEIN";
  }
}

// The "Version" record comes first, because the reader uses it to decide whether the LOK numbers
// below are set numbers. Here they always are, since the other records write l.Setnummer.
// "Softwarefile" is written only when Integrated is exactly 1.
void write_head(ksj::Writer& w) {
  auto& c = ctx();
  w.tag("Version").key_text("KLV", Prg_Version()).close("Version");
  w.tag("Decodertyp").key("NUMMER", Akt_Project().CDecoder.Flashtyp()).close("Decodertyp");
  w.tag("ResetSetAktiv").key("VALUE", c.Reset_Set_Aktiv).close("ResetSetAktiv");
  w.tag("Vorlagenfile").key_text("FILE", c.Vorlagenfile).close("Vorlagenfile");
  if (c.Softwarefile_Info.Integrated == 1)
    w.tag("Softwarefile").key_text("FILE", c.Softwarefile_Info.Path).close("Softwarefile");
}

// Files written on Windows and read there keep "\\" between folders.
std::string windows_folder(std::string pfad) {
  for (char& ch : pfad)
    if (ch == '/') ch = '\\';
  return pfad;
}

void write_samples(ksj::Writer& w) {
  auto& c = ctx();
  // Samples run from 1 and stop before the system sounds. The bound is whichever is lower,
  // Max_Sample_Nr or kFirstSystemSound - 1.
  const Integer last = std::min<Integer>(c.Max_Sample_Nr, kFirstSystemSound - 1);
  for (Integer i = 1; i <= last; ++i) {
    const Sample_Rec& s = c.Samples[static_cast<std::size_t>(i)];
    // An ART of zero or below marks an empty slot, which gets no record.
    if (s.ART <= 0) continue;
    w.tag("Sample").key("NUMMER", i).key_text("PFAD", windows_folder(s.PFAD)).key_text("NAME", s.NAME).key("ART", s.ART);
    w.key("SIZE", s.SIZE).key("L1", s.L1).key("L2", s.L2);
    w.key("Event1Pos", s.Event1Pos).key("Event1Typ", s.Event1Typ).key("Event1Akt", s.Event1Akt);
    w.key("Event2Pos", s.Event2Pos).key("Event2Typ", s.Event2Typ).key("Event2Akt", s.Event2Akt);
    w.key("SR", s.SR).key("RES", s.RES).key_text("INFO", s.INFO).key("LOOP", s.LOOP).key("SHORT", s.SHORT);
    w.key("FNR", s.FNR).close("Sample");
  }
}

void write_loksets(ksj::Writer& w) {
  for (const auto& p : Akt_Project().Loksets) {
    cls_Lokset& l = As_Sound_Lokset(*p);
    w.tag("Lokset").key("NUMMER", l.Setnummer).key_text("NAME", l.Name()).key_text("ABLAUFTYP", kind_text(l.Settyp));
    // A loco set of type 2 gets no ABLAUFINDEX key.
    if (l.Settyp != 2) w.key("ABLAUFINDEX", l.Soundablaufindex());
    w.key("HG_SCHALTWERK", l.HGSchaltwerk.HGSchaltwerkNr()).close("Lokset");
  }
}

void write_steam_sets(ksj::Writer& w) {
  auto& c = ctx();
  for (Integer i = 0; i < 32; ++i) {
    const DSet_Rec& d = c.DSets[static_cast<std::size_t>(i)];
    if (d.used == 0) continue;
    w.tag("DSet").key("NUMMER", i).key_text("NAME", d.NAME).key("STUFEN", d.STUFEN).key("SLOTS", d.SLOTS);
    // For each stage s, the bare values are the samples at s + 10*(l + 3*k) for l 0..2 and k
    // 0..SLOTS, followed by the stage's time. For example, s=2, l=1, k=1 reads index 42.
    for (Integer s = 0; s <= d.STUFEN; ++s) {
      for (Integer l = 0; l <= 2; ++l)
        for (Integer k = 0; k <= d.SLOTS; ++k) w.bare(d.sample.at(static_cast<std::size_t>(s + 10 * (l + 3 * k))));
      // The last stage carries 0 instead of a time.
      w.bare(s == d.STUFEN ? 0 : d.time.at(static_cast<std::size_t>(s)));
    }
    // PantoAus is shared: steam sets use entries 0..31 and diesel sets use 32..63.
    w.key("PANTOAUS", c.PantoAus[static_cast<std::size_t>(i)]).close("DSet");
  }
}

void write_diesel_sets(ksj::Writer& w) {
  auto& c = ctx();
  for (Integer i = 0; i < 32; ++i) {
    const DiSet_Rec& d = c.DiSets[static_cast<std::size_t>(i)];
    if (d.used == 0) continue;
    w.tag("DiSet").key("NUMMER", i).key_text("NAME", d.NAME).key("STUFEN", d.STUFEN);
    // Only positive entries are written, each as SAMPLE with its index and value, so a gap in the
    // indices means no sample.
    for (Integer j = 0; j <= 62; ++j)
      if (d.sample[static_cast<std::size_t>(j)] > 0) w.key("SAMPLE", j, d.sample[static_cast<std::size_t>(j)]);
    w.key("TYP", d.TYP);
    // With STUFEN below 11 there are 10 threshold pairs, otherwise 20. For example, STUFEN 12
    // writes SCHWELLE 1..20.
    const Integer n = d.STUFEN < 11 ? 10 : 20;
    for (Integer k = 1; k <= n; ++k)
      w.key("SCHWELLE", k, d.SCHWELLE_a[static_cast<std::size_t>(k)], d.SCHWELLE_b[static_cast<std::size_t>(k)]);
    w.key("PANTOAUS", c.PantoAus[static_cast<std::size_t>(32 + i)]);
    w.key("SPEEDLIM", c.SpeedLim[static_cast<std::size_t>(32 + i)]).close("DiSet");
  }
}

void write_switch_gear_sets(ksj::Writer& w) {
  auto& c = ctx();
  // Every set that holds a sample in any entry, set 32 and entry 32 included, so that none is lost.
  for (Integer i = 0; i <= 32; ++i) {
    const HGSet_Rec& h = c.HGSets[static_cast<std::size_t>(i)];
    bool any = false;
    // Any positive entry keeps the set; a set with no sample in any of its entries gets no record.
    for (Integer v : h.sample) any = any || v > 0;
    if (!any) continue;
    w.tag("HGSet").key("NUMMER", i);
    for (Integer j = 0; j <= 32; ++j)
      if (h.sample[static_cast<std::size_t>(j)] > 0) w.key("SAMPLE", j, h.sample[static_cast<std::size_t>(j)]);
    w.key("HGVOLUME", h.HGVOLUME).close("HGSet");
  }
}

template <class F>
void each_lokset(F f) {
  for (const auto& p : Akt_Project().Loksets) f(As_Sound_Lokset(*p));
}

void write_elements(ksj::Writer& w, std::string& progress) {
  progress = "Daten schreiben 6";
  each_lokset([&](cls_Lokset& l) {
    // Function keys 0..28 are written. Key 0 goes out as NUMMER 256 and key k as k-1, so key 1
    // becomes 0 and key 28 becomes 27.
    for (Integer k = 0; k <= 28; ++k) {
      const Integer s = l.FTasten.Sample(k);
      // A sample number below 1 means the entry is unused, and the same test skips empty entries
      // in each block below.
      if (s < 1) continue;
      w.tag("Func").key("LOK", l.Setnummer).key("NUMMER", k == 0 ? 256 : k - 1).key("SAMPLE", s);
      w.key("LAUTST", l.FTasten.Volume(k)).key("LOOP", l.FTasten.LoopFlag(k)).key("SHORT", l.FTasten.ShortFlag(k));
      w.key("VW", l.FTasten.RiVwFlag(k)).key("RW", l.FTasten.RiRwFlag(k)).key("FS", l.FTasten.FahrFlag(k));
      w.key("LOOPCNT", l.FTasten.LoopCnt(k)).close("Func");
    }
  });
  progress = "Daten schreiben 7";
  progress = "Daten schreiben 8";
  each_lokset([&](cls_Lokset& l) {
    for (Integer k = 0; k <= 15; ++k) {
      const Integer s = l.AblaufSounds.Sample(k);
      if (s < 1) continue;
      w.tag("Abl").key("LOK", l.Setnummer).key("NUMMER", k).key("SAMPLE", s);
      w.key("LAUTST", l.AblaufSounds.Volume(k)).close("Abl");
    }
  });
  progress = "Daten schreiben 9";
  each_lokset([&](cls_Lokset& l) {
    for (Integer k = 0; k <= 7; ++k) {
      const Integer s = l.ZufGen.Sample(k);
      if (s < 1) continue;
      w.tag("Zuf").key("LOK", l.Setnummer).key("NUMMER", k).key("SAMPLE", s).key("LAUTST", l.ZufGen.Volume(k));
      w.key("INTMIN", l.ZufGen.IntervalMin(k)).key("INTMAX", l.ZufGen.IntervalMax(k));
      w.key("DAUER", l.ZufGen.LoopDauer(k)).key("STAND", l.ZufGen.StandFlag(k));
      w.key("FAHRT", l.ZufGen.FahrFlag(k)).close("Zuf");
    }
  });
  progress = "Daten schreiben 10";
  each_lokset([&](cls_Lokset& l) {
    for (Integer k = 0; k <= 3; ++k) {
      const Integer s = l.ReedSounds.Sample(k);
      if (s < 1) continue;
      w.tag("Reed").key("LOK", l.Setnummer).key("NUMMER", k).key("SAMPLE", s);
      w.key("LAUTST", l.ReedSounds.Volume(k)).key("DAUER", l.ReedSounds.LoopDauer(k)).close("Reed");
    }
  });
  progress = "Daten schreiben 11";
  progress = "Daten schreiben 12";
  each_lokset([&](cls_Lokset& l) {
    for (Integer k = 0; k <= 5; ++k) {
      const Integer s = l.SoundFAs.Sample(k);
      if (s < 1) continue;
      w.tag("SampleFunc").key("LOK", l.Setnummer).key("NUMMER", k).key("SAMPLE", s);
      w.key("OUTPUT", l.SoundFAs.FA_Index(k)).close("SampleFunc");
    }
  });
}

void write_names(ksj::Writer& w, std::string& progress) {
  cls_project& p = Akt_Project();
  progress = "Daten schreiben 13";
  // All 15 FA_Info records are written, even with empty text.
  for (Integer i = 0; i <= 14; ++i) w.tag("FA_Info").key("NUMMER", i).key_text("INFO", p.FA_Text(i)).close("FA_Info");
  // FT_Doku appears only when some key name is counted. Index 29 is written as 255, and empty
  // names are skipped.
  if (p.FT_Namen_Cnt() > 0) {
    w.tag("FT_Doku");
    for (Integer i = 0; i <= 29; ++i)
      if (!p.TastenInfo(i).empty()) w.text("NAME").num(i == 29 ? 255 : i).text(p.TastenInfo(i)).end();
    w.close("FT_Doku");
  }
  w.tag("FA_Doku");
  // Only used columns and used types are written, each type followed by its non-empty texts from
  // index 0 to IndexMax.
  for (const auto& col : p.FA_Doku()) {
    if (!col->Spalte_used()) continue;
    w.key_text("SPALTENNAME", col->Spaltenname);
    for (const auto& block : *col) {
      if (!block->Typ_used()) continue;
      w.key_text("TYP", block->TypName());
      for (Long j = 0; j <= block->IndexMax; ++j)
        if (!block->Text(j).empty()) w.text("TEXT").num(j).text(block->Text(j)).end();
    }
  }
  w.close("FA_Doku");
  progress = "Daten schreiben 14";
  // All 17 group names are written, empty or not.
  for (Integer i = 0; i <= 16; ++i)
    w.tag("SMGR_Info").key("NUMMER", i).key_text("INFO", p.SM_Gruppen_Namen(i)).close("SMGR_Info");
  progress = "Daten schreiben 15";
  const cls_script_coll& scripts = Project_Scripts();
  if (scripts.Count() > 0) {
    w.tag("Scripts");
    // Scripts are numbered from 1. Each "Script" key is followed by that script's own records.
    for (Long s = 1; s <= scripts.Count(); ++s) {
      w.key("Script", s);
      Write_Script_Records(w.fields(), scripts.Item(s));
    }
    w.close("Scripts");
  }
}

void write_cvs(ksj::Writer& w, std::string& progress) {
  auto& c = ctx();
  cls_project& p = Akt_Project();
  progress = "Daten schreiben 16";
  progress = "Daten schreiben 17";
  for (const auto& cv : p.CVC)
    if (CV_Element_Kind(cv->Num()) == 0 && !cv->Lokspez() && cv->Aktiv()) w.text("CV").num(cv->Num()).num(cv->Wert()).end();
  progress = "Daten schreiben 18";
  for (const auto& set : p.Loksets) {
    // Each loco set is made current before its CVs are written, so the values below are read while
    // that set is current.
    c.AktLokset = set;
    w.tag("LokspezCVs").text("LOK").num(set->Settyp).num(set->Setnummer).end();
    for (const auto& cv : p.CVC) {
      if (CV_Element_Kind(cv->Num()) != 0) continue;
      // A set of type 2 takes every active CV; any other set takes only the active loco-specific
      // ones.
      const bool take = set->Settyp == 2 ? cv->Aktiv() : cv->Lokspez() && cv->Aktiv();
      if (take) w.text("LokspezCV").num(cv->Num()).num(cv->Wert()).end();
    }
    w.close("LokspezCVs");
  }
  // The first set becomes current again. At the end of Ksj_Text, Lokset_Kept then brings back the
  // one that was current before.
  if (p.Loksets.Count() > 0) c.AktLokset = p.Loksets.Item(1);
}

void write_info(ksj::Writer& w, std::string& progress) {
  const auto& info = ctx().Projekt_Info;
  progress = "Daten schreiben 20";
  if (info.empty()) return;
  w.tag("Projekt-Info");
  // An odd item at the end has no value and is left out.
  for (std::size_t i = 0; i + 1 < info.size(); i += 2) {
    // The NUMMER value is parsed with Val and rounded half to even, so "2.5" is written as 2 and
    // "3.5" as 4. Any other key is written as two texts.
    if (info[i] == "NUMMER") w.text("NUMMER").num(static_cast<long long>(vb::RoundHalfEven(vb::Val(info[i + 1])))).end();
    else w.text(info[i]).text(info[i + 1]).end();
  }
  w.close("Projekt-Info");
}

// Room for the text, so that it is not copied over and over while it grows: about what the
// samples, sets and script states take, rounded up.
std::size_t Text_Size_Estimate() {
  auto& c = ctx();
  // The estimate starts at 16384 and adds 400 per used sample, 8 per steam-set entry, 1024 per
  // diesel set, 6144 per loco set and 96 per script state. For example, 10 samples and 2 loco sets
  // give 16384 + 4000 + 12288 = 32672.
  std::size_t n = 16384;
  for (Integer i = 1; i <= std::min<Integer>(c.Max_Sample_Nr, kFirstSystemSound - 1); ++i)
    if (c.Samples[static_cast<std::size_t>(i)].ART > 0) n += 400;
  for (const DSet_Rec& d : c.DSets)
    if (d.used != 0) n += 8 * static_cast<std::size_t>(d.sample.size());
  for (const DiSet_Rec& d : c.DiSets)
    if (d.used != 0) n += 1024;
  n += 6144 * static_cast<std::size_t>(Akt_Project().Loksets.Count());
  const cls_script_coll& scripts = Project_Scripts();
  for (Long s = 1; s <= scripts.Count(); ++s) n += 96 * static_cast<std::size_t>(scripts.Item(s).State_Count());
  return n;
}

// Makes the first loco set current for the time of a save and brings back the one before.
class Lokset_Kept {
 public:
  // The previous current set is held here and put back in the destructor, which also runs when an
  // exception leaves Ksj_Text.
  Lokset_Kept() : saved_(ctx().AktLokset) {
    if (Akt_Project().Loksets.Count() > 0) ctx().AktLokset = Akt_Project().Loksets.Item(1);
  }
  ~Lokset_Kept() { ctx().AktLokset = saved_; }

 private:
  std::shared_ptr<::cls_Lokset> saved_;
};

}  // namespace

// The given buffer is handed to the writer so that its room is reused. On an exception, progress
// still names the step that was reached.
std::string Ksj_Text(std::string& progress, std::string buffer) {
  Lokset_Kept kept;
  progress = "Sets auswerten";
  // The sets hook runs before anything is written.
  Run_Hook(ctx().combo_sets_Click);
  progress = "Daten schreiben 1";
  ksj::Writer w(std::move(buffer));
  w.reserve(Text_Size_Estimate());
  write_head(w);
  progress = "Daten schreiben 2";
  write_samples(w);
  write_loksets(w);
  progress = "Daten schreiben 3";
  write_steam_sets(w);
  progress = "Daten schreiben 4";
  write_diesel_sets(w);
  progress = "Daten schreiben 5";
  write_switch_gear_sets(w);
  write_elements(w, progress);
  write_names(w, progress);
  write_cvs(w, progress);
  write_info(w, progress);
  return w.take_utf8();
}

// r.ok stays false unless the file was written. On an exception, r comes back with the progress
// text of the step that failed.
Ksj_Save_Result Save_Ksj_File() {
  auto& c = ctx();
  Ksj_Save_Result r;
  try {
    // The text buffer stays with the program between saves: a project is saved again and again,
    // and a fresh half-megabyte buffer costs more to map than to fill.
    static std::string kept_buffer;
    std::string text = Ksj_Text(r.progress, std::move(kept_buffer));
    // The writer yields UTF-8, and the file itself is written in cp1252.
    cp1252::from_utf8_in_place(text);
    // The whole file is made first; the old one is replaced only when the new one is complete.
    r.progress = "Datei öffnen";
    const std::string path = c.Prj_Dir + c.Prj_File;
    std::error_code ec;
    // replaced records whether a file already existed at the path before this write.
    r.replaced = !c.Prj_File.empty() && std::filesystem::exists(path, ec);
    // Without a file name nothing is written and the failure is Other.
    r.failure = c.Prj_File.empty() ? safe_file::Failure::Other : safe_file::write_file(path, text);
    // The buffer is kept for the next save even when the write failed.
    kept_buffer = std::move(text);
    if (r.failure != safe_file::Failure::None) return r;
    r.progress = "Datei schließen";
  } catch (const std::exception&) {
    return r;
  }
  r.ok = true;
  // Only a complete write clears the modified flag and adds the path to the recent files.
  Set_Modified(false);
  recent_files::Add(c.Recent_Files, c.Prj_Dir + c.Prj_File);
  Run_Hook(c.Rebuild_Recent_Menu_Hook);
  return r;
}

}  // namespace sounddesk
