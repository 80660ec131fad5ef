/*
 * Reads the CV-definition and help-text files, decoded from Windows-1252, into a cls_CV_coll, and
 * writes a table back in the definition format. Load_CVs_to_CVC takes its column layout from the
 * header line, then consumes fields one by one through records::FieldReader, cycling through the
 * columns so that each field's meaning follows from its position. Read_CV_Help_Texts_into only
 * counts the header's columns and attaches texts to CVs already in the table, so only loaded CVs
 * get help. Failures come back as a CV_File_Error or go out as a dialog message.
 */
#include "common/cv/Mod_CVs.h"

#include <algorithm>

#include "common/cv/cls_CV_coll.h"
#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/record_fields.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace {

// Column limits above which a header line is rejected before any row is read.
constexpr std::size_t kMaxDefinitionColumns = 11;
constexpr std::size_t kMaxHelpColumns = 4;
const std::string kSeparator = "\",\"";

// Splits the decoded file into its first line (read whole) and the rest.
void split_first_line(const std::string& text, std::string& first, std::string& rest) {
  std::size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos) {
    first = text;
    rest.clear();
    return;
  }
  first = text.substr(0, end);
  std::size_t next = end + 1;
  // A CR LF pair counts as one line end; a lone CR or LF also ends the line.
  if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
  rest = text.substr(next);
}

// Column names of a header line: the text between the first character and the first separator,
// between separators, and between the last separator and the last character.
std::vector<std::string> header_names(const std::string& line) {
  std::vector<std::string> names;
  // A line shorter than two characters yields one empty name, which column_kind maps to Typ,
  // giving a single column.
  if (line.size() < 2) {
    names.push_back({});
    return names;
  }
  // Drops the first and last character, the outer quotes, then splits on the quote-comma-quote
  // separator: "Typ","CV-Num" gives Typ and CV-Num.
  const std::string inner = line.substr(1, line.size() - 2);
  std::size_t pos = 0;
  while (true) {
    std::size_t f = inner.find(kSeparator, pos);
    if (f == std::string::npos) {
      names.push_back(inner.substr(pos));
      break;
    }
    names.push_back(inner.substr(pos, f - pos));
    pos = f + kSeparator.size();
  }
  return names;
}

enum class Column { Typ, Num, Bit, Reset, Lang0, Lang1, Lang2 };

Column column_kind(const std::string& name) {
  if (name == "CV-Num") return Column::Num;
  if (name == "CV-Bit") return Column::Bit;
  if (name == "Resetwert") return Column::Reset;
  if (name == "Deutsch") return Column::Lang0;
  if (name == "Englisch") return Column::Lang1;
  if (name == "Franzoesisch") return Column::Lang2;
  return Column::Typ;  // "Typ" and every unknown name
}

enum class RowType { CV, Bit, Help };

// The text as the definition file can hold it: no double quote inside.
std::string field_text(const std::string& s) {
  std::string t = s;
  std::replace(t.begin(), t.end(), '"', '\'');
  return t;
}

void help_error(const std::string& text) {
  common_ctx().dialogs().message(text, OwnText("title_error"), ui::MsgIcon::Critical, ui::MsgButtons::OK);
}

}  // namespace

std::optional<CV_File_Error> Load_CVs_to_CVC(const std::string& path, cls_CV_coll& table) {
  // Cleared before the file is opened, so even a missing file leaves the table empty.
  table.Clear();
  auto bytes = safe_file::read_all(path);
  if (!bytes) return CV_File_Error{CV_File_Error::Kind::Missing, path, 0, "cannot open"};
  std::string first, rest;
  const std::string text = cp1252::to_utf8(*bytes);
  // Caught here because split_first_line would otherwise give one empty header name and reading
  // would go on.
  if (text.empty()) return CV_File_Error{CV_File_Error::Kind::Header, path, 1, "no header line"};
  split_first_line(text, first, rest);
  const std::vector<std::string> names = header_names(first);
  if (names.size() > kMaxDefinitionColumns)
    return CV_File_Error{CV_File_Error::Kind::Header, path, 1,
                         std::to_string(names.size()) + " columns"};
  std::vector<Column> cols;
  for (auto& n : names) cols.push_back(column_kind(n));

  records::FieldReader in(rest);
  RowType row = RowType::CV;
  cls_CV_coll::Ptr cv;
  Long bit = 0;
  std::size_t col = 0;
  int line = 0;
  try {
    while (!in.eof()) {
      line = in.line() + 1;  // the header was line 1
      // The column index cycles through the header's columns independently of line ends: with
      // seven columns, the eighth field is read as Typ again.
      switch (cols[col]) {
        case Column::Typ: {
          const std::string t = in.read_string();
          // A Typ text that is none of the three leaves row at its previous type; fields under
          // unknown header names are read here as well.
          if (t == "CV") row = RowType::CV;
          else if (t == "CV-Bit") row = RowType::Bit;
          else if (t == "CV-Hilfe") row = RowType::Help;
          break;
        }
        case Column::Num:
          // Every row's number field goes to Add_CV, bit and help rows included; cv then points at
          // the returned entry for the texts that follow.
          cv = table.Add_CV(vb::CLng(in.read_number()));
          break;
        case Column::Bit:
          bit = vb::CLng(in.read_number());
          break;
        case Column::Reset: {
          const Integer r = vb::CInt(in.read_number());
          // Reset values apply only to CV rows; in bit and help rows the field is read and
          // dropped.
          if (row == RowType::CV) {
            if (!cv) throw std::runtime_error("reset value before a CV number");
            cv->set_Resetwert(r);
          }
          break;
        }
        case Column::Lang0:
        case Column::Lang1:
        case Column::Lang2: {
          // Lang0 to Lang2 are consecutive enumerators, so Englisch gives 5 - 4 = 1.
          const Long lang = static_cast<Long>(cols[col]) - static_cast<Long>(Column::Lang0);
          const std::string t = in.read_string();
          if (!cv) throw std::runtime_error("text before a CV number");
          // A bit row uses this row's bit only if its CV-Bit column comes before the texts;
          // otherwise the previous row's bit is used.
          if (row == RowType::CV) cv->SetInfo(lang, t);
          else if (row == RowType::Bit) cv->SetBitInfo(lang, bit, t);
          else cv->SetHelp(lang, t);
          break;
        }
      }
      col = (col + 1) % cols.size();
    }
  } catch (const std::exception& e) {
    // line is the line of the field being read, so the error points at the row that failed.
    return CV_File_Error{CV_File_Error::Kind::Field, path, line, e.what()};
  }
  return std::nullopt;
}

void Read_CV_Help_Texts_into(const std::string& path, cls_CV_coll& table, long first_record) {
  auto bytes = safe_file::read_all(path);
  if (!bytes) {
    help_error("Fehler in den CV-Texten");
    return;
  }
  std::string first, rest;
  split_first_line(cp1252::to_utf8(*bytes), first, rest);
  // One column per separator found, plus one for the search that finds none.
  std::size_t columns = 1;
  for (std::size_t pos = first.find(kSeparator); pos != std::string::npos;
       pos = first.find(kSeparator, pos + kSeparator.size()))
    ++columns;
  if (columns > kMaxHelpColumns) {
    help_error("Fehler in den CV-Texten");
    return;
  }

  records::FieldReader in(rest);
  std::string text[3];
  long k = first_record;
  try {
    while (!in.eof()) {
      std::string key;
      while (key.empty()) key = in.read_string();
      // A key whose vb::Val is below 1 ends the whole read; k counts every record read from
      // first_record, including keys not in the table.
      if (vb::Val(key) < 1) {
        help_error("Fehler in den CV-Hilfe-Texten in der " + std::to_string(k) + ". CV!");
        return;
      }
      // Only the third text is reset for each record; with a three-column header it stays empty
      // and the fallback below applies.
      text[2].clear();
      // columns - 1 texts follow the key: a four-column header reads three.
      for (std::size_t c = 1; c < columns; ++c) text[c - 1] = in.read_string();
      if (table.CVExists(key)) {
        auto cv = table.Item(key);
        cv->SetHelp(0, text[0]);
        // A missing text falls back: language 1 to language 0, and language 2 to language 1's help
        // as just set.
        cv->SetHelp(1, text[1].empty() ? text[0] : text[1]);
        cv->SetHelp(2, text[2].empty() ? cv->GetHelp(1) : text[2]);
      }
      ++k;
    }
  } catch (const std::exception&) {
    help_error("Fehler in den CV-Texten");
  }
}

void Read_CV_Help_Texts(long first_record) {
  Read_CV_Help_Texts_into(common_ctx().CV_Hilfe_Path, Akt_Project().CVC, first_record);
}

std::string CVs_CSV_Text(const cls_CV_coll& table) {
  records::FieldWriter w;
  // The header always names all seven columns, in the order the rows below use.
  for (const char* name : {"Typ", "CV-Num", "CV-Bit", "Resetwert", "Deutsch", "Englisch", "Franzoesisch"})
    w.string(name);
  w.end_record();
  for (auto& cv : table) {
    // A CV row: type, number, empty bit field, reset value, then the three info texts.
    w.string("CV").whole(cv->Num()).empty().whole(cv->Resetwert());
    for (Long lang = 0; lang < 3; ++lang) w.string(field_text(cv->GetInfo(lang)));
    w.end_record();
    for (Long bit = 0; bit < 8; ++bit) {
      // A bit is skipped when all three languages are empty for it.
      if (cv->GetBitInfo(0, bit).empty() && cv->GetBitInfo(1, bit).empty() && cv->GetBitInfo(2, bit).empty())
        continue;
      // A bit row repeats the CV number and leaves the reset field empty; Load_CVs_to_CVC ignores
      // reset values outside CV rows.
      w.string("CV-Bit").whole(cv->Num()).whole(bit).empty();
      for (Long lang = 0; lang < 3; ++lang) w.string(field_text(cv->GetBitInfo(lang, bit)));
      w.end_record();
    }
  }
  return w.text();
}

bool Save_CVs_CSV() {
  auto& c = common_ctx();
  cls_project& project = Akt_Project();
  const bool tr = project.CDecoder.TRDecoder_Aktiv();
  // Built and encoded once, so the main file and the backup get the same bytes.
  const std::string bytes = cp1252::from_utf8(CVs_CSV_Text(project.CVC));
  if (!safe_file::write_all(tr ? c.TR_CVs_Path : c.TQ_CVs_Path, bytes)) return false;
  const bool tr_again = project.CDecoder.TRDecoder_Aktiv();
  // The result is the backup write's result; the backup name comes from a second query of
  // TRDecoder_Aktiv.
  return safe_file::write_all(c.Shared_Data_Path + (tr_again ? "TR_CVs_Sicherung.csv" : "TQ_CVs_Sicherung.csv"),
                              bytes);
}

// 0 maps to 255 and the others shift down one: value 5 sits at position 4, and SliderPos_to_CVWert
// takes position 4 back to 5.
Integer CVWert_to_SliderPos(Byte v) { return v == 0 ? Integer(255) : Integer(v - 1); }

Byte SliderPos_to_CVWert(Integer pos) { return pos == 255 ? Byte(0) : vb::ToByte(pos + 1); }

std::string CV_File_Error_Text(const CV_File_Error& error) {
  std::string text = OwnText("cv_definitions_unreadable") + "\n" + error.Path;
  if (error.Line > 0) text += " (" + std::to_string(error.Line) + ")";
  return text;
}
