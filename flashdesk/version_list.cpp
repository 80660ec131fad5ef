/*
 * Reads and checks the version list. Read_Version_List feeds the bytes to a block reader and sorts
 * each value into the Version_List by block and key. Parse_Date_DMY turns the decoder-software
 * date into a Civil_Date. The two Acceptable_ checks vet the file name and the address before
 * Run_Online_Update builds a path and a URL from them.
 */
#include "flashdesk/version_list.h"

#include <cctype>

#include "common/platform/record_fields.h"
#include "common/platform/version_blocks.h"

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
      // More than four digits in one part rejects the whole text.
      if (++digits > 4) return std::nullopt;
      part[k] = part[k] * 10 + (c - '0');
    } else if ((c == '.' || c == ' ') && digits > 0 && k < 2) {
      ++k;
      digits = 0;
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else if (c == ' ' && k == 2) {
      // A blank after the year ends the date, so "15.03.2023 10:00" reads as 15 March 2023; a
      // point after the year fails instead.
      break;  // a time may follow
    } else {
      return std::nullopt;
    }
  }
  // Three parts are needed and the last must have digits, so "15.03." fails.
  if (k != 2 || digits == 0) return std::nullopt;
  Civil_Date d{part[2], part[1], part[0]};
  // For example "1.2.23" gives 2023 and "1.2.95" gives 1995; three- and four-digit years stay as
  // written.
  if (d.year < 100) d.year += d.year < 30 ? 2000 : 1900;  // two-digit years as the system reads them
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int max = days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  // "29.02.2024" passes; "29.02.1900" fails because 1900 is divisible by 100 but not by 400.
  if (d.day > max) return std::nullopt;
  return d;
}

bool Acceptable_Software_Name(const std::string& name) {
  if (name.empty()) return false;
  // Slashes, backslashes and colons are refused, so the name has no folder or drive part when
  // appended to DECSOFT_Path.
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
  verlist::Block_Reader r;
  r.keys = {{"Projekt", {"Name", "ID", "Location", "Datei", "Version", "Zielordner"}},
            {"KLV_Update", {"Version", "MinVersion", "Location", "Datei"}},
            {"KLV_Setup", {"Version", "Location", "Datei"}},
            {"Decodersw", {"Version", "Datum", "Location", "Datei"}}};
  bool project_kept = false;
  r.on_block = [&](const std::string& block) {
    if (block != "Projekt") return;
    // Projects past the 101st are dropped: project_kept stays false, so on_value ignores their
    // values.
    project_kept = v.projects.size() < 101;
    if (project_kept) v.projects.emplace_back();
  };
  r.on_value = [&](const std::string& block, const std::string& k, const std::string& val) {
    if (block == "Projekt") {
      if (!project_kept) return;
      auto& p = v.projects.back();
      // A key other than the first five lands in Zielordner.
      std::string* field = k == "Name" ? &p.Name : k == "ID" ? &p.ID : k == "Location" ? &p.Location
                         : k == "Datei" ? &p.Datei : k == "Version" ? &p.Version : &p.Zielordner;
      *field = val;
    } else if (block == "KLV_Update") {
      auto& u = v.klv_update;
      *(k == "Version" ? &u.Version : k == "MinVersion" ? &u.MinVersion : k == "Location" ? &u.Location : &u.Datei) = val;
    } else if (block == "KLV_Setup") {
      auto& s = v.klv_setup;
      *(k == "Version" ? &s.Version : k == "Location" ? &s.Location : &s.Datei) = val;
    } else if (k == "Version") {
      try {
        records::FieldReader num(val);
        // A value read_whole cannot read throws and is caught below, so a later valid Version
        // field can still set the version.
        v.version = static_cast<long>(num.read_whole());
      } catch (const std::exception&) {
        // Not a number: the version stays as it was.
      }
    } else if (k == "Datum") {
      // date_text keeps the text as it stands, which is shown when Parse_Date_DMY gives nullopt.
      v.date_text = val;
      v.date = Parse_Date_DMY(val);
    } else if (k == "Location") {
      // Here the block is taken to be the decoder-software block: Location fills location, and any
      // key other than Version, Datum and Location, such as Datei, fills file.
      v.location = val;
    } else {
      v.file = val;
    }
  };
  r.read(bytes);
  return v;
}

}  // namespace flashdesk
