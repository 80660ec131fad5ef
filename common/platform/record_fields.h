#pragma once
// Comma-separated record files in the form Basic's Write # produces and Input # reads: the
// settings record files and the CV-definition and help-text files. A field is a quoted text
// (no escapes), a number, #TRUE#/#FALSE#, or empty; fields end at a comma or a line end.

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace records {

// A field that does not parse as the type asked for.
class TypeMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Reading past the end of the file.
class PastEnd : public std::runtime_error {
 public:
  PastEnd() : std::runtime_error("Input past end of file") {}
};

class FieldReader {
 public:
  // text is UTF-8 (decode code-page files first, see read_file).
  explicit FieldReader(std::string text);
  // Reads a Windows-1252 file; nullopt when it cannot be opened.
  static std::optional<FieldReader> read_file(const std::string& path);

  // Back to the first field.
  void rewind();
  // The whole text read (UTF-8).
  const std::string& text() const { return t_; }

  bool eof() const;          // no field left
  int line() const;          // 1-based line of the next field
  bool at_line_start() const;

  struct Field {
    std::string text;
    bool quoted = false;
  };
  Field next();
  std::string read_string();
  // Moves past the next line that holds only `tag` (quoted or not), such as the closing tag of a
  // section that is read elsewhere. False, and nothing moved, when there is no such line.
  bool skip_past_line(std::string_view tag);
  // Empty field: 0. Not a number: TypeMismatch (the field is consumed).
  double read_number();
  // read_number rounded half to even; one beyond 64 bits: TypeMismatch.
  long long read_whole();
  // #TRUE#/#FALSE#, or a number (non-zero is true); anything else: TypeMismatch.
  bool read_bool();

 private:
  static double number_of(const Field& f);

  std::string t_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Writes records the way Write # does: fields separated by commas, CR LF after each record.
class FieldWriter {
 public:
  FieldWriter() = default;
  // Writes into the given buffer (emptied first; its room is kept).
  explicit FieldWriter(std::string buffer) : out_(std::move(buffer)) { out_.clear(); }
  // The field writers are inline: a project file is hundreds of thousands of short fields.
  FieldWriter& string(std::string_view s) {  // quoted as it stands
    sep();
    out_ += '"';
    out_ += s;
    out_ += '"';
    return *this;
  }
  FieldWriter& number(double v);  // "." decimals, no blanks
  FieldWriter& whole(long long v) {
    sep();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    return *this;
  }
  FieldWriter& boolean(bool b) {  // #TRUE# / #FALSE#
    sep();
    out_ += b ? "#TRUE#" : "#FALSE#";
    return *this;
  }
  FieldWriter& empty() {  // an empty field (nothing between the commas)
    sep();
    return *this;
  }
  FieldWriter& end_record() {
    out_ += "\r\n";
    first_ = true;
    return *this;
  }
  const std::string& text() const { return out_; }  // UTF-8
  // Makes room for a text of about n bytes at once, instead of growing it record by record.
  void reserve(std::size_t n) { out_.reserve(n); }
  // Hands the text over (the writer is empty afterwards).
  std::string take() {
    first_ = true;
    return std::move(out_);
  }
  // Writes the text as Windows-1252 to path, replacing the file only when complete.
  bool save(const std::string& path) const;

 private:
  void sep() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  std::string out_;
  bool first_ = true;
};

}  // namespace records
