/*
 * Scans a decoder software file's header for the entry of the decoder ID held in the context, and
 * copies that entry's start, length and version into the context's Softwarefile_Info. Every field
 * is parsed through number() or byte_of(), which throw Header_Field_Error on an unparsable or
 * out-of-range value. That exception, like any other std::exception raised while reading, lands in
 * one catch that clears the path and the flag.
 */
#include "sounddesk/project/softwarefile.h"

#include <stdexcept>

#include "common/project/software_file.h"
#include "common/project/ksj_text.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

struct Header_Field_Error : std::runtime_error {
  Header_Field_Error() : std::runtime_error("software file header") {}
};

// Returns the parsed value only when it lies in lo..hi inclusive; otherwise the throw unwinds to
// Read_Softwarefile_Entry's catch.
long long number(const std::string& text, long long lo, long long hi) {
  const auto v = ksj::Number_Of(text, 32);
  if (!v || *v < lo || *v > hi) throw Header_Field_Error();
  return *v;
}

Byte byte_of(const std::string& text) { return static_cast<Byte>(number(text, 0, 255)); }

}  // namespace

void Read_Softwarefile_Entry(const std::string& path) {
  Softwarefile_Rec& info = ctx().Softwarefile_Info;
  info.Path = path;
  try {
    auto reader = software_file::Software_Reader::open(path);
    if (!reader) throw Header_Field_Error();
    const Byte sought = ctx().Softwarefile_Decoder_ID;
    bool found = false;
    Byte id = 0;
    long long start = 0, length = 0;
    std::string version;
    char mark = static_cast<char>(reader->get());
    // Each entry begins with ';'; the first other character ends the header, so an ID missing from
    // it leaves found false.
    while (mark == ';') {
      const software_file::Fixed_Record f = software_file::Read_Fixed_Record(*reader);
      id = byte_of(f.id);
      start = number(f.start, -2147483647LL, 2147483646LL);
      length = number(f.length, -2147483646LL, 2147483647LL);
      version = f.version;
      if (id == sought) {
        found = true;
        break;
      }
      mark = static_cast<char>(reader->get());
    }
    if (!found) {
      info.Integrated = 0;
      return;
    }
    Byte major, minor;
    // A dotted version "1.2" gives major 1, minor 2; one with a leading blank, " 12", gives major
    // 12, minor 0; otherwise "123" gives major 12, minor 3.
    if (version.find('.') != std::string::npos) {
      major = byte_of(version.substr(0, 1));
      minor = byte_of(version.substr(2, 1));
    } else if (version[0] == ' ') {
      major = byte_of(version.substr(1, 2));
      minor = 0;
    } else {
      major = byte_of(version.substr(0, 2));
      minor = byte_of(version.substr(2, 1));
    }
    info.Decoder_ID = id;
    // The stored start is one past the header's value and the length two less: start 100, length
    // 50 become 101 and 48.
    info.Start = static_cast<Long>(start + 1);
    info.Length = static_cast<Long>(length - 2);
    info.Version_Major = major;
    info.Version_Minor = minor;
    // Set only after every field is stored; an earlier throw reaches the catch, which leaves 0.
    info.Integrated = 1;
  } catch (const std::exception&) {
    info.Path.clear();
    info.Integrated = 0;
  }
}

}  // namespace sounddesk
