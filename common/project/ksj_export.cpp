/*
 * Writes the current project as a ksj text through ksj::Writer, section by section in the fixed
 * order of Write_Ksj, and provides the wav naming and wav file helpers used beside it. Values that
 * belong to a loco set are read while that set is made common_ctx().AktLokset by per_loco_set,
 * which restores the previous set afterwards; Write_Ksj also restores the set it found, even when
 * a section throws export_error.
 */
#include "common/project/ksj_export.h"

#include <cmath>

#include "common/cv/cls_CV.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/project/ksj_text.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_host.h"

namespace ksjexport {
namespace {

// Reads that the version check of a reader compares as text: files from this version on carry
// loco-set numbers in "LOK".
constexpr const char* kLokNumbersSince = "1.23.00";
constexpr const char* kDecoderName = "Sound decoder";

// Little-endian: x = 0x1234 with bytes 2 stores 0x34, then 0x12.
void put_le(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
}

// Makes the current loco set each set in turn, then restores the one before.
template <class F>
void per_loco_set(cls_project& p, F f) {
  // The restore sits in a destructor so that an exception thrown inside f still puts the saved set
  // back.
  p.Loksets.AktLokset_Save();
  struct Restore {
    cls_project& p;
    ~Restore() { p.Loksets.AktLokset_Restore(); }
  } restore{p};
  for (const auto& set : p.Loksets) {
    common_ctx().AktLokset = set;
    f(*set);
  }
}

Long export_cv(cls_project& p, Long n) { return p.CV(n); }

void header(ksj::Writer& w, cls_project& p, const Inputs& in) {
  // The comparison is textual, so a lower version string is raised to kLokNumbersSince.
  const std::string version = in.version < kLokNumbersSince ? kLokNumbersSince : in.version;
  w.tag("Version").key_text("KLV", version).close("Version");
  // NUMMER is 2 for a TQ-compatible project, 3 otherwise.
  w.tag("Decodertyp").key_text("NAME", kDecoderName).key("NUMMER", p.TQ_Kompatibel ? 2 : 3).close("Decodertyp");
  w.tag("ResetSetAktiv").key("VALUE", 1).close("ResetSetAktiv");
  w.tag("Vorlagenfile")
      .key_text("FILE", p.AktSoundablauf() < 32 ? "TQ570_Dampf.tmp" : "TQ570_Diesel.tmp")
      .close("Vorlagenfile");
  w.tag("Adresse").key("LOKADR", in.lok_adresse).key("LASSEN", 0).close("Adresse");
}

void samples(ksj::Writer& w, cls_project& p) {
  for (const auto& sp : p.SampleColl) {
    const cls_sample& s = *sp;
    // Samples failing Exported are left out here; Skipped_Samples reports those whose kind is
    // exported.
    if (!Exported(s)) continue;
    w.tag("Sample").key("NUMMER", s.Num).key_text("PFAD", "").key_text("NAME", Wav_Name(s)).key("ART", s.Art);
    w.key("SIZE", s.Sample_Len).key("L1", s.Get_Loop(0)).key("L2", s.Get_Loop(1));
    for (int e = 0; e < 2; ++e) {
      const auto& ev = s.Get_Event(static_cast<Integer>(e));
      const std::string n = "Event" + std::to_string(e + 1);
      w.key(n + "Pos", ev.SamplePos).key(n + "Typ", ev.Ausgang).key(n + "Akt", ev.Zustand);
    }
    // Bit 0x20 wins over 0x04: an Init holding both gives SR 3, neither gives 1.
    const int sr = (s.Init & 0x20) ? 3 : (s.Init & 0x04) ? 2 : 1;
    w.key("SR", sr).key("RES", s.Res16Bit ? 16 : 8).key_text("INFO", s.Name);
    w.key("LOOP", (s.Init & 0x08) ? 1 : 0).key("SHORT", (s.Init & 0x40) ? 1 : 0);
    w.key("FNR", s.Num).key("LOOPCNT", 0).close("Sample");
  }
}

void loksets(ksj::Writer& w, cls_project& p) {
  per_loco_set(p, [&](cls_Lokset& set) {
    static const char* const kinds[] = {"DAMPF", "DIESEL", "KEIN"};
    w.tag("Lokset").key("NUMMER", set.Setnummer).key_text("NAME", set.Name());
    // Settyp 0 to 2 gives a name; any other value an empty ABLAUFTYP. Type 2 writes no
    // ABLAUFINDEX.
    w.key_text("ABLAUFTYP", set.Settyp >= 0 && set.Settyp <= 2 ? kinds[set.Settyp] : "");
    if (set.Settyp != 2) w.key("ABLAUFINDEX", set.SoundablIndex0());
    // CV 724 is read while this set is current, so each set gives its own value.
    w.key("HG_SCHALTWERK", export_cv(p, 724)).close("Lokset");
  });
}

void steam_sets(ksj::Writer& w, cls_project& p) {
  // Every used record of the 32, whatever sequence is current.
  for (Integer i = 0; i < 32; ++i) {
    const DampfSet_Record r = p.Get_DampfSet_Rec(i);
    // A record counts as used only when Used is -1.
    if (r.Used != -1) continue;
    const Integer steps = r.AnzStufen, chuffs = r.AnzChuffs;
    if (steps >= 10 || steps < 0)
      throw export_error("Dampfset " + std::to_string(i + 1) + ": " + std::to_string(steps) + " Stufen");
    w.tag("DSet").key("NUMMER", i).key_text("NAME", "Set " + std::to_string(i + 1));
    w.key("STUFEN", steps).key("SLOTS", chuffs - 1);
    for (Integer j = 0; j <= steps; ++j) {
      for (Integer k = 0; k < 3; ++k)
        for (Integer m = 0; m < chuffs; ++m) w.bare(r.Raw[static_cast<std::size_t>(steps + 2 + 3 * j + k)] + m);
      // Each step ends with its threshold scaled: Schwelle 55 gives floor(200 * 3.5) = 700; the
      // last step writes 0.
      w.bare(j == steps ? 0 : static_cast<long long>(std::floor((255 - r.Schwelle[static_cast<std::size_t>(j)]) * 3.5)));
    }
    w.key("PANTOAUS", 0).close("DSet");
  }
}

void diesel_sets(ksj::Writer& w, cls_project& p) {
  for (Integer i = 0; i < 32; ++i) {
    const DieselSet_Record r = p.Get_DieselSet_Rec(i);
    if (r.Used != -1) continue;
    const Integer steps = r.AnzStufen;
    if (steps > 20 || steps < 0)
      throw export_error("Dieselset " + std::to_string(i + 1) + ": " + std::to_string(steps) + " Stufen");
    w.tag("DiSet").key("NUMMER", i).key_text("NAME", "Set " + std::to_string(i + 1)).key("STUFEN", steps);
    // Three sample slots per step, at most 63, and only positive samples: steps 12 gives slots 0
    // to 38.
    for (Integer s = 0; s < 3 * (steps + 1) && s < 63; ++s)
      if (r.Sample[static_cast<std::size_t>(s)] > 0) w.key("SAMPLE", s, r.Sample[static_cast<std::size_t>(s)]);
    w.key("TYP", r.Getriebetyp);
    // More than 10 steps writes 20 threshold rows, otherwise 10.
    const Integer rows = steps > 10 ? 20 : 10;
    for (Integer t = 1; t <= rows; ++t)
      w.key("SCHWELLE", t, r.Schwelle[static_cast<std::size_t>(t - 1)], p.DieselSet_Faktoren2(i, t - 1));
    w.key("PANTOAUS", r.Pantodeakt).key("SPEEDLIM", r.Speedlimit).close("DiSet");
  }
}

void switch_gears(ksj::Writer& w, cls_project& p) {
  for (Integer i = 0; i < 32; ++i) {
    if (!p.HG_Schaltwerk_Active(i)) continue;
    // Switch-gear numbers are written from 1, unlike the steam and diesel sets, which start at 0;
    // sample slots run 0 to 32.
    w.tag("HGSet").key("NUMMER", i + 1);
    for (Integer s = 0; s <= 32; ++s)
      if (p.HG_Schaltwerk_Sample(i, s) > 0) w.key("SAMPLE", s, p.HG_Schaltwerk_Sample(i, s));
    w.key("HGVOLUME", p.HG_Schaltwerk_Volume(i)).close("HGSet");
  }
}

void key_sounds(ksj::Writer& w, cls_project& p) {
  struct Refill {
    // Runs after per_loco_set has restored the current set, so the key sound table again matches
    // that set when this returns.
    ~Refill() { Fill_Tasten_Sound_Tab(); }
  } refill;
  per_loco_set(p, [&](cls_Lokset& set) {
    // The table is rebuilt for each set, since it is read from the current one.
    Fill_Tasten_Sound_Tab();
    const auto& tab = Tasten_Sound_Tab();
    for (Integer r = 0; r <= 28; ++r) {
      const Tasten_Sound_Rec& row = tab[static_cast<std::size_t>(r)];
      if (row.Sample <= 0) continue;
      // Rows 0 to 18 keep their number, row 19 becomes 256 and later rows shift down by one: row
      // 20 gives 19.
      const Integer key = r <= 18 ? r : r == 19 ? 256 : r - 1;
      w.tag("Func").key("LOK", set.Setnummer).key("NUMMER", key).key("SAMPLE", row.Sample);
      w.key("LAUTST", row.Lautst).key("LOOP", row.Loop).key("SHORT", row.Short);
      w.key("VW", row.VW).key("RW", row.RW).key("FS", row.FS).close("Func");
    }
  });
}

void element_sounds(ksj::Writer& w, cls_project& p) {
  static const Long order[16] = {128, 130, 133, 132, 129, 131, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143};
  per_loco_set(p, [&](cls_Lokset& set) {
    for (Long i = 0; i < 16; ++i) {
      // Each entry takes a sample CV and the volume CV after it: i 1 reads order 130, so CV 577
      // and 578.
      const Long c = 573 + 2 * (order[i] - 128);
      if (export_cv(p, c) == 0) continue;
      w.tag("Abl").key("LOK", set.Setnummer).key("NUMMER", i).key("SAMPLE", export_cv(p, c));
      w.key("LAUTST", VolumeStepFromValue(export_cv(p, c + 1))).close("Abl");
    }
  });
  per_loco_set(p, [&](cls_Lokset& set) {
    for (Long i = 0; i < 8; ++i) {
      // Three CVs per entry: sample, volume, then flags whose bits 8 and 64 give STAND and FAHRT;
      // the interval CVs start at 315 + 3i.
      const Long c = 744 + 3 * i;
      if (export_cv(p, c) == 0) continue;
      w.tag("Zuf").key("LOK", set.Setnummer).key("NUMMER", i).key("SAMPLE", export_cv(p, c));
      w.key("LAUTST", VolumeStepFromValue(export_cv(p, c + 1)));
      w.key("INTMIN", export_cv(p, 315 + 3 * i)).key("INTMAX", export_cv(p, 316 + 3 * i)).key("DAUER", export_cv(p, 317 + 3 * i));
      w.key("STAND", (export_cv(p, c + 2) & 8) ? 1 : 0).key("FAHRT", (export_cv(p, c + 2) & 64) ? 1 : 0).close("Zuf");
    }
  });
  per_loco_set(p, [&](cls_Lokset& set) {
    // The four entries pair a sample CV (volume at the next CV) with the duration CV at the same
    // position.
    static const Long samples[4] = {738, 740, 742, 671};
    static const Long durations[4] = {341, 342, 343, 392};
    for (Long i = 0; i < 4; ++i) {
      const Long c = samples[i];
      if (export_cv(p, c) == 0) continue;
      w.tag("Reed").key("LOK", set.Setnummer).key("NUMMER", i).key("SAMPLE", export_cv(p, c));
      w.key("LAUTST", VolumeStepFromValue(export_cv(p, c + 1))).key("DAUER", export_cv(p, durations[i])).close("Reed");
    }
  });
  // The function-output sounds of the current set only, without "LOK": readers give them to
  // every loco set.
  for (Long v = 5; v >= 0; --v) {
    // Counting down, v 5 (CV 736 and its output at 737) is written as NUMMER 0 and v 0 as NUMMER
    // 5; sample values of 0 or below are skipped.
    const Long c = 726 + 2 * v;
    if (export_cv(p, c) <= 0) continue;
    w.tag("SampleFunc").key("NUMMER", 5 - v).key("SAMPLE", export_cv(p, c)).key("OUTPUT", export_cv(p, c + 1)).close("SampleFunc");
  }
}

void names(ksj::Writer& w, cls_project& p) {
  // 15 function output texts (0 to 14) and 17 group names (0 to 16) are always written, empty or
  // not.
  for (Integer i = 0; i <= 14; ++i) w.tag("FA_Info").key("NUMMER", i).key_text("INFO", p.FA_Text(i)).close("FA_Info");
  for (Integer i = 0; i <= 16; ++i)
    w.tag("SMGR_Info").key("NUMMER", i).key_text("INFO", p.SM_Gruppen_Namen(i)).close("SMGR_Info");
}

void scripts(ksj::Writer& w) {
  const cls_script_coll& coll = Project_Scripts();
  // A project without scripts writes no Scripts block at all.
  if (coll.Count() == 0) return;
  w.tag("Scripts");
  // Scripts are numbered from 1, their states from 0 and the parameters from 1 up to the command's
  // parameter count.
  for (Long s = 1; s <= coll.Count(); ++s) {
    const cls_script& script = coll.Item(s);
    w.key("Script", s).key_text("Name", script.Name());
    for (Long i = 0; i < script.State_Count(); ++i) {
      cls_Scriptstate st;
      // Each state is converted from its ksq form into a temporary before its fields are read.
      st.Conv_ksq_2_ksj(script.ScriptState(i));
      w.key("State", i).key("Command", st.Command());
      for (Long k = 1; k <= Get_Param_Count(st.Command()); ++k) w.key("Parameter", k, st.Parameter(k - 1));
      w.key_text("Info", st.Info());
    }
  }
  w.close("Scripts");
}

void cv_lines(ksj::Writer& w, cls_project& p) {
  for (const auto& c : p.CVC)
    if (c->CVBereich == 0 && !c->Lokspez() && c->Aktiv()) w.key("CV", c->Num(), c->Wert());
  per_loco_set(p, [&](cls_Lokset& set) {
    w.tag("LokspezCVs").key("LOK", set.Settyp, set.Setnummer);
    // A CV set holds its own values of every changed CV; a loco its loco-specific ones.
    const bool cv_set = set.Settyp == 2;
    for (const auto& c : p.CVC)
      if (c->CVBereich == 0 && c->Aktiv() && (cv_set || c->Lokspez())) w.key("LokspezCV", c->Num(), c->Wert());
    w.close("LokspezCVs");
  });
}

}  // namespace

// Kinds 0 and 254 are never exported.
bool Exported_Kind(Integer art) { return (art >= 1 && art <= 253) || art == 255; }

// Also requires a number from 1 to 256.
bool Exported(const cls_sample& s) { return Exported_Kind(s.Art) && s.Num >= 1 && s.Num <= 256; }

std::string Wav_Name(const cls_sample& s) {
  // Kind 255 always takes the name "Drive_sound".
  std::string base = s.Art == 255 ? "Drive_sound" : s.Name;
  bool leading = true;
  for (char& ch : base) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos ||
        (leading && ch == '.'))
      ch = '_';
    // Dots stay replaced while only underscores precede them: "..a" and "_.a" both give "__a";
    // Name "a/b" with Num 7 ends as "a_b(7).wav".
    leading = leading && ch == '_';
  }
  return base + "(" + std::to_string(s.Num) + ").wav";
}

std::vector<std::uint8_t> Wav_File(const std::vector<std::uint8_t>& data, bool bits16, Long rate) {
  // Header and data in one allocation (also keeps GCC 12 from a false -Warray-bounds on insert).
  std::vector<std::uint8_t> f(44 + data.size());
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  const int bits = bits16 ? 16 : 8;
  const auto put4 = [&](std::size_t at, const char* tag) { std::copy(tag, tag + 4, f.begin() + static_cast<long>(at)); };
  put4(0, "RIFF");
  put_le(f, 4, 36 + n, 4);
  put4(8, "WAVE");
  put4(12, "fmt ");
  put_le(f, 16, 16, 4);
  put_le(f, 20, 1, 2);
  put_le(f, 22, 1, 2);
  put_le(f, 24, static_cast<std::uint32_t>(rate), 4);
  // Byte rate and block align follow from the bits: 8-bit at 22050 gives 22050 bytes a second and
  // an align of 1.
  put_le(f, 28, static_cast<std::uint32_t>(rate * bits / 8), 4);
  put_le(f, 32, static_cast<std::uint32_t>((bits + 7) / 8), 2);
  put_le(f, 34, static_cast<std::uint32_t>(bits), 2);
  put4(36, "data");
  put_le(f, 40, n, 4);
  std::copy(data.begin(), data.end(), f.begin() + 44);
  return f;
}

std::string Ksj_Name(const std::string& projektdatei) {
  if (projektdatei.empty()) return {};
  std::string base = projektdatei;
  // Any name of four or more characters loses its last four, whatever they are: "a.ksq" gives
  // "a_Export.ksj"; a shorter name is cut at a dot after its first character.
  if (base.size() >= 4) {
    base.resize(base.size() - 4);
  } else if (const auto dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
    base.resize(dot);
  }
  return base + "_Export.ksj";
}

ksj::Writer Write_Ksj(const Inputs& in) {
  cls_project& p = Akt_Project();
  // Kept beside the save and restore of each per_loco_set, so the set found here is back however
  // the export ends.
  const auto remembered = common_ctx().AktLokset;
  struct Restore {
    std::shared_ptr<cls_Lokset> set;
    ~Restore() { common_ctx().AktLokset = set; }
  } restore{remembered};
  ksj::Writer w;
  header(w, p, in);
  samples(w, p);
  loksets(w, p);
  steam_sets(w, p);
  diesel_sets(w, p);
  switch_gears(w, p);
  key_sounds(w, p);
  element_sounds(w, p);
  names(w, p);
  scripts(w);
  cv_lines(w, p);
  return w;
}

// The numbers of samples whose kind is exported but whose number lies outside 1 to 256.
std::vector<Long> Skipped_Samples() {
  std::vector<Long> out;
  for (const auto& s : Akt_Project().SampleColl)
    if (Exported_Kind(s->Art) && !Exported(*s)) out.push_back(s->Num);
  return out;
}

}  // namespace ksjexport
