#include "flashdesk/version_list.h"

#include <cctype>

#include "common/platform/codepage.h"
#include "common/platform/record_fields.h"

namespace flashdesk {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ends_with_ci(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && lower(s.substr(s.size() - suffix.size())) == suffix;
}

}  // namespace

std::optional<Civil_Date> Parse_Date_DMY(const std::string& text) {
  int part[3] = {0, 0, 0};
  int k = 0, digits = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 4) return std::nullopt;
      part[k] = part[k] * 10 + (c - '0');
    } else if ((c == '.' || c == ' ') && digits > 0 && k < 2) {
      ++k;
      digits = 0;
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else if (c == ' ' && k == 2) {
      break;  // a time may follow
    } else {
      return std::nullopt;
    }
  }
  if (k != 2 || digits == 0) return std::nullopt;
  Civil_Date d{part[2], part[1], part[0]};
  if (d.year < 100) d.year += d.year < 30 ? 2000 : 1900;  // two-digit years as the system reads them
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int max = days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  if (d.day > max) return std::nullopt;
  return d;
}

bool Acceptable_Software_Name(const std::string& name) {
  if (name.empty()) return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  return ends_with_ci(name, ".dat") || ends_with_ci(name, ".kfw");
}

bool Acceptable_Location(const std::string& location) {
  const auto colon = location.find("://");
  if (colon == std::string::npos) return false;
  const std::string scheme = lower(location.substr(0, colon));
  if (scheme != "http" && scheme != "https") return false;
  const std::string rest = location.substr(colon + 3);
  return !rest.empty() && rest[0] != '/' && rest.find_first_of("\\") == std::string::npos;
}

Version_List Read_Version_List(const std::string& bytes) {
  Version_List v;
  records::FieldReader r(cp1252::to_utf8(bytes));
  std::string f;
  auto next = [&](std::string& out) {
    if (r.eof()) return false;
    out = r.read_string();
    return true;
  };
  // Reads key fields until the end field; read(key) takes the value of a known key.
  auto block = [&](const std::string& end, auto&& take) {
    std::string key, value;
    while (next(key) && key != end) {
      if (take(key, nullptr)) {
        if (!next(value)) return;
        take(key, &value);
      }
    }
  };
  while (next(f)) {
    if (f == "Projekt") {
      Version_List::Project p;
      block("/Projekt", [&](const std::string& k, const std::string* val) {
        std::string* field = k == "Name" ? &p.Name : k == "ID" ? &p.ID : k == "Location" ? &p.Location
                           : k == "Datei" ? &p.Datei : k == "Version" ? &p.Version
                           : k == "Zielordner" ? &p.Zielordner : nullptr;
        if (field && val) *field = *val;
        return field != nullptr;
      });
      if (v.projects.size() < 101) v.projects.push_back(p);
    } else if (f == "KLV_Update") {
      auto& u = v.klv_update;
      block("/KLV_Update", [&](const std::string& k, const std::string* val) {
        std::string* field = k == "Version" ? &u.Version : k == "MinVersion" ? &u.MinVersion
                           : k == "Location" ? &u.Location : k == "Datei" ? &u.Datei : nullptr;
        if (field && val) *field = *val;
        return field != nullptr;
      });
    } else if (f == "KLV_Setup") {
      auto& s = v.klv_setup;
      block("/KLV_Setup", [&](const std::string& k, const std::string* val) {
        std::string* field = k == "Version" ? &s.Version : k == "Location" ? &s.Location
                           : k == "Datei" ? &s.Datei : nullptr;
        if (field && val) *field = *val;
        return field != nullptr;
      });
    } else if (f == "Decodersw") {
      block("/Decodersw", [&](const std::string& k, const std::string* val) {
        const bool known = k == "Version" || k == "Datum" || k == "Location" || k == "Datei";
        if (!known || !val) return known;
        if (k == "Version") {
          try {
            records::FieldReader num(*val);
            v.version = static_cast<long>(num.read_whole());
          } catch (const std::exception&) {
            // Not a number: the version stays as it was.
          }
        } else if (k == "Datum") {
          v.date_text = *val;
          v.date = Parse_Date_DMY(*val);
        } else if (k == "Location") {
          v.location = *val;
        } else {
          v.file = *val;
        }
        return true;
      });
    } else {
      const std::string end = "/" + f;
      std::string skip;
      while (next(skip) && skip != end) {
      }
    }
  }
  return v;
}

}  // namespace flashdesk
