#pragma once
// Windows-1252 at the file boundary: packages, images, MessagePack strings and the text files that
// other programs share are code-page bytes with CR LF line ends; inside the program text is UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace cp1252 {

// Code-page bytes to UTF-8. Every byte maps to one character (the five unassigned bytes 81, 8D,
// 8F, 90 and 9D to U+0081 etc.), so every byte string round-trips.
std::string to_utf8(std::string_view bytes);
// UTF-8 to code-page bytes; a character the code page lacks (or broken UTF-8) becomes "?".
std::string from_utf8(std::string_view utf8);
// The same conversion within the text itself (for large texts: no second buffer).
void from_utf8_in_place(std::string& text);
// One code point of the page (0..255) to its Unicode value and back (-1 when not on the page).
char32_t to_unicode(unsigned char b);
int from_unicode(char32_t c);

}  // namespace cp1252

namespace textlines {

// Splits at CR LF, and also at a lone CR or LF; a final line end does not add an empty line.
std::vector<std::string> split(std::string_view text);
// Joins lines with CR LF after each line.
std::string join_crlf(const std::vector<std::string>& lines);

}  // namespace textlines
