/*
 * Converts the input-mapping code of one input to and from its function, direction and inversion
 * parts, and derives the input button's caption and plain-colour test from the decoded parts.
 */
#include "cvdesk/mapping/inmapp_codes.h"

Inmapp_Code Decode_Inmapp(Integer v, Integer k) {
  Inmapp_Code c;
  // Code 0 reads as the input's own function in both directions.
  if (v == 0) return {k, 0, 0, true};
  // For example, 136 gives inverted, base 36, direction (35)/29 = 1 and function 7, so F7 forward.
  // 58 gives function 29, shown as F0, forward.
  if ((v >= 1 && v <= 87) || (v >= 101 && v <= 187)) {
    c.Invers = v > 100 ? 1 : 0;
    const Integer base = static_cast<Integer>(v - 100 * c.Invers);
    c.Richtung = static_cast<Integer>((base - 1) / 29);
    const Integer f = static_cast<Integer>(base - 29 * c.Richtung);
    c.Funktion = f == 29 ? Integer{0} : f;
    c.In_Table = true;
    return c;
  }
  c.Funktion = v;
  return c;
}

Integer Encode_Inmapp(Integer funktion, Integer richtung, Integer invers, Integer k) {
  // For example, F0 reverse only, not inverted, is 29 + 58 = 87. The plain code of input k equals
  // k and is stored as 0.
  const Integer code = static_cast<Integer>((funktion == 0 ? 29 : funktion) + 100 * invers + 29 * richtung);
  return code == k ? Integer{0} : code;
}

std::string Inmapp_Caption(Integer v, Integer k) {
  const Inmapp_Code c = Decode_Inmapp(v, k);
  std::string s;
  if (c.In_Table) s = "F" + std::to_string(c.Funktion);
  else if (v == 254) s = "Vw";
  else if (v == 255) s = "Rw";
  if (c.Richtung == 1) s += " V";
  else if (c.Richtung == 2) s += " R";
  if (c.Invers) s += " I";
  return s;
}

bool Inmapp_Plain(Integer v, Integer k) {
  const Inmapp_Code c = Decode_Inmapp(v, k);
  // Code 0 decodes to function k, so it counts as plain too.
  return c.Funktion == k && c.Richtung == 0 && c.Invers == 0;
}

std::string MAN_Caption(Integer v) {
  if (v >= 1 && v <= 28) return "F" + std::to_string(v);
  if (v == 29) return "F0";
  return "MAN";
}

bool MAN_Set(Integer v) { return v >= 1 && v <= 29; }
