#pragma once
// The text layer of the KSJ project file, shared by sounddesk's project files and cvdesk's export.
// A file is lines of Windows-1252 bytes ending in CR LF; a line holds items separated by one comma:
// a text in double quotes (nothing escaped) or a bare whole number. Records are a tag line ("Tag"),
// key lines ("KEY",value...) and a closing line ("/Tag"). Inside the program texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/record_fields.h"

namespace ksj {

// A text as it can be written: the format has no escape, so '"' becomes "'" and CR or LF a blank
// (either would cut the text short and let the rest read as items of its own).
std::string Safe_Text(std::string_view utf8);

class Writer {
 public:
  Writer() = default;
  // Writes into the given buffer (emptied first; its room is kept).
  explicit Writer(std::string buffer) : w_(std::move(buffer)) {}
  // Items of the current line.
  Writer& text(std::string_view s);  // quoted, after Safe_Text
  Writer& num(long long v);          // bare decimal
  Writer& end();                     // CR LF

  // Whole lines.
  Writer& tag(std::string_view name) { return text(name).end(); }
  Writer& close(std::string_view name);  // "/name"
  Writer& key(std::string_view name, long long v) { return text(name).num(v).end(); }
  Writer& key_text(std::string_view name, std::string_view s) { return text(name).text(s).end(); }
  Writer& key(std::string_view name, long long a, long long b) { return text(name).num(a).num(b).end(); }
  Writer& key(std::string_view name, long long a, long long b, long long c) {
    return text(name).num(a).num(b).num(c).end();
  }
  Writer& bare(long long v) { return num(v).end(); }

  // The field writer below, for record writers that take one (the script records).
  records::FieldWriter& fields() { return w_; }
  const std::string& utf8() const { return w_.text(); }
  void reserve(std::size_t n) { w_.reserve(n); }
  std::string take_utf8() { return w_.take(); }  // the writer is empty afterwards
  std::string bytes() const;  // Windows-1252
  // Writes the complete file and only then replaces the old one; false when that failed.
  bool save(const std::string& path) const;

 private:
  records::FieldWriter w_;
};

// Reads a file item by item. Line ends separate items like commas. An item starting with '"' is the
// text up to the next '"' (the rest up to the separator is dropped); any other item is everything up
// to the next comma or line end, leading and trailing blanks removed.
class Reader {
 public:
  explicit Reader(std::string utf8);
  static Reader from_bytes(std::string_view cp1252_bytes);
  // nullopt when the file cannot be opened.
  static std::optional<Reader> open(const std::string& path);

  bool eof() const { return r_.eof(); }
  int line() const { return r_.line(); }  // 1-based line of the next item

  struct Item {
    std::string text;
    bool quoted = false;
    int line = 0;
  };
  // The next item; past the end an empty item (check eof()).
  Item next();
  std::string text() { return next().text; }
  // The next item as a whole number of the given width (16 or 32 bits): nullopt when it holds no
  // number or the number does not fit; the item is consumed either way.
  std::optional<long long> number(int bits = 32);
  // Drops the items left on the line of the last item read.
  void skip_line();
  // Back to the first item (a second pass over the same file).
  void rewind();
  // Moves past the next line that holds only `tag`; false, and nothing moved, without one.
  bool skip_past_line(std::string_view tag) { return r_.skip_past_line(tag); }
  // The whole text read (UTF-8), for readers of one kind of record that take the text anew.
  const std::string& utf8() const { return r_.text(); }

 private:
  records::FieldReader r_;
  int last_line_ = 0;
};

// An item text as a whole number: optional minus (or plus), digits, optional decimals (rounded half
// to even); nullopt for anything else or a value outside the signed range of `bits`.
std::optional<long long> Number_Of(std::string_view item, int bits = 32);

// Checks one written line (without its CR LF, code-page bytes): items separated by single commas,
// each a quoted text without '"' inside or a decimal integer without blanks or plus sign. Returns
// an empty text when the line is sound, else what is wrong with it.
std::string Line_Problem(std::string_view line);
// Checks a whole written file: every line ends in CR LF (no lone CR or LF) and passes Line_Problem.
// Returns one entry "line N: problem" per faulty line; empty when the file is sound.
std::vector<std::string> File_Problems(std::string_view bytes);

}  // namespace ksj
