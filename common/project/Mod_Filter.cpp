/*
 * Converts stage CV values to hertz, Q and dB and back, rounding through vb::CInt, and maps type
 * codes, list positions and save names through fixed tables.
 */
#include "common/project/Mod_Filter.h"

#include <array>
#include <cmath>

namespace {

// Each table undoes the other: kIndexToCode[kCodeToIndex[c]] is c for every code 0..7.
constexpr std::array<Integer, 8> kCodeToIndex = {0, 4, 5, 6, 3, 2, 7, 1};
constexpr std::array<Integer, 8> kIndexToCode = {0, 7, 5, 4, 1, 2, 3, 6};
// Save names by list position.
const std::array<const char*, 8> kNamesByIndex = {"Off",     "Peak",     "Highshelf", "Lowshelf",
                                                   "Lowpass", "Highpass", "Bandpass",  "Notch"};

}  // namespace

// Two to the power (v + 192) / 32: v = 0 gives 64 Hz, v = 128 gives 1024 Hz.
Integer Grenzfrequenz_CV_2_Hz(double v) { return vb::CInt(std::pow(2.0, (v + 192.0) / 32.0)); }

double Grenzfrequenz_CV_2_fc(double v) { return std::pow(2.0, (v + 192.0) / 32.0) / filter::kSampleRate; }

Integer Grenzfrequenz_Hz_2_CV(Integer hz) {
  // ln of 0 or less is no number; it cannot be a 16-bit result either.
  if (hz <= 0) throw vb::OverflowError();
  // The inverse of the exponent above: 1024 Hz gives 32 * 10 - 192 = 128.
  return vb::CInt(32.0 * std::log(double(hz)) / std::log(2.0) - 192.0);
}

double QFaktor_CV_2_float(double v) { return (v + 1.0) / 128.0; }

Integer QFaktor_float_2_CV(double q) { return vb::CInt(128.0 * q - 1.0); }

// v = 127 gives 0 dB, v = 255 gives +12 dB.
double Gain_CV_2_float(double v) { return (v - 127.0) * 3.0 / 32.0; }

Integer Gain_float_2_CV(double db) { return vb::CInt(32.0 * db / 3.0 + 127.0); }

Integer Filtertyp_CV_2_Index(Integer code) { return code >= 0 && code <= 7 ? kCodeToIndex[code] : 0; }

Integer Filtertyp_Index_2_CV(Integer index) { return index >= 0 && index <= 7 ? kIndexToCode[index] : 0; }

Integer Filtertyp_Name_2_Index(const std::string& name) {
  for (Integer i = 0; i < 8; ++i)
    if (name == kNamesByIndex[i]) return i;
  return 0;
}
