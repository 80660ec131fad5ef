/*
 * Parses the two compiled-in tab-separated tables once each and answers lookups from them,
 * checking row and language on every call. Numbered texts sit in one flat vector indexed by row
 * plus kTextRows times language. Replacements live in the context's Edited_Texts under the same
 * slot number and are read first. Own messages are kept in a map by key, one text per language.
 * Sound names and the language choice are written into the shared context, so the names follow the
 * language current when Apply_Sound_Names runs.
 */
#include "common/ui/text_table.h"

#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/context.h"

// The data is read through the given sizes, so neither array needs a terminating zero.
extern const unsigned char korva_texts_tsv[];
extern const std::size_t korva_texts_tsv_size;
extern const unsigned char korva_own_texts_tsv[];
extern const std::size_t korva_own_texts_tsv_size;

namespace {

using Texts3 = std::array<std::string, kTextLanguages>;

// The rows the table keeps: element (row, lang) is storage[row + 541 * lang].
struct TextTable {
  std::vector<std::string> storage = std::vector<std::string>(kTextRows * kTextLanguages);
};

std::string_view bytes_of(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Every malformed line throws, naming the file and line, and the throw happens on the first lookup
// because parsing runs then.
[[noreturn]] void bad_data(std::string_view file, int line, const std::string& why) {
  throw std::logic_error(std::string(file) + " line " + std::to_string(line) + ": " + why);
}

// "\n" is a CR LF line break, "\t" a tab, "\\" a backslash; any other escape is a data error.
std::string unescape(std::string_view s, std::string_view file, int line) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    // The increment steps past the backslash; reaching the end here means nothing follows it.
    if (++i == s.size()) bad_data(file, line, "text ends in a lone backslash");
    switch (s[i]) {
      case 'n': out += "\r\n"; break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      default: bad_data(file, line, std::string("unknown escape \\") + s[i]);
    }
  }
  return out;
}

// Calls f(line number, fields) for every line that is neither empty nor a "#" comment.
template <class F>
void for_each_record(std::string_view data, std::string_view file, F f) {
  int line_no = 0;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    // Every line counts, comments and blank ones included, so reported numbers match the file's
    // own lines.
    ++line_no;
    // Stripping the CR lets files with CR LF endings parse like LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      // Each tab splits, so two adjacent tabs give an empty field, and a line without a tab gives
      // one field.
      fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    f(line_no, fields);
  }
}

TextTable parse_texts() {
  constexpr std::string_view file = "texts.tsv";
  TextTable t;
  std::vector<bool> seen(kTextRows, false);
  for_each_record(bytes_of(korva_texts_tsv, korva_texts_tsv_size), file,
                  [&](int line, const std::vector<std::string_view>& f) {
    // Seven fields: the row, three texts, then three sources.
    if (f.size() != 1 + 2 * kTextLanguages) bad_data(file, line, "expected 7 fields");
    int row = -1;
    try {
      std::size_t used = 0;
      // used must cover the whole field, so "12a" is rejected; stoi throws on non-numbers and on
      // overflow, and both end as -1.
      row = std::stoi(std::string(f[0]), &used);
      if (used != f[0].size()) row = -1;
    } catch (const std::exception&) {
      row = -1;
    }
    if (row < 0 || row >= kTextRows) bad_data(file, line, "bad row number");
    // Rows that never appear keep the empty string the vector was built with.
    if (seen[row]) bad_data(file, line, "row " + std::to_string(row) + " given twice");
    seen[row] = true;
    for (int lang = 0; lang < kTextLanguages; ++lang) {
      std::string_view src = f[1 + kTextLanguages + lang];
      // The sources are only checked, never stored.
      if (src != "given" && src != "quoted" && src != "ours") bad_data(file, line, "bad source");
      // For example, row 5 in French lands in slot 5 + 541 * 2 = 1087.
      t.storage[row + kTextRows * lang] = unescape(f[1 + lang], file, line);
    }
  });
  return t;
}

std::map<std::string, Texts3, std::less<>> parse_own_texts() {
  constexpr std::string_view file = "own_texts.tsv";
  std::map<std::string, Texts3, std::less<>> m;
  for_each_record(bytes_of(korva_own_texts_tsv, korva_own_texts_tsv_size), file,
                  [&](int line, const std::vector<std::string_view>& f) {
    if (f.size() != 1 + kTextLanguages) bad_data(file, line, "expected 4 fields");
    if (f[0].empty()) bad_data(file, line, "empty key");
    Texts3 texts;
    for (int lang = 0; lang < kTextLanguages; ++lang) texts[lang] = unescape(f[1 + lang], file, line);
    // emplace refuses a key already present, so a repeated key is a data error and the first text
    // is never overwritten.
    if (!m.emplace(std::string(f[0]), std::move(texts)).second)
      bad_data(file, line, "key " + std::string(f[0]) + " given twice");
  });
  return m;
}

// Both tables are read from the compiled-in data once per run, on first use.
const TextTable& the_table() {
  // A function-local static is initialised once. If parsing throws, it stays uninitialised and the
  // next call parses again.
  static const TextTable t = parse_texts();
  return t;
}

const std::map<std::string, Texts3, std::less<>>& own_table() {
  static const auto m = parse_own_texts();
  return m;
}

int checked_language(int lang) {
  if (lang < 0 || lang >= kTextLanguages)
    throw std::out_of_range("text language " + std::to_string(lang) + " outside 0..2");
  return lang;
}

// Sample type -> text row of its standard name.
constexpr std::pair<int, int> kSoundNameRows[] = {
    {1, 73},    {2, 74},    {3, 75},    {4, 76},    {5, 77},    {6, 78},    {7, 79},    {8, 80},
    {9, 81},    {10, 82},   {11, 83},   {12, 84},   {13, 188},  {127, 88},  {128, 85},  {129, 91},
    {130, 23},  {131, 166}, {132, 25},  {133, 87},  {134, 113}, {136, 114}, {137, 116}, {138, 189},
    {139, 190}, {140, 191}, {141, 117}, {142, 118}, {143, 180}, {255, 90}};

}  // namespace

namespace {
int checked_slot(int row, int lang) {
  if (row < 0 || row >= kTextRows)
    throw std::out_of_range("text row " + std::to_string(row) + " outside 0..540");
  // For example, row 12 in English is slot 12 + 541 = 553.
  return row + kTextRows * checked_language(lang);
}
}  // namespace

const std::string& Strings(int row, int lang) {
  const int slot = checked_slot(row, lang);
  const auto& edited = common_ctx().Edited_Texts;
  if (!edited.empty())
    if (auto it = edited.find(slot); it != edited.end()) return it->second;
  return the_table().storage[static_cast<std::size_t>(slot)];
}

void set_Strings(int row, int lang, const std::string& text) {
  const int slot = checked_slot(row, lang);
  auto& edited = common_ctx().Edited_Texts;
  // Setting a row back to its compiled text drops the edit, so Edited_Texts holds only texts that
  // differ.
  if (text == the_table().storage[static_cast<std::size_t>(slot)]) edited.erase(slot);
  else edited[slot] = text;
}

const std::string& Txt(int row) { return Strings(row, common_ctx().Sprache); }

const std::string& OwnText(std::string_view key) { return OwnText(key, common_ctx().Sprache); }

const std::string& OwnText(std::string_view key, int lang) {
  const auto& m = own_table();
  auto it = m.find(key);
  if (it == m.end()) throw std::out_of_range("no own text \"" + std::string(key) + "\"");
  return it->second[checked_language(lang)];
}

bool Begins_With_Table_Text(std::string_view text) {
  const auto begins = [text](const std::string& t) {
    // An empty table text never matches. A text of 6 bytes or more matches as a prefix, such as
    // "Error:" in "Error: disk full". A shorter one matches only the whole text.
    return !t.empty() && (t.size() >= 6 || t.size() == text.size()) && text.substr(0, t.size()) == t;
  };
  for (int lang = 0; lang < kTextLanguages; ++lang)
    for (int row = 0; row < kTextRows; ++row)
      if (begins(Strings(row, lang))) return true;
  for (const auto& entry : own_table())
    for (const std::string& t : entry.second)
      if (begins(t)) return true;
  return false;
}

void Fill_Strings() {
  // Forces both parses, so a data error throws here rather than at a later lookup.
  the_table();
  own_table();
}

int Sound_Name_Row(int sample_type) {
  // A linear search of kSoundNameRows. A type that is not listed gives -1.
  for (auto [type, row] : kSoundNameRows)
    if (type == sample_type) return row;
  return -1;
}

const std::string& Std_Sound_Names(int sample_type) {
  auto& names = common_ctx().Std_Sound_Names;
  // The bound is the size of the context's name list.
  if (sample_type < 0 || sample_type >= static_cast<int>(names.size()))
    throw std::out_of_range("sample type " + std::to_string(sample_type) + " outside 0..255");
  return names[static_cast<std::size_t>(sample_type)];
}

void Apply_Sound_Names() {
  auto& ctx = common_ctx();
  // Clearing first leaves "" for every type without a row.
  for (auto& name : ctx.Std_Sound_Names) name.clear();
  for (auto [type, row] : kSoundNameRows) ctx.Std_Sound_Names[type] = Txt(row);
  // The hook is called only when a window has set it.
  if (ctx.Function_Keys_Menu_Caption) ctx.Function_Keys_Menu_Caption(Txt(408));
}

void SetLanguageFromCode(const std::string& code) {
  std::string u = code;
  // Only ASCII letters are upper-cased, so "de", "De" and "DE" all select German.
  for (char& ch : u)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  auto& c = common_ctx();
  if (u == "DE") c.Sprache = 0;
  else if (u == "EN") c.Sprache = 1;
  else if (u == "FR") c.Sprache = 2;
}
