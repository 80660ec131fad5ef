/*
 * Builds the key-to-output tables from the project's CVs and converts key, output and CV numbers
 * into one another. Both tables live in the program context. Each load clears its table and
 * refills it from the NMRA rows, CVs 33..46. With CV 61 at 0, later rows move to higher outputs,
 * and an output's effect CV can drop one of its directions. Tasten_Tabelle then also receives the
 * mapping groups, which only add entries. The text helpers read the table as it was last loaded,
 * so a load must come first.
 */
#include "common/mapping/Mod_Tasten_Info.h"

#include <memory>

#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/key_names.h"
#include "common/ui/text_table.h"

namespace {

Key_Output_Table& table_of(std::shared_ptr<Key_Output_Table>& held) {
  // The table is created empty on first use and kept in the context, so every caller shares the
  // same table.
  if (!held) held = std::make_shared<Key_Output_Table>();
  return *held;
}


// The effect CV that the key tables consult for an output's direction (CVs 195..199 play no part).
Long direction_cv(Integer o) {
  if (o >= 0 && o <= 7) return 125 + o;
  if (o == 8 || o == 9) return 159 + (o - 8);
  return 0;
}

// Output index of bit b of NMRA row CV n.
Integer shifted_output(Long n, Integer b) {
  Integer o = b;
  // With CV 61 at 0, rows from CV 37 on start three outputs higher and rows from CV 41 on start
  // six higher. For example, bit 0 of CV 38 is output 3 and bit 0 of CV 42 is output 6.
  if (Get_CV_Wert(61) == 0) {
    if (n >= 37) o += 3;
    if (n >= 41) o += 3;
  }
  return o;
}

void load_nmra(Key_Output_Table& t) {
  t.Clear();
  for (Integer k = 0; k <= 12; ++k) {
    for (Integer d = 0; d <= 1; ++d) {
      // F0 has one row per direction, in CVs 33 and 34. Keys 1..12 have a single CV each, 35..46,
      // which is read once for each direction.
      const Long n = k == 0 ? 33 + d : 34 + k;
      const Integer v = Get_CV_Wert(n);
      for (Integer b = 0; b <= 7; ++b) {
        if (!(v & (1 << b))) continue;
        const Integer o = shifted_output(n, b);
        const Long e_cv = direction_cv(o);
        const Integer e = e_cv ? Get_CV_Wert(e_cv) : 0;
        // Effect bit 1 (reverse only) keeps the forward entry out, and bit 0 (forward only) keeps
        // the reverse entry out. Outputs without an effect CV get both entries.
        if (d == 0 && !(e & 2)) t.entry[k][0][o] = true;
        if (d == 1 && !(e & 1)) t.entry[k][1][o] = true;
      }
    }
  }
}

// "name an " when the project names the output, then its short name (o 0..14; nothing else).
std::string output_label(Integer o, bool fixed_german = false) {
  std::string s;
  if (o < 0 || o > 14) return s;
  const std::string user = Akt_Project().FA_Text(o);
  if (!user.empty()) s = user + (fixed_german ? std::string(" an ") : Txt(428));
  return s + Get_FA_Name(o);
}

std::string effect_direction(Integer o) {
  const Integer e = Get_Effekt_CV_Wert(Get_Effekt_CV(o));
  if ((e & 3) == 1) return "/Vw";
  if ((e & 3) == 2) return "/Rw";
  return {};
}

}  // namespace

Key_Output_Table& Tasten_Tabelle() { return table_of(common_ctx().Tasten_Tabelle); }
Key_Output_Table& NMRA_Tabelle() { return table_of(common_ctx().NMRA_Tabelle); }

Integer Get_SM_CV(Integer g) { return g <= 12 ? 430 + 6 * g : 722 + 6 * g; }

void Lade_NMRA_Tabelle() { load_nmra(NMRA_Tabelle()); }

void Lade_Tasten_Tabelle(bool man_row) {
  load_nmra(Tasten_Tabelle());
  for (Integer g = 0; g <= 16; ++g) Add_SM_Gruppe(Get_SM_CV(g), man_row);
}

void Add_SM_Gruppe(Long c, bool man_row) {
  const Integer key_code = Get_CV_Wert(c) & 63;
  if (key_code == 0) return;
  Integer k;
  // In group key codes, 29 is F0's row 0 and codes 1..28 are their own rows. Code 30 fills the MAN
  // row 29 only when man_row is set.
  if (key_code == 29) k = 0;
  else if (key_code <= 28) k = key_code;
  else if (key_code == 30 && man_row) k = 29;
  else return;  // the codes above name no row of the table
  auto& t = Tasten_Tabelle();
  for (Integer i = 2; i <= 5; ++i) {
    // Bytes 2 and 3 of the group are forward outputs, and bytes 4 and 5 are reverse outputs.
    // Output code 1..13 is output index 2..14, code 14 is index 0, code 15 is index 1, and code 0
    // is none.
    const Integer d = i <= 3 ? 0 : 1;
    const Integer n = Get_CV_Wert(c + i) & 15;
    if (n >= 1 && n <= 13) t.entry[k][d][n + 1] = true;
    else if (n == 14) t.entry[k][d][0] = true;
    else if (n == 15) t.entry[k][d][1] = true;
  }
}

void Get_Tasten_FA_Text(Integer k, std::string& text, bool fixed_german) {
  if (k < 0 || k > 29) return;
  const auto& t = Tasten_Tabelle();
  const std::string at = fixed_german ? "bei" : Txt(427);
  const std::string fw_name = fixed_german ? "Vw" : Txt(280);
  const std::string rw_name = fixed_german ? "Rw" : Txt(281);
  for (Integer o = 0; o <= 14; ++o) {
    const bool fw = t.entry[k][0][o];
    const bool rw = t.entry[k][1][o];
    if (!fw && !rw) continue;
    if (!text.empty()) text += " + ";
    text += output_label(o, fixed_german);
    // An output set in both directions is named without a direction. With only forward set and
    // fixed_german, " bei Vw" is appended.
    if (fw && !rw) text += " " + at + " " + fw_name;
    if (rw && !fw) text += " " + at + " " + rw_name;
  }
}

Integer Get_Inmapp_Taste(Integer k) {
  const Integer v = Get_CV_Wert(400 + k);
  if (v == 0) return k;
  // Six blocks of 29 codes: F1..F28, then F0.
  for (const Integer start : {1, 30, 59, 101, 130, 159}) {
    // For example, v = 35 lies in the block starting at 30 and gives F6, and v = 58 is that
    // block's F0. Values between or beyond the blocks give 255.
    if (v >= start && v <= start + 27) return static_cast<Integer>(v - start + 1);
    if (v == start + 28) return 0;
  }
  return 255;
}

Integer Listindex_2_Taste(Long code) {
  if (code >= 1 && code <= 28) return static_cast<Integer>(code);
  if (code == 29) return 0;
  if (code == 30) return 29;
  return -1;
}

Integer Taste_2_Listindex(Integer k) {
  if (k == 0) return 29;
  if (k >= 1 && k <= 28) return k;
  if (k == 29) return 30;
  return 0;
}

Integer Check_Taste(Integer k) { return k >= 0 && k <= 28 ? k : -1; }

Long Get_Tasten_Sound_CV(Integer k) {
  if (k < 0 || k > 28) return 0;
  return Get_Tasten_CV(Get_Tasten_Sound_Index(k), 0);
}

Integer Get_Tasten_Sound_Index(Integer k) {
  // F0 takes row 19 and F1..F19 move down one row, so F20..F28 keep their own numbers.
  if (k == 0) return 19;
  if (k >= 1 && k <= 19) return static_cast<Integer>(k - 1);
  if (k >= 20 && k <= 28) return k;
  return 0;
}

std::array<bool, 15> Get_NMRA_Zeile(Integer r) {
  Long v = Get_CV_Wert(33 + r);
  // These are the same shifts as in shifted_output: rows 4..7 move up three outputs and rows 8..13
  // move up six. Bits beyond output 14 are dropped.
  if (Get_CV_Wert(61) == 0) {
    if (r >= 4 && r <= 7) v *= 8;
    else if (r >= 8 && r <= 13) v *= 64;
  }
  std::array<bool, 15> row{};
  for (int o = 0; o <= 14; ++o) row[static_cast<std::size_t>(o)] = (v & (1L << o)) != 0;
  return row;
}

Integer Get_NMRA_Bit(Integer k, Integer o) {
  if (k < 0 || k > 12) return -1;
  // This is the inverse of those shifts. For example, with CV 61 at 0, key 5 and output 4 give bit
  // 1, while key 5 and output 2 give -1.
  if (Get_CV_Wert(61) != 0) return o >= 0 && o < 8 ? o : -1;
  if (k <= 2) return o >= 0 && o < 8 ? o : -1;
  if (k <= 6) return o >= 3 && o <= 10 ? static_cast<Integer>(o - 3) : -1;
  return o >= 6 && o <= 13 ? static_cast<Integer>(o - 6) : -1;
}

std::string Get_NMRA_FA_Text(Integer r, Integer o) {
  std::string s = output_label(o);
  if (r == 0) s += "/Vw";
  if (r == 1) s += "/Rw";
  return s + effect_direction(o);
}

std::string Get_SM_FA_Text(Integer o, Integer d, Integer p) {
  std::string s = output_label(o);
  if (d == 1) s += "/Vw";
  if (d == 2) s += "/Rw";
  s += effect_direction(o);
  if (p == 6) s += " " + Txt(174);
  return s;
}

Long Get_Effekt_CV(Integer o) {
  if (o >= 0 && o <= 7) return 125 + o;
  if (o == 8 || o == 9) return 151 + o;
  // Outputs 10..14 have effect CVs 195..199 only on a TR decoder, and direction_cv leaves these
  // CVs out of the key tables.
  if (o >= 10 && o <= 14 && Akt_Project().CDecoder.TRDecoder_Aktiv()) return 185 + o;
  return 0;
}

Integer Get_Effekt_CV_Wert(Long cv_number) { return cv_number == 0 ? 0 : Get_CV_Wert(cv_number); }

Integer Get_Effekt_Richtung(Byte v) { return v & 3; }

Integer Get_Effekt_Code(Byte v) { return (v & 252) / 4; }
