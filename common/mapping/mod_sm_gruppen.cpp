/*
 * Converts mapping groups and PWM groups between their CV bytes and records of list positions, and
 * builds the list texts that those positions index. Readers take each CV through an optional
 * SM_CV_Reader and fall back to the current project, so the same decoding serves any CV source.
 * Writers turn a record back into bytes without storing them. Reading and then writing gives back
 * the stored key codes, including codes the lists cannot show.
 */
#include "common/mapping/mod_sm_gruppen.h"

#include "common/cv/bit_helpers.h"
#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace {
// An empty reader means the current project's CVs are used.
Integer read_cv(const SM_CV_Reader& cv, Long n) { return cv ? cv(n) : Get_CV_Wert(n); }
Byte to_byte(Integer v) { return vb::ToByte(v); }
}  // namespace

void Split_Output_Byte(Integer& position, Integer& pwm_group, Byte value) {
  const Integer code = value & 15;
  // For example, value 0x45 has code 5, which gives position 7 (output index 6), and bits 5..7
  // give PWM group 2.
  if (code >= 1 && code <= 13) position = static_cast<Integer>(code + 2);
  else if (code == 14) position = 1;
  else if (code == 15) position = 2;
  else position = 0;
  pwm_group = static_cast<Integer>((value & 224) / 32);
}

SM_Gruppe_Rec Read_SM_Gruppe(Integer g, const SM_CV_Reader& cv) {
  SM_Gruppe_Rec r;
  const Long c = Get_SM_CV(g);
  Integer v = read_cv(cv, c);
  r.F_Taste = v & 31;
  r.F_Inv = (v & 128) ? 1 : 0;
  r.Zweitadresse = (v & 64) ? 1 : 0;
  // The stored code plus 1 is the list position. Code 29 (F0) becomes 30 and wraps to 1, code 30
  // (MAN) becomes 31 and then 30, and code 31 stays at 32.
  if (r.F_Taste > 0) {
    ++r.F_Taste;
    if (r.F_Taste == 30) r.F_Taste = 1;
    else if (r.F_Taste == 31) r.F_Taste = 30;
  }
  v = read_cv(cv, c + 1);
  // 255 marks a group without an M key, and its other M fields then stay 0.
  if (v == 255) {
    r.Ohne_M = true;
  } else {
    r.M_Taste = v & 31;
    r.Nur_mit_M = (v & 128) ? 1 : 0;
    r.M_Aus_Vw = (v & 64) ? 1 : 0;
    r.M_Aus_Rw = (v & 32) ? 1 : 0;
    if (r.M_Taste > 0) {
      ++r.M_Taste;
      // Only F0 wraps here, so an M-key code of 30 or 31 stays at position 31 or 32.
      if (r.M_Taste == 30) r.M_Taste = 1;
    }
  }
  for (int i = 0; i < 4; ++i)
    Split_Output_Byte(r.FA[static_cast<std::size_t>(i)], r.PWM_Gruppe[static_cast<std::size_t>(i)],
                      static_cast<Byte>(read_cv(cv, c + 2 + i)));
  return r;
}

SM_Zusatz_Rec Read_PWM_Gruppe(Integer j, const SM_CV_Reader& cv) {
  const Integer v = read_cv(cv, 508 + j);
  return {static_cast<Integer>(v / 8), static_cast<Integer>(v & 1), static_cast<Integer>((v & 2) / 2),
          static_cast<Integer>((v & 4) / 4)};
}

void Lade_SM_Gruppen(SM_Gruppen_Table& table) {
  for (Integer g = 0; g <= 16; ++g) table.Gruppen[static_cast<std::size_t>(g)] = Read_SM_Gruppe(g);
  for (Integer j = 0; j <= 4; ++j) table.Zusatz[static_cast<std::size_t>(j)] = Read_PWM_Gruppe(j);
  // The names are read last and come from the project, because Read_SM_Gruppe leaves them empty.
  for (Integer g = 0; g <= 16; ++g) table.Gruppen[static_cast<std::size_t>(g)].Name = Akt_Project().SM_Gruppen_Namen(g);
}

// ---- writing ----

Integer SM_Key_Code(Integer position) {
  // This is the inverse of the read mapping. For example, position 1 gives 29 and position 5 gives
  // 4, while position 31 and any out-of-range value give 0.
  if (position == 1) return 29;
  if (position >= 2 && position <= 29) return static_cast<Integer>(position - 1);
  if (position == 30) return 30;
  if (position == 32) return 31;
  return 0;
}

Integer SM_M_Key_Code(Integer position) {
  // Position 30 writes 0 here, while positions 31 and 32 give back the codes 30 and 31 that were
  // read from the CV.
  if (position == 30) return 0;
  if (position == 31 || position == 32) return static_cast<Integer>(position - 1);
  return SM_Key_Code(position);
}

std::array<Byte, 6> SM_Gruppe_Bytes(const SM_Gruppe_Rec& r) {
  std::array<Byte, 6> b{};
  b[0] = to_byte(static_cast<Integer>(SM_Key_Code(r.F_Taste) + 128 * r.F_Inv + 64 * r.Zweitadresse));
  // Ohne_M writes 255 and drops the M-key fields.
  b[1] = r.Ohne_M ? Byte{255}
                  : to_byte(static_cast<Integer>(SM_M_Key_Code(r.M_Taste) + 32 * r.M_Aus_Rw + 64 * r.M_Aus_Vw +
                                                 128 * r.Nur_mit_M));
  for (std::size_t i = 0; i < 4; ++i) b[i + 2] = to_byte(Calc_Output_Code(r.FA[i], r.PWM_Gruppe[i]));
  return b;
}

Byte PWM_Gruppe_Byte(const SM_Zusatz_Rec& z) {
  // For example, level 31 with flashing gives 31 x 8 + 2 = 250.
  return to_byte(static_cast<Integer>(z.PWM * 8 + z.Effekt_Aus + 2 * z.Blinken + 4 * z.Inv_Blinken));
}

// ---- list entries ----

std::vector<std::string> SM_Key_List(bool with_man) {
  std::vector<std::string> list{"-"};
  for (int k = 0; k <= 28; ++k) list.push_back("F" + std::to_string(k));
  if (with_man) list.emplace_back("MAN");
  return list;
}

std::vector<std::string> SM_On_Off_List() { return {Txt(173), Txt(174)}; }
std::vector<std::string> SM_Yes_No_List() { return {Txt(175), Txt(176)}; }

std::string SM_Output_Designation(Integer o) {
  if (o == 0) return Txt(97) + "0f";
  if (o == 1) return Txt(97) + "0r";
  // Outputs from 2 on are numbered one lower, so o = 2 has designation number 1.
  return Txt(97) + std::to_string(o - 1);
}

std::string SM_Output_List_Text(Integer o, const std::string& name) {
  const std::string d = SM_Output_Designation(o);
  return name.empty() ? d : name + "  (" + d + ")";
}

std::vector<std::string> SM_Output_List(const std::array<std::string, 15>& texts) {
  std::vector<std::string> list{"-"};
  list.insert(list.end(), texts.begin(), texts.end());
  return list;
}

std::vector<std::string> SM_PWM_Group_List() { return {"-", "1", "2", "3", "4", "5", Txt(174), "not used"}; }
