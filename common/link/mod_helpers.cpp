#include "common/link/mod_helpers.h"

#include <stdexcept>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"

BitFlags Byte_to_Bits(Byte b) {
  BitFlags f;
  for (int k = 0; k < 8; ++k) f.flag[k] = vb::Bool((b >> k) & 1);
  return f;
}

Byte Bits_to_Byte(const BitFlags& flags) {
  int b = 0;
  for (int k = 0; k < 8; ++k)
    if (flags.flag[k] == vb::True) b |= 1 << k;
  return static_cast<Byte>(b);
}

Long Dec_Long(Long n) { return vb::ToLong(static_cast<long long>(n) - 1); }

Integer Adr_Low6(Integer x) { return static_cast<Integer>(x & 63); }
Integer Adr_High5(Integer x) { return static_cast<Integer>((x & 0x7C0) / 64); }
Integer Adr_Join(Integer low, Integer high) { return vb::ToInteger(low + high * 64LL); }

Integer Objadr_from_CVs(Integer lo, Integer hi) {
  return vb::ToInteger((hi & 7) * 256LL + lo * 4LL + (hi & 0xC0) / 64);
}
Integer Objadr_CV_Low(Integer a) { return static_cast<Integer>((a & 252) / 4); }
Integer Objadr_CV_High(Integer a) { return static_cast<Integer>((a & 0x700) / 256 + (a & 3) * 64); }
Integer Adr_Port_Join(Integer a, Integer b) { return vb::ToInteger(a * 4LL + b); }
Integer Adr_Div4(Integer x) { return static_cast<Integer>(vb::FloorDiv(x, 4)); }
Integer Adr_Mod4(Integer x) { return static_cast<Integer>(x & 3); }

Integer Calc_Output_Code(Integer index, Integer value) {
  long long code = 0;
  if (index == 1 || index == 2) code = index + 13;
  else if (index >= 3 && index <= 15) code = index - 2;
  return vb::ToInteger(code + value * 32LL);
}

std::string Pfad_ohne_Datei(std::string_view path) { return Get_Path(path); }
std::string Datei_ohne_Pfad(std::string_view path) { return Get_File_Name(path); }

std::string Datei_ohne_Ext(std::string_view path) {
  const auto pos = path.rfind('.');
  if (pos == std::string_view::npos || pos == 0) return std::string(path);
  return std::string(path.substr(0, pos));
}

Text_Range_Result Text_Range(std::string_view text, Integer min, Integer max) {
  Text_Range_Result r;
  std::string now(text);
  if (vb::Val(now) > max) r.replaced = now = std::to_string(max);
  if (vb::Val(now) < min) r.replaced = now = std::to_string(min);
  r.value = vb::CInt(vb::Val(now));
  return r;
}

void BuildSampleList(SampleList& list) {
  struct Pass {
    Integer from, to;
    const char* default_name;
  };
  static constexpr Pass kPasses[] = {{1, 127, "unbekannt"}, {128, 253, "Ablaufsound"}, {255, 255, "Fahrsound"}};
  list.Count = 0;
  const cls_SampleColl& samples = Akt_Project().SampleColl;
  for (const Pass& pass : kPasses)
    for (const auto& s : samples) {
      if (s->Art < pass.from || s->Art > pass.to) continue;
      if (list.Count >= SampleList::kCapacity) throw std::length_error("more samples than a sample list holds");
      const auto i = static_cast<std::size_t>(list.Count);
      list.Text[i] = (s->Name.empty() ? std::string(pass.default_name) : s->Name) + " (" + std::to_string(s->Num) + ")";
      list.ID[i] = vb::ToInteger(s->Num);
      list.Nr[i] = s->Art;
      ++list.Count;
    }
}

std::array<std::string, 29> Effect_List_Lines() {
  // A row number stands for that text-table row in the current language; -1 for a fixed name.
  struct Line {
    int row;
    const char* fixed;
  };
  static constexpr Line kLines[29] = {
      {228, ""}, {-1, "Mars Light"}, {-1, "Random Flicker"}, {-1, "Flashing Headlight"},
      {-1, "Single Pulse Strobe"}, {-1, "Double Pulse Strobe"}, {-1, "Rotary beacon simulation"},
      {-1, "Gyralight"}, {-1, "Ditch light type 1 right"}, {-1, "Ditch light type 1 left"},
      {-1, "Ditch light type 2 right"}, {-1, "Ditch light type 2 left"}, {229, ""}, {-1, "Soft Start"},
      {230, ""}, {-1, "FA aus bei Fahrt"}, {-1, "FA aus nach 5 Minuten"}, {-1, "FA aus nach 10 Minuten"},
      {231, ""}, {-1, "Servo Power Control"}, {232, ""}, {516, ""}, {233, ""}, {282, ""}, {283, ""},
      {517, ""}, {518, ""}, {519, ""}, {520, ""}};
  std::array<std::string, 29> lines;
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = kLines[i].row >= 0 ? Txt(kLines[i].row) : std::string(kLines[i].fixed);
  return lines;
}

Integer Get_CV_Wert(Long n) { return Akt_Project().CV(n); }

void Set_Project_CV(Long n, Integer v) { Akt_Project().set_CV(n, vb::ToByte(v)); }

void Redraw_CV_List() {
  for (auto& redraw : common_ctx().CV_List_Redraw_Listeners)
    if (redraw) redraw();
}

Byte Set_Bit(Byte value, Integer bit) {
  if (bit < 0 || bit > 7) throw vb::OverflowError();
  return static_cast<Byte>(value | (1 << bit));
}

Byte Clear_Bit(Byte value, Integer bit) {
  if (bit < 0 || bit > 7) return value;
  return static_cast<Byte>(value & (255 - (1 << bit)));
}
