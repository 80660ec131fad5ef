/*
 * Writes the CV image as a text list and reads such a list back into the image. Saving builds the
 * text with Weva_CV_List_Text and hands it to safe_file::write_file. Loading reads the whole file,
 * splits it into lines and applies each number and value pair in order through set_CV_Wert. The
 * reading stops at the first bad line and reports its number in stopped_at.
 */
#include "cvdesk/accessory/weva_cv_file.h"

#include <cctype>
#include <optional>
#include <vector>

#include "common/platform/codepage.h"
#include "cvdesk/accessory/cls_Weva.h"

std::string Weva_CV_List_Text(const cls_Weva& weva) {
  std::string s = "CV, value\r\n";
  for (const auto& c : weva.CV().NewEnum()) s += std::to_string(c->Num) + "," + std::to_string(c->Wert) + "\r\n";
  return s;
}

safe_file::Failure Save_CV_File(const cls_Weva& weva, const std::string& path) {
  return safe_file::write_file(path, Weva_CV_List_Text(weva));
}

bool Is_CV_List_Name(const std::string& name) {
  // Only the last three characters are compared, so "list.csv" and "listcsv" both pass.
  if (name.size() < 3) return false;
  std::string ext = name.substr(name.size() - 3);
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return ext == "TXT" || ext == "CSV";
}

Weva_Load_Result Load_CV_File(cls_Weva& weva, const std::string& path) {
  Weva_Load_Result r;
  const std::optional<std::string> text = safe_file::read_all(path);
  // An unreadable file returns opened false and stopped_at 0, with the image untouched.
  if (!text) return r;
  r.opened = true;
  char sep = 0;
  const std::vector<std::string> lines = textlines::split(*text);
  Long line_no = 0;
  for (const std::string& line : lines) {
    ++line_no;
    if (line.empty()) {
      if (static_cast<std::size_t>(line_no) == lines.size()) break;  // the file's closing line end
      r.stopped_at = line_no;
      return r;
    }
    if (!sep) {
      // ';' wins when a line holds both separators; until a line holds either, p stays 0.
      if (line.find(';') != std::string::npos) sep = ';';
      else if (line.find(',') != std::string::npos) sep = ',';
    }
    std::size_t p = 0;  // index of the separator; 0 while none is known
    if (sep) {
      p = line.find(sep);
      if (p == std::string::npos) {
        r.stopped_at = line_no;
        return r;
      }
    }
    try {
      // Val reads the leading number, so the header "CV, value" gives 0 and is skipped below.
      const Long cv = vb::CLng(vb::Val(std::string_view(line).substr(0, p)));
      if (cv < 1) continue;
      // "29;136" gives CV 29 and value 136.
      const Integer value = vb::CInt(vb::Val(std::string_view(line).substr(p + (sep ? 1 : 0))));
      // A CV holds a byte; anything else would be sent on into the decoder.
      if (value < 0 || value > 255) {
        r.stopped_at = line_no;
        return r;
      }
      // Raises ChangeCV for each applied line; a CV not in the image is not stored, and the event
      // reports 0.
      weva.set_CV_Wert(cv, value);
    } catch (const vb::OverflowError&) {
      r.stopped_at = line_no;
      return r;
    }
  }
  return r;
}
