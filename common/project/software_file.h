#pragma once
// Decoder-software files (.dat, .kfw): the header that lists the firmware entries, in its two
// forms. flashdesk lists and searches it; sounddesk reads the entry a project names.
//
// Token form (first byte "D"): tokens end at one of the delimiters "." ":" ";" TAB, which is
// consumed with its token: "F", a header token, then per entry ID, start, length, name, version
// major, version minor, type, and extra tokens while the previous one ended with a TAB. ";" after
// an entry means another one follows.
// Fixed form (first byte ";"): records of 28 characters (ID 3, start 7, length 6, name 8, version
// 3, type 1), each followed by ";" (another follows) or ":" (the end).
// An entry's bytes lie at the 1-based positions start .. start + length - 1 of the file: the start
// byte, the product byte, then the payload.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace software_file {

// Reading past the end of a software file.
class Read_Error : public std::runtime_error {
 public:
  Read_Error() : std::runtime_error("Input past end of file") {}
};

// A software file opened for reading, read byte by byte from the front.
class Software_Reader {
 public:
  explicit Software_Reader(std::vector<std::uint8_t> bytes) : b_(std::move(bytes)) {}
  // nullopt when the file cannot be opened.
  static std::optional<Software_Reader> open(const std::string& path);

  std::uint8_t get();                  // the next byte; Read_Error past the end
  std::string get_chars(std::size_t n);  // the next n bytes as characters
  void skip(std::size_t n);
  // The byte at a 1-based file position; Read_Error outside the file.
  std::uint8_t byte_at(long long pos) const;
  std::size_t size() const { return b_.size(); }
  void rewind() { pos_ = 0; }

 private:
  std::vector<std::uint8_t> b_;
  std::size_t pos_ = 0;
};

struct Token {
  std::string text;
  char delimiter = 0;
};
// Reads characters up to a delimiter ("." ":" ";" TAB); Read_Error at the end of the file.
Token Read_Token(Software_Reader& r);

// The bytes start .. start + length - 1 lie inside a file of size bytes and hold a start and a
// product byte. Compared without a sum: the two numbers come from the file and may be near 2^63.
constexpr bool Entry_Inside(long long start, long long length, std::size_t size) {
  const auto n = static_cast<long long>(size);
  return start >= 1 && length >= 2 && length <= n && start - 1 <= n - length;
}

struct Header_Row {
  std::string name;
  std::string version;
  std::string id;        // decimal text
  long long start = 0;   // 1-based position of the entry's first byte
  long long length = 0;  // bytes of the entry
  long long type = 0;    // token form only; 0 in the fixed form, whose type is not examined
  bool inside(std::size_t size) const { return Entry_Inside(start, length, size); }
};
struct Header_Listing {
  std::vector<Header_Row> rows;
  bool tr_entry = false;  // a token-form entry of type 3 (a TR decoder)
};
// Lists the header's entries. A malformed entry is passed over; a header that runs into the end
// of the file keeps the rows read so far.
Header_Listing List_Header(Software_Reader& r);

struct Firmware_Entry {
  long long start = 0;   // 1-based position of the start byte
  long long length = 0;  // start byte, product byte and payload
  std::string name;
  long long type = 0;    // 1: blocks of 32 bytes, 2: blocks of 64, 3: TR decoder
  bool inside(std::size_t size) const { return Entry_Inside(start, length, size); }
};
enum class Entry_Search { Found, Not_In_File, Corrupt };
// Finds the entry of decoder id in the header. Read_Error when the header runs past the end.
Entry_Search Find_Entry(Software_Reader& r, long id, Firmware_Entry& out);

// One record of the fixed form, its fields as the file holds them (the reader converts them).
struct Fixed_Record {
  std::string id;       // 3 characters
  std::string start;    // 7
  std::string length;   // 6
  std::string name;     // 8
  std::string version;  // 3
  std::string type;     // 1
};
// Reads the 28 characters of one record; Read_Error past the end of the file.
Fixed_Record Read_Fixed_Record(Software_Reader& r);

}  // namespace software_file
