/*
 * Helpers the sound pages call between their controls and the current project's CVs.
 * Write_Cv_From_Control is the one path by which a control stores a CV. Time_Box_Change and
 * Leading_Number read box text, the first through the VB-style parser below. The sample-line
 * builders record which SampleList entry each line came from, so Sample_Of_Line can map a chosen
 * line back. The rest are fixed lists and the pantograph byte.
 */
#include "cvdesk/sound/sound_params.h"

#include <QtGlobal>
#include <cctype>
#include <cstdlib>

#include "common/cv/cls_CV.h"
#include "common/cv/cls_Lokset.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace sound_params {

bool Write_Cv_From_Control(Long cv, Integer value) {
  auto obj = Akt_Project().CVC.Find(cv);
  if (!obj) {
    // The CV-definition file lacks a CV that a page control stands for: nothing to store it in.
    qWarning("WriteCvFromControl: CV %ld is not in the CV table; nothing written", static_cast<long>(cv));
    return false;
  }
  // A loco-set index above 1 means a set other than the first is current.
  if (!obj->Lokspez() && Akt_Lokset().Index > 1) obj->set_Lokspez(true);
  // An unchanged value leaves the modified flag as it was.
  if (obj->Wert() != value) {
    obj->set_Wert(value);
    Set_Modified(true);
  }
  return true;
}

namespace {

// A whole number as VB's CInt reads a text: optional blanks and sign, digits, an optional
// fraction (rounded half to even); anything else, or a value beyond 16 bits, is none.
std::optional<Integer> to_integer(const std::string& text) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  // Either '.' or ',' is taken as the decimal separator and becomes '.' before strtod.
  if (i < n && (text[i] == '.' || text[i] == ',')) {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  std::size_t end = i;
  while (i < n && text[i] == ' ') ++i;
  // The digits of both parts count, so ".5" passes; a trailing letter fails ("12a" gives none).
  if (digits == 0 || i != n) return std::nullopt;
  std::string number = text.substr(start, end - start);
  for (char& ch : number)
    if (ch == ',') ch = '.';
  try {
    // Halves round to even: "2,5" gives 2 and "3.5" gives 4. A value beyond 16 bits throws, which
    // is read as none.
    return vb::CInt(std::strtod(number.c_str(), nullptr));
  } catch (const vb::OverflowError&) {
    return std::nullopt;
  }
}

}  // namespace

Time_Box Time_Box_Change(const std::string& text) {
  Time_Box r;
  if (text.empty()) return r;
  const auto v = to_integer(text);
  if (!v) {
    // The caller then removes the character just typed.
    r.action = Time_Box::Action::Drop_Last;
    return r;
  }
  r.action = Time_Box::Action::Write;
  r.value = *v;
  // "300" writes 255 and shows "255" in the box.
  if (*v > 255) {
    r.value = 255;
    r.corrected = "255";
  } else if (*v < 0) {
    // A byte CV holds no negative time.
    r.value = 0;
    r.corrected = "0";
  }
  return r;
}

std::optional<long long> Leading_Number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // A digit must follow the optional sign, so "-", ".5" and "abc" all give none.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  const double v = vb::Val(text);
  // Clamped to ±1e9 before the cast, so a huge entry cannot overflow.
  if (v > 1e9) return 1000000000LL;
  if (v < -1e9) return -1000000000LL;
  return static_cast<long long>(v);
}

namespace {

void add_line(Sample_Lines& s, const SampleList& list, int k, Integer wanted) {
  s.texts.push_back(list.Text[static_cast<std::size_t>(k)]);
  s.entry.push_back(k);
  // selected is the 1-based line number; a later match overwrites it, so the last match wins.
  if (list.ID[static_cast<std::size_t>(k)] == wanted) s.selected = static_cast<int>(s.texts.size());
}

}  // namespace

Sample_Lines Plain_Sample_Lines(const SampleList& list, Integer wanted_sample) {
  Sample_Lines s;
  for (int k = 0; k < list.Count; ++k) add_line(s, list, k, wanted_sample);
  return s;
}

Sample_Lines Sorted_Sample_Lines(const SampleList& list, Integer sound, Integer wanted_sample) {
  Sample_Lines s;
  for (int k = 0; k < list.Count; ++k)
    if (list.Nr[static_cast<std::size_t>(k)] == sound) add_line(s, list, k, wanted_sample);
  // Entries of kind 254 and above are left out, as are those of the sound already listed.
  for (int k = 0; k < list.Count; ++k) {
    const Integer kind = list.Nr[static_cast<std::size_t>(k)];
    if (kind != sound && kind < 254) add_line(s, list, k, wanted_sample);
  }
  return s;
}

Integer Sample_Of_Plain_Line(const SampleList& list, int line) {
  return line >= 1 && line <= list.Count ? list.ID[static_cast<std::size_t>(line - 1)] : Integer{0};
}

Integer Sample_Of_Line(const SampleList& list, const std::vector<int>& entry, int line) {
  if (line < 1 || line > static_cast<int>(entry.size())) return 0;
  const int k = entry[static_cast<std::size_t>(line - 1)];
  // The noted entry is checked against the list, in case the list shrank.
  return k >= 0 && k < list.Count ? list.ID[static_cast<std::size_t>(k)] : Integer{0};
}

// 1 + 28 + 4 + 4 + 11 + 3 + 8 = 59 lines.
std::vector<std::string> Servo_Lines() {
  std::vector<std::string> lines{Txt(93)};
  for (int n = 1; n <= 28; ++n) lines.push_back("F" + std::to_string(n));
  for (int row : {367, 459, 460, 461}) lines.push_back(Txt(row));
  for (int n = 1; n <= 4; ++n) lines.push_back("Panto" + std::to_string(n));
  for (int n = 1; n <= 11; ++n) lines.push_back("F" + std::to_string(n) + "-F" + std::to_string(n + 1));
  for (int n = 3; n <= 5; ++n) lines.push_back("F" + std::to_string(n) + "-F" + std::to_string(n + 3));
  for (int n = 1; n <= 8; ++n) lines.push_back("Event " + std::to_string(n));
  return lines;
}

std::vector<std::string> Panto_Key_Lines() {
  std::vector<std::string> lines{"-"};
  for (int n = 1; n <= 28; ++n) lines.push_back("F" + std::to_string(n));
  lines.push_back("F0");
  lines.push_back("MAN");
  return lines;
}

std::vector<std::string> Panto_Condition_Lines() { return {Txt(345), Txt(368), Txt(369), Txt(348)}; }

Integer Panto_Byte(int key_line, int condition_line, bool sound) {
  // Key 5, condition 2, sound on gives 5 + 64 + 128 = 197. An unselected (negative) line counts as
  // 0.
  return static_cast<Integer>(std::max(key_line, 0) + 32 * std::max(condition_line, 0) + (sound ? 128 : 0));
}

std::vector<std::string> HG_Set_Lines() {
  std::vector<std::string> lines{"-"};
  for (int n = 1; n <= 32; ++n) lines.push_back("Set " + std::to_string(n));
  return lines;
}

}  // namespace sound_params
