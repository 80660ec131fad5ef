#pragma once
// The texts a sample dialog shows about a sample's format and length, in the current language.
// The rate codes are 1 (11025 Hz), 2 (22050 Hz) and 3 (44100 Hz).

#include <string>

#include "common/platform/vb.h"

namespace sample_texts {

// "11025 Hz", "22050 Hz" or "44100 Hz" for the rate codes 1, 2, 3.
std::string Rate_Text(Long rate_code);
// "16 Bit" or "8 Bit".
std::string Width_Text(bool sixteen_bits);
// The format line: "Format: 22050 Hz / 16 Bit" (text 136 in the current language).
std::string Format_Text(Long rate_code, bool sixteen_bits);
// The length line: "Länge: 1,5 s" (text 195), frames / rate rounded to one decimal, halves to
// even, with the user's decimal separator.
std::string Length_Text(Long frames, Long rate_code);

}  // namespace sample_texts
