#include "sounddesk/project/softwarefile.h"

#include <stdexcept>

#include "common/platform/safe_file.h"
#include "common/project/ksj_text.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

struct Header_Field_Error : std::runtime_error {
  Header_Field_Error() : std::runtime_error("software file header") {}
};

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
    const auto bytes = safe_file::read_all(path);
    if (!bytes) throw Header_Field_Error();
    std::size_t p = 0;
    auto take = [&](std::size_t n) {
      if (p + n > bytes->size()) throw Header_Field_Error();
      std::string s = bytes->substr(p, n);
      p += n;
      return s;
    };
    const Byte sought = ctx().Softwarefile_Decoder_ID;
    bool found = false;
    Byte id = 0;
    long long start = 0, length = 0;
    std::string version;
    std::string mark = take(1);
    while (mark == ";") {
      id = byte_of(take(3));
      start = number(take(7), -2147483647LL, 2147483646LL);
      length = number(take(6), -2147483646LL, 2147483647LL);
      take(8);  // name
      version = take(3);
      take(1);  // type digit
      if (id == sought) {
        found = true;
        break;
      }
      mark = take(1);
    }
    if (!found) {
      info.Integrated = 0;
      return;
    }
    Byte major, minor;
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
    info.Start = static_cast<Long>(start + 1);
    info.Length = static_cast<Long>(length - 2);
    info.Version_Major = major;
    info.Version_Minor = minor;
    info.Integrated = 1;
  } catch (const std::exception&) {
    info.Path.clear();
    info.Integrated = 0;
  }
}

}  // namespace sounddesk
