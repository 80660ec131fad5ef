#pragma once
// The layout of the documentation table: which grid rows hold the entries of the four type blocks
// and how those rows are labelled, plus the clean-up of a text pasted into the documentation
// grids.

#include <array>
#include <string>

namespace doku {

// Rows first[t] to last[t] hold the entries 0 to IndexMax of block t; row 0 is the header.
struct Typ_Zeilen {
  std::array<int, 4> first{};
  std::array<int, 4> last{};
  // The block whose rows contain r; -1 for the header row and beyond the last block.
  int Typ_Of_Row(int r) const;
  // Row count of the table, the header row included.
  int Rows() const { return last[3] + 1; }
};
Typ_Zeilen Calc_Typ_Zeilen();

// Label of function-output entry i: text 97 followed by "0f", "0r", then 1 to 17.
std::string FA_Zeilenname(int i);
// Label of entry i of block t (the FA labels above; "Servo 1", "Input 2", "Venti 1", ...).
std::string Zeilen_Label(int t, int i);

// A text about to be pasted into a documentation grid: every line feed goes, then a last
// carriage return, so that CR LF line ends become the grid's row separator without an empty row
// at the end.
void Paste_Filter(std::string& text);

}  // namespace doku
