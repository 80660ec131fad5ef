/*
 * Converts the current project's CVs to and from three file forms: the CV list text, the 1025-byte
 * image and KSJ records. Exports read the project through Akt_Project and common_ctx().Startbyte
 * and convert text to Windows-1252 before writing. Imports check each number with whole_in and
 * hand values to ApplyImportedCV. A KSJ file is instead parsed whole into Ksj_Record entries
 * first, so a refused loco set changes nothing, and the entries are then applied in file order.
 * Import_Cv_List_Text and Import_Cv_Image also raise or set common_ctx().Max_CV.
 */
#include "cvdesk/cvpage/cv_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cv_keys.h"
#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/record_fields.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace cvfiles {

namespace {

// Leading number of a text rounded half to even, if it fits the range [lo, hi].
std::optional<long long> whole_in(const std::string& text, long long lo, long long hi) {
  // Rounding comes before the range check, so "2.5" becomes 2 and "3.5" becomes 4. NaN or an
  // infinite value fails the isfinite test.
  const double v = vb::RoundHalfEven(vb::Val(text));
  if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) return std::nullopt;
  return static_cast<long long>(v);
}
std::optional<Long> as_long(const std::string& text) {
  // These are the limits of a 32-bit Long, so the cast below cannot overflow.
  auto v = whole_in(text, INT32_MIN, INT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<Long>(*v);
}
std::optional<Integer> as_integer(const std::string& text) {
  // The same for the 16-bit Integer: a text such as "70000" yields nullopt instead of wrapping.
  auto v = whole_in(text, INT16_MIN, INT16_MAX);
  if (!v) return std::nullopt;
  return static_cast<Integer>(*v);
}

// Unlike IsExportableCV, this set leaves out 15 and 16, so an import may set those CVs even though
// no export writes them.
bool ignored_on_import(Long n) { return n == 7 || n == 8 || n == 31 || n == 32 || n == 65 || (n >= 250 && n <= 253); }

// The content a file to be appended to holds now: "" for a missing file, nullopt for one that
// exists and cannot be read.
std::optional<std::string> content_to_append_to(const std::string& path) {
  // A successful read is returned as is; only after a failed read does existence decide between a
  // new file and an unreadable one. With the error_code form, a filesystem error makes exists
  // return false instead of throwing, so such a path counts as missing.
  if (auto content = safe_file::read_all(path)) return content;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return std::nullopt;
  return std::string();
}

}  // namespace

// Any other number passes, including 0, negative numbers and numbers above 1024.
bool IsExportableCV(Long n) {
  switch (n) {
    case 7: case 8: case 15: case 16: case 31: case 32: case 65:
      return false;
    default:
      return !(n >= 250 && n <= 253);
  }
}

std::string Cv_List_Text() {
  // The heading reads as CV number 0 through vb::Val, so Import_Cv_List_Text passes over it
  // without counting it.
  std::string out = "CV, value\r\n";
  for (auto& cv : Akt_Project().CVC) {
    if (!IsExportableCV(cv->Num())) continue;
    out += cv->NumStr + "," + std::to_string(cv->Wert()) + "\r\n";
  }
  return out;
}

std::vector<std::uint8_t> Cv_Image() {
  // 1024 CV bytes plus the start byte, with CV k at index k-1; only the low byte of Startbyte is
  // kept.
  std::vector<std::uint8_t> img(1025, 0);
  const cls_project& p = Akt_Project();
  for (Long k = 1; k <= 1024; ++k) img[static_cast<std::size_t>(k - 1)] = p.CV(k);
  img[1024] = static_cast<std::uint8_t>(common_ctx().Startbyte & 0xFF);
  return img;
}

std::string Cv_Ksj_Records() {
  std::string out;
  for (auto& cv : Akt_Project().CVC) {
    // Only active CVs whose CVBereich is 0 are written.
    if (!IsExportableCV(cv->Num()) || !cv->Aktiv() || cv->CVBereich != 0) continue;
    out += "\"CV\"," + cv->NumStr + "," + std::to_string(cv->Wert()) + "\r\n";
  }
  return out;
}

// The text is built as UTF-8 and written as Windows-1252, which Import_Cv_List_Text converts back.
bool ExportCvCsv(const std::string& path) { return safe_file::write_all(path, cp1252::from_utf8(Cv_List_Text())); }

bool ExportCvsImage(const std::string& path) {
  const auto img = Cv_Image();
  return safe_file::write_all(path, std::string(img.begin(), img.end()));
}

bool ExportCvKsj(const std::string& path) {
  // nullopt means an existing file could not be read; writing would then lose its content, so the
  // export fails.
  const auto old = content_to_append_to(path);
  if (!old) return false;
  return safe_file::write_all(path, *old + cp1252::from_utf8(Cv_Ksj_Records()));
}

void ApplyImportedCV(Long n, Integer v) {
  // A CV of the table takes the value directly; only a CV the table lacks goes to the current loco
  // set.
  if (ignored_on_import(n)) return;
  cls_project& p = Akt_Project();
  if (auto cv = p.CVC.Find(n)) {
    // A value equal to the reset value writes nothing, so the CV keeps whatever value it has now.
    if (v != cv->Resetwert()) cv->set_Wert(v);
    return;
  }
  // The CV is made loco-specific in the project first; the current set then gets the value with
  // its active flag cleared.
  p.CVW.set_Lokspez(n, true);
  cls_Lokset& set = Akt_Lokset();
  set.set_CVWert(n, v);
  set.set_CVAktiv(n, false);
}

Long Import_Cv_List_Text(const std::string& bytes) {
  Long skipped = 0;
  char sep = 0;
  // The separator comes from the first line holding ';' or ',', with ';' preferred, and earlier
  // lines are passed over. Later lines are split only on that separator: after "CV;value", the
  // line "1,3" has no pair and is passed over uncounted.
  for (const std::string& line : textlines::split(cp1252::to_utf8(bytes))) {
    if (!sep) {
      if (line.find(';') != std::string::npos) sep = ';';
      else if (line.find(',') != std::string::npos) sep = ',';
      else continue;
    }
    const std::size_t at = line.find(sep);
    if (at == std::string::npos) continue;  // no pair on this line
    const auto n = as_long(line.substr(0, at));
    if (!n) {
      ++skipped;
      continue;
    }
    if (*n <= 0) continue;  // the heading and other lines without a CV number
    // A number above 256 widens the range to 1024 even if its value is rejected below.
    if (*n > 256) common_ctx().Max_CV = 1024;
    const auto v = as_integer(line.substr(at + 1));
    if (!v || *v < 0 || *v > 255) {
      ++skipped;
      continue;
    }
    ApplyImportedCV(*n, *v);
  }
  return skipped;
}

void Import_Cv_Image(const std::string& bytes) {
  auto& c = common_ctx();
  // The file size sets Max_CV: a 300-byte file imports CVs 1..300 and sets Max_CV to 300. The
  // start byte is read only from a file of 1025 bytes or more, and is otherwise 0.
  c.Max_CV = static_cast<Long>(std::min<std::size_t>(bytes.size(), 1024));
  c.Startbyte = bytes.size() >= 1025 ? static_cast<Integer>(static_cast<unsigned char>(bytes[1024])) : 0;
  // Each byte is read as unsigned, so values stay in 0..255; ignored CVs are filtered inside
  // ApplyImportedCV.
  for (Long k = 1; k <= c.Max_CV; ++k) ApplyImportedCV(k, static_cast<unsigned char>(bytes[static_cast<std::size_t>(k - 1)]));
}

namespace {

// One record of a KSJ file that the import applies.
struct Ksj_Record {
  enum Kind { CV, Lok, Lokspez_CV, Active, Lokspez_End } kind = CV;
  Long n = 0;         // CV number, or the loco set's number for Lok
  Integer v = 0;      // value, or the changed flag for Active
  std::string where;  // the record as the file gives it, for Lok
};

// Holds the records in file order and the count of rejected ones; nothing is applied while
// parsing.
struct Ksj_Parse {
  std::vector<Ksj_Record> records;
  Long skipped = 0;
  // The file's "Version" names 1.23.00 or later: "LOK" carries set numbers.
  bool new_format = false;
};

// A "KLV" version text as files compare it: one leading "0" removed, then compared as text.
bool Names_Set_Numbers(std::string version) {
  // As text, "01.23.00" becomes "1.23.00" and counts as new, and "1.3.00" also counts, because '3'
  // is greater than '2' at the third character.
  if (version.starts_with('0')) version.erase(0, 1);
  return version >= "1.23.00";
}

Ksj_Parse Parse_Ksj(const std::string& bytes) {
  // Each of these sections is passed over up to its closing "/name" item.
  static const std::unordered_set<std::string> kSkippedSections = {
      "Sample", "DSet", "DiSet", "HGSet", "Func", "Abl", "Zuf", "Reed", "Panto", "SampleFunc",
      "ResetSetAktiv", "Vorlagenfile", "Softwarefile", "Ablauftasten", "Adresse", "Decodertyp"};
  records::FieldReader r(cp1252::to_utf8(bytes));
  Ksj_Parse out;
  // Yields the next item, or an empty string once the reader is at its end, so a short record does
  // not read past the input.
  auto item = [&]() -> std::string { return r.eof() ? std::string() : r.next().text; };

  while (!r.eof()) {
    const std::string it = r.next().text;
    if (it == "CV") {
      const auto n = as_long(item());
      auto v = as_integer(item());
      if (!n || !v || *v < 0) {
        ++out.skipped;
        continue;
      }
      // A value above 255 becomes 0 instead of being skipped, unlike a LokspezCV value.
      if (*v > 255) v = 0;
      out.records.push_back({Ksj_Record::CV, *n, *v, {}});
    } else if (it == "Version") {
      while (!r.eof()) {
        const std::string key = r.next().text;
        if (key == "/Version") break;
        // new_format is read when LOK is parsed, so it takes effect only when the Version section
        // comes before LokspezCVs.
        if (key == "KLV") out.new_format = Names_Set_Numbers(item());
      }
    } else if (kSkippedSections.count(it)) {
      const std::string end = "/" + it;
      // Consumes items up to and including the closing tag; an unclosed section consumes the rest
      // of the file.
      while (!r.eof() && r.next().text != end) {
      }
    } else if (it == "LokspezCVs") {
      while (!r.eof()) {
        const std::string rec = r.next().text;
        if (rec == "/LokspezCVs") {
          // The end marker is kept as a record so that applying switches back to the first loco
          // set after the loco-specific values.
          out.records.push_back({Ksj_Record::Lokspez_End, 0, 0, {}});
          break;
        }
        if (rec == "LOK") {
          const std::string a_text = item(), b_text = item();
          const auto a = as_integer(a_text);
          const auto b = as_integer(b_text);
          // A number too large for its field is a set that no package holds either.
          Long set = 0;
          // The old format derives the set: a = 1, b = 5 gives s = 37 and set 106; a = 0, b = 3
          // gives s = 3 and set 4; a = 99 gives s = 32 and set 101 whatever b is. A failed number
          // leaves set 0.
          if (a && b && out.new_format) {
            set = *b;
          } else if (a && b) {
            const long long s = *a == 99 ? 32 : static_cast<long long>(*a) * 32 + *b;
            const long long num = s < 32 ? s + 1 : s + 69;
            if (s >= INT16_MIN && s <= INT16_MAX && num >= INT16_MIN && num <= INT16_MAX) set = static_cast<Long>(num);
          }
          // where keeps the record's own text for the refusal message.
          out.records.push_back({Ksj_Record::Lok, set, 0, "\"LOK\"," + a_text + "," + b_text});
        } else if (rec == "LokspezCV") {
          const auto cvn = as_long(item());
          const auto d = as_integer(item());
          if (!cvn || !d || *d < 0 || *d > 255) {
            ++out.skipped;
            continue;
          }
          out.records.push_back({Ksj_Record::Lokspez_CV, *cvn, *d, {}});
        } else if (rec == "Active") {
          const auto n = as_long(item());
          const std::string f = item();
          if (!n) {
            ++out.skipped;
            continue;
          }
          // Any flag text with a nonzero value counts as 1.
          out.records.push_back({Ksj_Record::Active, *n, vb::Val(f) != 0 ? Integer(1) : Integer(0), {}});
        }
      }
    } else if (it.empty() || it.starts_with(';')) {
      // nothing
    } else {
      // An unknown item passes over the following items up to and including the next one that
      // starts with '/'.
      while (!r.eof())
        if (item().starts_with('/')) break;
    }
  }
  return out;
}

}  // namespace

Import_Result Import_Ksj_Text(const std::string& bytes) {
  Import_Result res;
  // read is true from the start because the bytes are already in hand.
  res.read = true;
  const Ksj_Parse parsed = Parse_Ksj(bytes);
  res.skipped = parsed.skipped;
  // A loco set that a package cannot hold would leave a project that cannot be saved.
  for (const Ksj_Record& rec : parsed.records)
    if (rec.kind == Ksj_Record::Lok && !Package_Holds_Lokset(rec.n)) {
      res.refused = OwnText("ksj_import_set_refused") + "\n" + rec.where;
      return res;
    }

  cls_project& p = Akt_Project();
  auto& c = common_ctx();
  for (const Ksj_Record& rec : parsed.records) {
    switch (rec.kind) {
      case Ksj_Record::CV: p.set_CV(rec.n, static_cast<Byte>(rec.v)); break;
      // Later Lokspez_CV and Active records reach the set chosen here through Akt_Lokset.
      case Ksj_Record::Lok: c.AktLokset = p.Loksets.Get_Obj(static_cast<Integer>(rec.n)); break;
      case Ksj_Record::Lokspez_CV:
        // A CV set holds its values without making the CV loco-specific.
        if (!parsed.new_format || Akt_Lokset().Settyp != 2) p.CVW.set_Lokspez(rec.n, true);
        Akt_Lokset().set_CVWert(rec.n, rec.v);
        break;
      case Ksj_Record::Active: Akt_Lokset().set_CVAktiv(rec.n, rec.v != 0); break;
      case Ksj_Record::Lokspez_End:
        if (p.Loksets.Count() > 0) c.AktLokset = p.Loksets.Item(1);
        break;
    }
  }
  // These run once, after all records have been applied.
  p.CVC.Akt_Refs();
  Update_Lokset_Menu();
  c.Max_CV = 1024;
  return res;
}

namespace {
template <class F>
Import_Result import_file(const std::string& path, F apply) {
  Import_Result res;
  auto bytes = safe_file::read_all(path);
  if (!bytes) return res;
  res.read = true;
  // apply returns the skipped count; for the image it is always 0.
  res.skipped = apply(*bytes);
  return res;
}
}  // namespace

Import_Result ImportCvCsv(const std::string& path) { return import_file(path, Import_Cv_List_Text); }
Import_Result ImportCvsImage(const std::string& path) {
  return import_file(path, [](const std::string& b) {
    Import_Cv_Image(b);
    return Long(0);
  });
}
// This does not go through import_file, because Import_Ksj_Text returns its own Import_Result
// carrying refused.
Import_Result ImportCvKsj(const std::string& path) {
  auto bytes = safe_file::read_all(path);
  if (!bytes) return Import_Result{};
  return Import_Ksj_Text(*bytes);
}

}  // namespace cvfiles
