#pragma once
// The text table as a text file ("Export.txt" of the language window), one block per row in row
// order:
//   StrNr = 12
//   Strings(StrNr, 0) = "German"
//   Strings(StrNr, 1) = "English"
//   Strings(StrNr, 2) = "French"
//   (an empty line)
// A '"' inside a text is written '""'; a line break inside a text stays in the file, so such a
// text spans several lines between its quotes. Windows-1252, CR LF; the reader also takes LF.

#include <string>
#include <string_view>

namespace text_table_file {

// The file's bytes for the current texts of every row.
std::string Export_Bytes();

struct Import_Result {
  bool ok = false;
  int rows = 0;  // rows read and applied (from row 0 on)
};
// Reads the blocks in row order and gives each row its three texts as soon as its block is read
// (set_Strings). A block with another row number, a malformed line or a file that ends before
// row 540 stops the reading: the rows before it keep their new texts, the others stay.
Import_Result Import_Bytes(std::string_view bytes);

// sounddesk's form of the same file: one record per row in row order, four comma-separated fields
// on one line, the row number and the three texts in quotes:
//   12,"German","English","French"
// A '"' inside a text is written '""' and read back as one; a line break inside the quotes belongs
// to the text. Windows-1252, CR LF; the reader also takes LF.
std::string Export_Records_Bytes();
// Reads the records like Import_Bytes: each row gets its texts as soon as its record is read; a
// record with another row number, a malformed record or a file ending before row 540 stops it.
Import_Result Import_Records_Bytes(std::string_view bytes);

}  // namespace text_table_file
