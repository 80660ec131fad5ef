#include "sounddesk/ksj/ksj_reader.h"

#include <algorithm>
#include <optional>

#include "common/cv/cv_address.h"
#include "common/platform/dialogs.h"
#include "common/platform/path_split.h"
#include "common/project/cls_project.h"
#include "common/project/ksj_text.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_file.h"
#include "common/script/script_host.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/Module1.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

bool Select_Record_Lokset(Integer number, bool new_format) {
  const Long setnr = new_format ? number : (number < 32 ? number + 1 : number + 69);
  if (setnr < -32768 || setnr > 32767) return false;
  auto& loksets = Akt_Project().Loksets;
  if (!loksets.Exists_Lokset(static_cast<Integer>(setnr))) return false;
  ctx().AktLokset = loksets.Get_Obj(static_cast<Integer>(setnr));
  return true;
}

bool Safe_Sample_Folder(std::string& pfad) {
  for (char& ch : pfad)
    if (ch == '\\') ch = '/';
  if (!pfad.empty() && pfad[0] == '/') return false;
  if (pfad.find(':') != std::string::npos) return false;
  std::size_t p = 0;
  while (p <= pfad.size()) {
    const std::size_t e = std::min(pfad.find('/', p), pfad.size());
    if (pfad.compare(p, e - p, "..") == 0) return false;
    p = e + 1;
  }
  return true;
}

bool Safe_Sample_Name(const std::string& name) {
  return name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

namespace {

using Item = ksj::Reader::Item;

// What the findings say became of a value or a record that the reader does not take as read.
constexpr std::string_view kValueNotTaken = "sd_load_value_unread";    // no number its field can hold
constexpr std::string_view kRecordNotTaken = "sd_load_record_unread";  // ... and it selects the record
constexpr std::string_view kOutside = "sd_load_value_outside";         // outside its field's range
constexpr std::string_view kMoved = "sd_load_value_moved";             // ... and put to a bound
constexpr std::string_view kRecordOutside = "sd_load_record_outside";  // ... and it selects the record
constexpr std::string_view kNoLokset = "sd_load_record_no_lokset";     // "LOK" names no loco set
constexpr std::string_view kNoNumber = "sd_load_record_no_number";     // the record has no "NUMMER"

class Ksj_Pass {
 public:
  Ksj_Pass(ksj::Reader& r, Ksj_Read_Result& res) : r_(r), res_(res) {}

  // Keys of one record up to its closing item or the end of the file. A key whose statement
  // fails (a value outside the range of its place) is dropped and listed; the record goes on.
  template <class F>
  void record(const std::string& tag, F on_key) {
    const std::string close = "/" + tag;
    while (!r_.eof()) {
      const std::string key = r_.text();
      if (key == close) return;
      key_ = key;
      values_.clear();
      key_listed_ = false;
      ++keys_;
      if (key == "NUMMER") number_seen_ = true;
      try {
        on_key(key);
      } catch (const std::exception&) {
        if (!key_listed_ && !dropped_) found(kOutside);
      }
    }
  }
  // An unhandled tag: skipped up to and including the next closing item.
  void skip(const std::string& tag) {
    if (tag.empty() || tag[0] == ';') return;
    // The scripts section, half of a project file, is read by the script reader.
    if (tag == "Scripts" && r_.skip_past_line("/Scripts")) return;
    while (!r_.eof()) {
      const std::string t = r_.text();
      if (!t.empty() && t[0] == '/') return;
    }
  }
  std::optional<long long> n16() { return number(16); }
  std::optional<long long> n32() { return number(32); }
  // Reads a number into a field when it fits the field's width.
  template <class T>
  bool put(T& field, std::string_view not_taken = kValueNotTaken) {
    auto v = number(sizeof(T) <= 2 ? 16 : 32, not_taken);
    if (!v) return false;
    field = static_cast<T>(*v);
    return true;
  }
  // The next item as a number of the given width. One that is no such number is not taken, and
  // the findings name it with the current key: not_taken says what became of it.
  std::optional<long long> number(int bits, std::string_view not_taken = kValueNotTaken) {
    const Item item = r_.next();
    add_value(item.text);
    auto v = ksj::Number_Of(item.text, bits);
    if (!v && item.line != 0 && !dropped_) found(not_taken);  // line 0: the file ended
    else if (v && key_ == "NUMMER") label_ = tag_ + " " + std::to_string(*v);
    return v;
  }
  std::string text() {
    std::string t = r_.text();
    add_value(t);
    return t;
  }
  // A finding of the current key with the values read for it; `to` follows what became of them.
  void found(std::string_view what, const std::string& to = "") { found_value(values_, what, to); }
  void found_value(const std::string& value, std::string_view what, const std::string& to = "") {
    pending_.push_back("  " + key_ + (value.empty() ? "" : " " + value) + ": " + OwnText(what) +
                       (to.empty() ? "" : " " + to));
    key_listed_ = true;
  }
  // The record's number, when it is one of lo..hi; otherwise the record is dropped and listed.
  std::optional<long long> record_number(long long lo, long long hi) {
    auto v = number(16, kRecordNotTaken);
    if (v && (*v < lo || *v > hi)) {
      found(kRecordOutside);
      v.reset();
    }
    if (!v) dropped_ = true;
    return v;
  }
  // A value outside lo..hi is put to the nearer bound, and listed.
  Integer moved(Integer v, Integer lo, Integer hi) {
    const Integer to = std::clamp(v, lo, hi);
    if (to != v) found(kMoved, std::to_string(to));
    return to;
  }
  // A sample number of a sound set: 1..256, or 0 for none; any other is not taken.
  Integer set_sample(long long v) {
    if (v >= 0 && v <= 256) return static_cast<Integer>(v);
    found(kOutside);
    return 0;
  }
  // A new record of the file: its findings are named by its tag, and by its number once read.
  void begin(const std::string& tag) {
    tag_ = label_ = tag;
    key_.clear();
    values_.clear();
    pending_.clear();
    keys_ = 0;
    number_seen_ = dropped_ = needs_number_ = false;
  }
  // The record's findings go to the result.
  void end() {
    if (needs_number_ && !number_seen_ && keys_ > 0 && !dropped_) {
      // Nothing of a record that "NUMMER" selects is taken without it.
      key_ = "NUMMER";
      found_value("", kNoNumber);
    }
    for (auto& line : pending_) res_.unread.push_back({label_, std::move(line)});
    pending_.clear();
  }

  void pass1();
  void pass2();

 private:
  void add_value(const std::string& v) { values_ += (values_.empty() ? "" : ",") + v; }
  void lokset(bool first_pass);
  void sample();
  void dset();
  void diset();
  void hgset();
  void func();
  void abl();
  void zuf();
  void reed();
  void sample_func();
  template <class V, class F>
  void element(const std::string& tag, bool& store, Integer& k, bool& lok_given, V valid, F f);
  void panto();
  void lokspez_cvs();
  void cv_line();
  void version();
  void names(const std::string& tag);

  ksj::Reader& r_;
  Ksj_Read_Result& res_;
  std::shared_ptr<::cls_Lokset> working_;  // the loco set of the last "Lokset" record
  std::string version_;
  std::string tag_, label_, key_;     // the record read, its name in the findings, the key read
  std::string values_;                // the items read for the key, separated by commas
  std::vector<std::string> pending_;  // the record's findings
  int keys_ = 0;                      // keys of the record read
  bool key_listed_ = false;           // the key has its finding
  bool number_seen_ = false;          // the record had a "NUMMER"
  bool needs_number_ = false;         // the record is nothing without one
  bool dropped_ = false;              // the record is dropped and listed: nothing more is named
};

SounddeskContext& c() { return ctx(); }
Sample_Rec& sample_rec(long long n) { return c().Samples.at(static_cast<std::size_t>(n)); }
cls_Lokset& akt() {
  if (!c().AktLokset) throw std::out_of_range("no loco set");
  return As_Sound_Lokset(*c().AktLokset);
}
void first_lokset() {
  auto& l = Akt_Project().Loksets;
  if (l.Count() > 0) c().AktLokset = l.Item(1);
}

void Ksj_Pass::lokset(bool first_pass) {
  record("Lokset", [&](const std::string& key) {
    if (key == "NUMMER") {
      // The keys of a loco set whose number cannot be read are not given to the one before.
      auto v = record_number(-32768, 32767);
      working_ = v ? Akt_Project().Loksets.Get_Obj(static_cast<Integer>(*v)) : nullptr;
      return;
    }
    if (key == "NAME") {
      std::string s = text();
      if (working_) working_->set_Name(s);
      return;
    }
    if (key == "ABLAUF") {
      auto a = n16();
      if (!a || !working_) return;
      cls_Lokset& l = As_Sound_Lokset(*working_);
      if (*a >= 1 && *a <= 32) {
        l.set_Soundablauftyp(1);
        l.set_Soundablaufindex(static_cast<Integer>(*a - 1));
      } else if (*a >= 101 && *a <= 132) {
        l.set_Soundablauftyp(2);
        l.set_Soundablaufindex(static_cast<Integer>(*a - 101));
      } else {
        found(kOutside);
      }
      return;
    }
    if (key == "HG_SCHALTWERK") {
      auto v = n16();
      if (v && working_) As_Sound_Lokset(*working_).HGSchaltwerk.set_HGSchaltwerkNr(static_cast<Integer>(*v));
      return;
    }
    // Both passes check the values that the first one takes, so that the second names them.
    if (key == "ABLAUFTYP") {
      const std::string t = text();
      if (!working_) return;
      const Integer type = t == "KEIN" ? 0 : t == "DAMPF" ? 1 : t == "DIESEL" ? 2 : -1;
      if (type < 0) found(kOutside);
      else if (first_pass) As_Sound_Lokset(*working_).set_Soundablauftyp(type);
    } else if (key == "ABLAUFINDEX") {
      auto v = n16();
      if (!v || !working_) return;
      if (first_pass) As_Sound_Lokset(*working_).set_Soundablaufindex(static_cast<Integer>(*v));
      else Checked_Index(*v, 0, 31, "sound set index");
    }
  });
}

void Ksj_Pass::pass1() {
  working_.reset();
  while (!r_.eof()) {
    const std::string tag = text();
    // The second pass names the values not taken.
    begin(tag);
    if (tag == "Decodertyp") {
      record(tag, [&](const std::string& key) {
        if (key == "NUMMER") {
          if (auto v = n32()) {
            res_.decoder_type_given = true;
            res_.decoder_type = static_cast<Long>(*v);
            Akt_Project().CDecoder.set_Flashtyp(res_.decoder_type);
          }
        } else if (key == "NAME") {
          text();
        }
      });
    } else if (tag == "Lokset") {
      lokset(true);
    } else if (tag == "DSet" || tag == "DiSet") {
      const bool steam = tag == "DSet";
      ++(steam ? res_.steam_sets : res_.diesel_sets);
      long long i = -1;
      record(tag, [&](const std::string& key) {
        if (key == "NUMMER") {
          i = record_number(0, 31).value_or(-1);
          if (i < 0) return;
          if (steam) c().DSets.at(static_cast<std::size_t>(i)).used = -1;
          else c().DiSets.at(static_cast<std::size_t>(i)).used = -1;
        } else if (key == "NAME") {
          std::string s = text();
          if (i < 0) return;
          if (steam) c().DSets.at(static_cast<std::size_t>(i)).NAME = s;
          else c().DiSets.at(static_cast<std::size_t>(i)).NAME = s;
        }
      });
    } else if (tag == "Vorlagenfile") {
      names(tag);
    } else {
      skip(tag);
    }
  }
}

void Ksj_Pass::sample() {
  needs_number_ = true;
  long long n = -1;
  record("Sample", [&](const std::string& key) {
    if (key == "NUMMER") {
      // The writer writes 1..256 only; 257..259 would overwrite the system sounds.
      n = record_number(1, kFirstSystemSound - 1).value_or(-1);
      if (n < 0) return;
      if (n > c().Max_Sample_Nr) c().Max_Sample_Nr = static_cast<Integer>(n);
      Sample_Rec& s = sample_rec(n);
      s.PFAD.clear();
      s.LOOPCNT = 0;
      s.RES = 8;
      return;
    }
    if (n < 0) return;
    Sample_Rec& s = sample_rec(n);
    if (key == "PFAD") {
      s.PFAD = text();
      for (char& ch : s.PFAD)
        if (ch == '\\') ch = '/';
    } else if (key == "NAME") {
      s.NAME = text();
      s.ID = Sample_ID_From_Name(s.NAME);
    } else if (key == "INFO") {
      s.INFO = text();
      if (s.INFO.empty() || s.INFO == "Undefiniert") s.INFO = Datei_ohne_Ext(s.NAME);
    } else if (key == "SIZE") {
      if (put(s.SIZE)) s.Event2Pos = s.SIZE - 1;
    } else if (key == "ART") {
      // Without its type the record is no sample of the project.
      if (!put(s.ART, "sd_load_sample_unread")) s.ART = 0;
    }
    else if (key == "L1") put(s.L1);
    else if (key == "L2") put(s.L2);
    else if (key == "Event1Pos") put(s.Event1Pos);
    else if (key == "Event1Typ") put(s.Event1Typ);
    else if (key == "Event1Akt") put(s.Event1Akt);
    else if (key == "Event2Pos") put(s.Event2Pos);
    else if (key == "Event2Typ") put(s.Event2Typ);
    else if (key == "Event2Akt") put(s.Event2Akt);
    else if (key == "SR") put(s.SR);
    else if (key == "RES") put(s.RES);
    else if (key == "LOOP") put(s.LOOP);
    else if (key == "SHORT") put(s.SHORT);
    else if (key == "FNR") put(s.FNR);
    else if (key == "LOOPCNT") put(s.LOOPCNT);
  });
  if (n >= 0) label_ = Sample_Path(static_cast<Integer>(n));
}

void Ksj_Pass::dset() {
  needs_number_ = true;
  DSet_Rec* d = nullptr;
  long long i = -1;
  record("DSet", [&](const std::string& key) {
    if (key == "NUMMER") {
      const auto v = record_number(0, static_cast<long long>(c().DSets.size()) - 1);
      if (!v) return;
      i = *v;
      d = &c().DSets[static_cast<std::size_t>(i)];
      d->used = -1;
      return;
    }
    if (!d) return;
    if (key == "NAME") d->NAME = text();
    else if (key == "STUFEN") {
      Integer v = 0;
      if (put(v)) d->STUFEN = moved(v, 0, 9);
    } else if (key == "PANTOAUS") put(c().PantoAus.at(static_cast<std::size_t>(i)));
    else if (key == "SLOTS") {
      Integer v = 0;
      if (put(v)) d->SLOTS = moved(v, 0, 15);
      // The bare lines that follow are named by what they hold.
      const auto bare = [&](const std::string& name) {
        key_ = name;
        values_.clear();
        key_listed_ = false;
      };
      for (Integer s = 0; s <= d->STUFEN; ++s) {
        for (Integer l = 0; l <= 2; ++l)
          for (Integer k = 0; k <= d->SLOTS; ++k) {
            bare("Sample " + std::to_string(s) + "," + std::to_string(l) + "," + std::to_string(k));
            if (auto x = n16()) d->sample[Steam_Entry(s, l, k)] = set_sample(*x);
          }
        bare("Zeit " + std::to_string(s));
        if (auto t = n16()) d->time[static_cast<std::size_t>(s)] = static_cast<Integer>(*t);
      }
    }
  });
}

void Ksj_Pass::diset() {
  needs_number_ = true;
  DiSet_Rec* d = nullptr;
  long long i = -1;
  record("DiSet", [&](const std::string& key) {
    if (key == "NUMMER") {
      const auto v = record_number(0, static_cast<long long>(c().DiSets.size()) - 1);
      if (!v) return;
      i = *v;
      d = &c().DiSets[static_cast<std::size_t>(i)];
      d->used = -1;
      return;
    }
    if (!d) return;
    if (key == "HG_SCHALTWERK") {
      auto v = n16();
      if (!v) return;
      Checked_Index(*v, 0, 32, "switch-gear set");
      c().AktLokset = Akt_Project().Loksets.Get_Obj(static_cast<Integer>(101 + i));
      akt().HGSchaltwerk.set_HGSchaltwerkNr(static_cast<Integer>(*v));
      return;
    }
    if (key == "NAME") d->NAME = text();
    else if (key == "STUFEN") put(d->STUFEN);
    else if (key == "TYP") put(d->TYP);
    else if (key == "PANTOAUS") put(c().PantoAus.at(static_cast<std::size_t>(32 + i)));
    else if (key == "SPEEDLIM") put(c().SpeedLim.at(static_cast<std::size_t>(32 + i)));
    else if (key == "SAMPLE") {
      auto j = n16();
      auto v = n16();
      if (!j || !v) return;
      Integer& e = d->sample.at(static_cast<std::size_t>(*j));
      // An entry keeps only a set sample.
      e = set_sample(*v);
      if (sample_rec(e).ART != kSetSampleArt) e = 0;
    } else if (key == "SCHWELLE") {
      auto k = n16();
      auto a = n16();
      auto b = n16();
      if (!k) return;
      if (*k < 0 || *k > 20) return found(kOutside);
      if (a) d->SCHWELLE_a[static_cast<std::size_t>(*k)] = static_cast<Integer>(*a);
      if (b) d->SCHWELLE_b[static_cast<std::size_t>(*k)] = static_cast<Integer>(*b);
    }
  });
  first_lokset();
}

void Ksj_Pass::hgset() {
  needs_number_ = true;
  HGSet_Rec* h = nullptr;
  record("HGSet", [&](const std::string& key) {
    if (key == "NUMMER") {
      if (auto v = record_number(0, static_cast<long long>(c().HGSets.size()) - 1))
        h = &c().HGSets[static_cast<std::size_t>(*v)];
      return;
    }
    if (!h) return;
    if (key == "SAMPLE") {
      auto j = n16();
      auto v = n16();
      if (j && v) h->sample.at(static_cast<std::size_t>(*j)) = set_sample(*v);
    } else if (key == "HGVOLUME") {
      put(h->HGVOLUME);
    }
  });
}

// The element records: the first loco set unless "LOK" names another; values are stored only
// while the named loco set exists. "NUMMER" is the element's index, which valid accepts; every
// other key's 16-bit value goes to f while storing. A record without its loco set or element is
// dropped and listed.
template <class V, class F>
void Ksj_Pass::element(const std::string& tag, bool& store, Integer& k, bool& lok_given, V valid, F f) {
  needs_number_ = true;
  record(tag, [&](const std::string& key) {
    if (key == "LOK") {
      lok_given = true;
      auto v = number(16, kRecordNotTaken);
      store = v && Select_Record_Lokset(static_cast<Integer>(*v), res_.new_format);
      if (v && !store && !dropped_) found(kNoLokset);
      if (!store) dropped_ = true;
      return;
    }
    if (key == "NUMMER") {
      auto v = record_number(-32768, 32767);
      if (v && !valid(static_cast<Integer>(*v))) {
        if (!dropped_) found(kRecordOutside);
        dropped_ = true;
      }
      if (dropped_) store = false;
      else k = static_cast<Integer>(*v);
      return;
    }
    auto v = n16();
    if (!v) return;
    if (store && k >= 0) f(key, static_cast<Integer>(*v));
  });
}

void Ksj_Pass::func() {
  first_lokset();
  bool store = true, count_given = false, lok = false;
  Integer code = -1;
  const auto valid = [](Integer c) { return Convert_Old_Taste(c) >= 0; };
  element("Func", store, code, lok, valid, [&](const std::string& key, Integer x) {
    const Integer t = Convert_Old_Taste(code);
    cls_FTaste& f = akt().FTasten;
    if (key == "SAMPLE" || key == "TASTE") {
      if (x > 256) return found(kOutside);
      f.set_Sample(t, x);
    } else if (key == "LAUTST") f.set_Volume(t, x);
    else if (key == "LOOP") f.set_LoopFlag(t, x);
    else if (key == "SHORT") f.set_ShortFlag(t, x);
    else if (key == "VW") f.set_RiVwFlag(t, x);
    else if (key == "RW") f.set_RiRwFlag(t, x);
    else if (key == "FS") f.set_FahrFlag(t, x);
    else if (key == "LOOPCNT") {
      // Kept as read: the finishing lists a count outside 0..7 with the key's other flags.
      FTaste_Flags_Rec flags = f.Flags(t);
      flags.LoopCnt = x;
      f.set_Flags(t, flags);
      if (x > 0 && x <= 7) sample_rec(f.Sample(t)).LOOPCNT = x;
      count_given = true;
    }
  });
  // Older files carried the loop count in the sample record only.
  try {
    const Integer t = Convert_Old_Taste(code);
    if (store && t >= 0 && !count_given) {
      cls_FTaste& f = akt().FTasten;
      f.set_LoopCnt(t, sample_rec(f.Sample(t)).LOOPCNT);
    }
  } catch (const std::exception&) {
  }
  first_lokset();
}

void Ksj_Pass::abl() {
  first_lokset();
  bool store = true, lok = false;
  Integer k = -1;
  const auto valid = [](Integer n) { return n >= 0 && n <= 15; };
  element("Abl", store, k, lok, valid, [&](const std::string& key, Integer x) {
    cls_Abl_Sounds& a = akt().AblaufSounds;
    if (key == "SAMPLE" || key == "ABLAUF") {
      a.set_Sample(k, x);
      const Integer art = sample_rec(a.Sample(k)).ART;
      const bool keep = (k == 3 || k == 4 || k == 15) ? art != kSetSampleArt : art == Abl_Index_To_Art(k);
      if (!keep) a.set_Sample(k, 0);
    } else if (key == "LAUTST") {
      a.set_Volume(k, x);
    }
  });
  first_lokset();
}

void Ksj_Pass::zuf() {
  first_lokset();
  bool store = true, lok = false;
  Integer k = -1;
  const auto valid = [](Integer n) { return n >= 0 && n <= 7; };
  element("Zuf", store, k, lok, valid, [&](const std::string& key, Integer x) {
    cls_ZufGen& z = akt().ZufGen;
    if (key == "SAMPLE") {
      const Integer art = sample_rec(x).ART;
      if (art == 0 || art == kSetSampleArt) store = false;
      else z.set_Sample(k, x);
    } else if (key == "LAUTST") z.set_Volume(k, x);
    // The times are CV bytes: the finishing lists one outside 0..255 and puts it into the byte.
    else if (key == "INTMIN") z.set_IntervalMin(k, x);
    else if (key == "INTMAX") z.set_IntervalMax(k, x);
    else if (key == "DAUER") z.set_LoopDauer(k, x);
    else if (key == "STAND") z.set_StandFlag(k, x);
    else if (key == "FAHRT") z.set_FahrFlag(k, x);
  });
  first_lokset();
}

void Ksj_Pass::reed() {
  first_lokset();
  bool store = true, lok = false;
  Integer k = -1;
  const auto valid = [](Integer n) { return n >= 0 && n <= 3; };
  element("Reed", store, k, lok, valid, [&](const std::string& key, Integer x) {
    cls_reed_sounds& r = akt().ReedSounds;
    if (key == "SAMPLE") r.set_Sample(k, x);
    else if (key == "LAUTST") r.set_Volume(k, x);
    else if (key == "DAUER") r.set_LoopDauer(k, x);
  });
  first_lokset();
}

// Without "LOK" the record holds for every loco set; it leaves the current loco set alone.
void Ksj_Pass::sample_func() {
  bool store = true, lok = false;
  Integer k = -1;
  const auto valid = [](Integer n) { return n >= 0 && n <= 5; };
  element("SampleFunc", store, k, lok, valid, [&](const std::string& key, Integer x) {
    // Outputs 16..254 do not exist.
    if (key == "OUTPUT" && x >= 16 && x <= 254) return found(kOutside);
    auto apply = [&](cls_sound_fa& fa) {
      if (key == "SAMPLE") fa.set_Sample(k, x);
      else if (key == "OUTPUT") fa.set_FA_Index(k, x);
    };
    if (lok) {
      apply(akt().SoundFAs);
    } else {
      for (const auto& set : Akt_Project().Loksets) apply(As_Sound_Lokset(*set).SoundFAs);
    }
  });
}

void Ksj_Pass::panto() {
  needs_number_ = true;
  first_lokset();
  long long n = -1;
  record("Panto", [&](const std::string& key) {
    if (key == "NUMMER") {
      n = record_number(0, static_cast<long long>(c().Pantos.size()) - 1).value_or(-1);
      return;
    }
    auto v = n16();
    if (!v || n < 0) return;
    cls_Panto& p = c().Pantos[static_cast<std::size_t>(n)];
    const auto x = static_cast<Integer>(*v);
    if (key == "FUNCTION") {
      // Keys above 30 become none (or the servo key); below 0 there is no key.
      if (x < 0) return found(kOutside);
      p.set_Funktion(x);
      if (x > 30) found(kMoved, std::to_string(p.Funktion()));
    } else if (key == "DIRECTION") {
      p.set_Direction(x);
      if (x < 0 || x > 3) found(kMoved, std::to_string(p.Direction()));
    } else if (key == "SOUND") {
      if (x != 0 && x != 1) return found(kOutside);
      p.set_Soundabh(x);
    }
  });
}

void Ksj_Pass::lokspez_cvs() {
  record("LokspezCVs", [&](const std::string& key) {
    if (key == "LOK") {
      const std::string a = text(), b = text();
      // A number beyond 32 bits names no loco set.
      auto whole = [](const std::string& t) -> std::optional<long long> {
        try {
          return vb::CLng(vb::Fix(vb::Val(t)));
        } catch (const vb::OverflowError&) {
          return std::nullopt;
        }
      };
      const std::optional<long long> av = whole(a), bv = whole(b);
      std::optional<long long> x;
      if (av == 99) {
        if (res_.steam_sets == 1 && res_.diesel_sets == 0) {
          x = 0;
        } else if (res_.diesel_sets == 1 && res_.steam_sets == 0) {
          x = 32;
        } else {
          std::vector<Integer> choices;
          for (Integer i = 0; i < 32; ++i)
            if (c().DSets[static_cast<std::size_t>(i)].used != 0) choices.push_back(i);
          for (Integer i = 0; i < 32; ++i)
            if (c().DiSets[static_cast<std::size_t>(i)].used != 0) choices.push_back(static_cast<Integer>(32 + i));
          // Without a sound set in use the values go to the first loco set.
          if (choices.empty()) {
            first_lokset();
            return;
          }
          x = c().frm_sel_set ? c().frm_sel_set(choices) : choices.front();
        }
      } else if (av && bv) {
        x = *av * 32 + *bv;
      }
      std::optional<long long> setnr = res_.new_format ? bv : x;
      if (setnr && !res_.new_format) *setnr += *setnr < 32 ? 1 : 69;
      if (!setnr || *setnr < -32768 || *setnr > 32767) {
        // Its values go to no other loco set.
        found(kRecordNotTaken);
        dropped_ = true;
        return;
      }
      c().AktLokset = Akt_Project().Loksets.Get_Obj(static_cast<Integer>(*setnr));
    } else if (key == "LokspezCV") {
      auto n = n32();
      auto v = n16();
      if (!n || !v || !c().AktLokset || dropped_) return;
      if (*n < 1) return found(kOutside);
      auto rec = Akt_Project().CVW.Get_Obj(static_cast<Long>(*n));
      if (c().AktLokset->Settyp != 2) {
        rec->Lokspez = true;
        rec->Aktiv = true;
      }
      c().AktLokset->set_CVWert(static_cast<Long>(*n), static_cast<Integer>(*v));
    } else if (key == "Active") {
      text();
      text();
    }
  });
  first_lokset();
}

void Ksj_Pass::cv_line() {
  const std::string a = text();
  std::string b = text();
  const double bv = vb::Val(b);
  if (bv > 255 || bv < 0) {
    c().dialogs().message("CV#" + a + " = " + b + " ungültig!", "Data Error", ui::MsgIcon::Critical);
    b = "0";
  }
  const double av = vb::Val(a);
  if (av < 1 || av > 2147483647.0) {
    key_ = "CV";
    found_value(a, ksj::Number_Of(a, 32) ? kOutside : kValueNotTaken);
    return;
  }
  auto rec = Akt_Project().CVW.Get_Obj(static_cast<Long>(av));
  rec->Wert = static_cast<Long>(vb::RoundHalfEven(vb::Val(b)));
  rec->Aktiv = true;
}

// "1.23.00" and "01.23.00" alike; compared as texts, as the versions always were.
void Ksj_Pass::version() {
  record("Version", [&](const std::string& key) {
    if (key != "KLV") return;
    version_ = text();
    if (!version_.empty() && version_[0] == '0') version_.erase(0, 1);
  });
  if (version_ > Prg_Version())
    c().dialogs().message(
        "Dieses Projekt wurde mit einer neueren Version von KLV erstellt (" + version_ +
            ") als momentan installiert ist. Bitte KLV aktualisieren um alle Funktionen nutzen zu können.",
        "Version", ui::MsgIcon::Information);
  if (version_ >= "1.23.00") res_.new_format = true;
}

void Ksj_Pass::names(const std::string& tag) {
  cls_project& p = Akt_Project();
  long long i = -1;
  cls_doku_spalte* col = nullptr;
  cls_doku_typ* block = nullptr;
  if (tag == "FA_Info" || tag == "SMGR_Info") needs_number_ = true;
  record(tag, [&](const std::string& key) {
    if (tag == "Vorlagenfile" || tag == "Softwarefile") {
      if (key != "FILE") return;
      std::string f = text();
      if (tag == "Softwarefile") {
        c().Softwarefile_Info.Path = f;
      } else {
        if (f.find(":\\") != std::string::npos) f.clear();
        c().Vorlagenfile = f;
      }
    } else if (tag == "FA_Info" || tag == "SMGR_Info") {
      if (key == "NUMMER") {
        i = record_number(0, tag == "FA_Info" ? 14 : 16).value_or(-1);
      } else if (key == "INFO") {
        const std::string s = text();
        if (i < 0) return;
        if (tag == "FA_Info") p.set_FA_Text(static_cast<Integer>(i), s);
        else p.set_SM_Gruppen_Namen(static_cast<Integer>(i), s);
      }
    } else if (tag == "FT_Doku") {
      if (key != "NAME") {
        r_.skip_line();
        return;
      }
      auto n = n16();
      const std::string s = text();
      if (!n) return;
      if (*n >= 0 && *n <= 29) p.set_TastenInfo(static_cast<Integer>(*n), s);
      else if (*n == 255) p.set_TastenInfo(29, s);
      else found(kOutside);
    } else if (tag == "FA_Doku") {
      if (key == "SPALTENNAME") {
        col = &p.FA_Doku().Add_Spalte(text());
        block = nullptr;
      } else if (key == "TYP") {
        const std::string s = text();
        block = col ? col->TypByName(s) : nullptr;
      } else if (key == "TEXT") {
        auto j = n32();
        const std::string s = text();
        if (!j || !block) return;
        if (*j < 0 || *j > block->IndexMax) return found(kOutside);
        block->set_Text(static_cast<Long>(*j), s);
      }
    } else if (tag == "ResetSetAktiv") {
      if (key != "VALUE") return;
      // 1 switches the option on; 0 leaves it off.
      const auto v = n16();
      if (v == 1) c().Reset_Set_Aktiv = 1;
      else if (v && *v != 0) found(kOutside);
    } else if (tag == "CVExt") {
      if (key != "Active") return;
      auto n = n32();
      auto a = n32();
      if (!n || !a) return;
      if (!p.CVC.Find(static_cast<Long>(*n))) return found(kOutside);
      p.CVC.Active(static_cast<Long>(*n), *a != 0);
    } else if (tag == "Ablauftasten") {
      if (key == "CV310" || key == "CV311" || key == "CV312" || key == "CV313") {
        auto v = n32();
        if (v) p.CVW.set_Wert(std::stol(key.substr(2)), static_cast<Long>(*v));
      }
    } else if (tag == "Adresse") {
      Integer v = 0;
      if (key == "LASSEN" && put(v)) {
        if (v == 0 || v == 1) res_.keep_address = v;
        else found(kOutside);
      } else if (key == "LOKADR" && put(v)) {
        // 0 is no address (cvdesk's export of a decoder without one); the finishing leaves it out.
        if (v < 0 || v > cvaddr::Max_Address) return found(kOutside);
        c().Lok_Adresse = v;
        res_.address_given = true;
      }
    } else if (tag == "Projekt-Info") {
      if (key == "NUMMER") {
        auto v = n32();
        c().Projekt_Info.push_back("NUMMER");
        c().Projekt_Info.push_back(v ? std::to_string(*v) : "0");
      } else {
        c().Projekt_Info.push_back(key);
        c().Projekt_Info.push_back(text());
      }
    }
  });
}

void Ksj_Pass::pass2() {
  working_.reset();
  while (!r_.eof()) {
    const std::string tag = text();
    begin(tag);
    if (tag == "Sample") sample();
    else if (tag == "Lokset") lokset(false);
    else if (tag == "DSet") dset();
    else if (tag == "DiSet") diset();
    else if (tag == "HGSet") hgset();
    else if (tag == "Func") func();
    else if (tag == "Abl") abl();
    else if (tag == "Zuf") zuf();
    else if (tag == "Reed") reed();
    else if (tag == "SampleFunc") sample_func();
    else if (tag == "Panto") panto();
    else if (tag == "LokspezCVs") lokspez_cvs();
    else if (tag == "CV") cv_line();
    else if (tag == "Version") version();
    else if (tag == "Decodertyp") {
      // Taken in the first pass; read here so that a value not taken is named once.
      record(tag, [&](const std::string& key) {
        if (key == "NUMMER") n32();
      });
    }
    else if (tag == "Scripts") {  // read below, by the script reader
      if (!r_.skip_past_line("/Scripts")) record(tag, [](const std::string&) {});
    }
    else if (tag == "FA_Info" || tag == "SMGR_Info" || tag == "FT_Doku" || tag == "FA_Doku" ||
             tag == "Vorlagenfile" || tag == "Softwarefile" || tag == "ResetSetAktiv" || tag == "CVExt" ||
             tag == "Ablauftasten" || tag == "Adresse" || tag == "Projekt-Info")
      names(tag);
    else skip(tag);
    end();
  }
}

}  // namespace

Ksj_Read_Result Read_Ksj(ksj::Reader& r) {
  auto& cx = ctx();
  Ksj_Read_Result res;
  for (Integer i = 1; i < kFirstSystemSound; ++i) {
    Sample_Rec& s = cx.Samples[static_cast<std::size_t>(i)];
    if (s.ART != kSystemSoundArt) s.ART = 0;
  }
  Ksj_Pass pass(r, res);
  pass.pass1();
  // A package is built for the flash of one of the three types; a project that names none would
  // keep the type of the project before it.
  if (!res.decoder_type_given || res.decoder_type < 1 || res.decoder_type > 3)
    Akt_Project().CDecoder.set_Flashtyp(3);
  if (Akt_Project().Loksets.Count() == 0) Create_Loksets_From_Sets();
  first_lokset();
  r.rewind();
  pass.pass2();
  try {
    // The script reader starts at the first scripts section: the sections before it were read
    // above, and it would only skip them item by item.
    const std::string& text = r.utf8();
    std::size_t at = 0;
    while ((at = text.find("\"Scripts\"", at)) != std::string::npos && at > 0 && text[at - 1] != '\n') ++at;
    if (at != std::string::npos) {
      records::FieldReader fields(text.substr(at));
      Read_Script_Records(fields, Project_Scripts(), 1);
    }
  } catch (const std::exception&) {
    // A damaged scripts section keeps the scripts read before the damage.
  }
  return res;
}

}  // namespace sounddesk
