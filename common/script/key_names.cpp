/*
 * Turns key and output indices into the display names used by the lists; any other index gives
 * empty text.
 */
#include "common/script/key_names.h"

std::string Get_Tasten_Name(Long n) {
  if (n >= 0 && n <= 28) return "F" + std::to_string(n);
  if (n == 29) return "MAN";
  return {};
}

std::string Get_FA_Name(Long n) {
  if (n == 0) return "FA0v";
  if (n == 1) return "FA0r";
  if (n >= 2 && n <= 22) return "FA" + std::to_string(n - 1);
  return {};
}
