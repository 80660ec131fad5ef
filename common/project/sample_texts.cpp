/*
 * Builds the localized format and length lines of a sample dialog; a rate code other than 2 or 3
 * reads as 11025 Hz in both.
 */
#include "common/project/sample_texts.h"

#include "common/platform/number_format.h"
#include "common/ui/text_table.h"

namespace sample_texts {

std::string Rate_Text(Long rate_code) {
  switch (rate_code) {
    case 3: return "44100 Hz";
    case 2: return "22050 Hz";
    default: return "11025 Hz";
  }
}

std::string Width_Text(bool sixteen_bits) { return sixteen_bits ? "16 Bit" : "8 Bit"; }

std::string Format_Text(Long rate_code, bool sixteen_bits) {
  return Txt(136) + ": " + Rate_Text(rate_code) + " / " + Width_Text(sixteen_bits);
}

std::string Length_Text(Long frames, Long rate_code) {
  const double rate = rate_code == 3 ? 44100.0 : rate_code == 2 ? 22050.0 : 11025.0;
  // Example: 11025 frames at code 3 are 2.5 tenths of a second, which rounds half to even to 2 and
  // shows as 0.2 s.
  const double tenths = vb::RoundHalfEven(frames / rate * 10.0);
  return Txt(195) + ": " + numfmt::local_decimal(tenths / 10.0) + " s";
}

}  // namespace sample_texts
