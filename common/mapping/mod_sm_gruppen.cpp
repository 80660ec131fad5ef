#include "common/mapping/mod_sm_gruppen.h"

#include "common/link/mod_helpers.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_project.h"

void Split_Output_Byte(Integer& position, Integer& pwm_group, Byte value) {
  const Integer code = value & 15;
  if (code >= 1 && code <= 13) position = static_cast<Integer>(code + 2);
  else if (code == 14) position = 1;
  else if (code == 15) position = 2;
  else position = 0;
  pwm_group = static_cast<Integer>((value & 224) / 32);
}

SM_Gruppe_Rec Read_SM_Gruppe(Integer g) {
  SM_Gruppe_Rec r;
  const Long c = Get_SM_CV(g);
  Integer v = Get_CV_Wert(c);
  r.F_Taste = v & 31;
  r.F_Inv = (v & 128) ? 1 : 0;
  r.Zweitadresse = (v & 64) ? 1 : 0;
  if (r.F_Taste > 0) {
    ++r.F_Taste;
    if (r.F_Taste == 30) r.F_Taste = 1;
    else if (r.F_Taste == 31) r.F_Taste = 30;
  }
  v = Get_CV_Wert(c + 1);
  if (v == 255) {
    r.Ohne_M = true;
  } else {
    r.M_Taste = v & 31;
    r.Nur_mit_M = (v & 128) ? 1 : 0;
    r.M_Aus_Vw = (v & 64) ? 1 : 0;
    r.M_Aus_Rw = (v & 32) ? 1 : 0;
    if (r.M_Taste > 0) {
      ++r.M_Taste;
      if (r.M_Taste == 30) r.M_Taste = 1;
    }
  }
  for (int i = 0; i < 4; ++i)
    Split_Output_Byte(r.FA[static_cast<std::size_t>(i)], r.PWM_Gruppe[static_cast<std::size_t>(i)],
                      static_cast<Byte>(Get_CV_Wert(c + 2 + i)));
  return r;
}

SM_Zusatz_Rec Read_PWM_Gruppe(Integer j) {
  const Integer v = Get_CV_Wert(508 + j);
  return {static_cast<Integer>(v / 8), static_cast<Integer>(v & 1), static_cast<Integer>((v & 2) / 2),
          static_cast<Integer>((v & 4) / 4)};
}

void Lade_SM_Gruppen(SM_Gruppen_Table& table) {
  for (Integer g = 0; g <= 16; ++g) table.Gruppen[static_cast<std::size_t>(g)] = Read_SM_Gruppe(g);
  for (Integer j = 0; j <= 4; ++j) table.Zusatz[static_cast<std::size_t>(j)] = Read_PWM_Gruppe(j);
  for (Integer g = 0; g <= 16; ++g) table.Gruppen[static_cast<std::size_t>(g)].Name = Akt_Project().SM_Gruppen_Namen(g);
}
