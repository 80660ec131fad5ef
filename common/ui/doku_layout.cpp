/*
 * Derives the rows of the four blocks from Get_Typ_Anzahl and names those rows.
 */
#include "common/ui/doku_layout.h"

#include <algorithm>

#include "common/project/cls_doku_coll.h"
#include "common/ui/text_table.h"

namespace doku {

int Typ_Zeilen::Typ_Of_Row(int r) const {
  for (int t = 0; t < 4; ++t)
    if (r >= first[t] && r <= last[t]) return t;
  return -1;
}

Typ_Zeilen Calc_Typ_Zeilen() {
  Typ_Zeilen z;
  int next = 1;
  for (int t = 0; t < 4; ++t) {
    z.first[t] = next;
    // A block whose count is c spans c + 1 rows. Starting at row 1 with c = 3, it takes rows 1 to
    // 4, and the next block starts at 5.
    z.last[t] = next + static_cast<int>(Get_Typ_Anzahl(t));
    next = z.last[t] + 1;
  }
  return z;
}

std::string FA_Zeilenname(int i) {
  if (i == 0) return Txt(97) + "0f";
  if (i == 1) return Txt(97) + "0r";
  // i = 2 gives "1" and i = 18 gives "17".
  return Txt(97) + std::to_string(i - 1);
}

std::string Zeilen_Label(int t, int i) {
  if (t == 0) return FA_Zeilenname(i);
  return Get_Typ_Name(t) + " " + std::to_string(i + 1);
}

void Paste_Filter(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  // Only one trailing carriage return is removed.
  if (!text.empty() && text.back() == '\r') text.pop_back();
}

}  // namespace doku
