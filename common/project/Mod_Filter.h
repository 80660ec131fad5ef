#pragma once
// Conversions between what the user sees of an audio-filter stage (hertz, Q, dB, list position)
// and the four CV bytes a TR sound decoder keeps per stage. Every filter number is a fraction of
// the 44100 Hz sampling rate. Results are 16-bit: one outside the range raises vb::OverflowError;
// nothing is clamped to 0..255 here.

#include <string>

#include "common/platform/vb.h"

namespace filter {

constexpr double kSampleRate = 44100.0;
// The page of the stage CVs: CV 31 = the maker's ID, CV 32 = 2; decoder CVs 257..280.
constexpr Integer kPageHigh = 13;
constexpr Integer kPageLow = 2;
constexpr Integer kFirstStageCV = 257;
// The same CVs in the project: the CV model's numbers of the page's indexed CVs.
constexpr Long kFirstProjectCV = Long(kPageHigh) * 65536 + Long(kPageLow) * 256 + (kFirstStageCV - 256);
constexpr int kStages = 6;

}  // namespace filter

Integer Grenzfrequenz_CV_2_Hz(double v);
double Grenzfrequenz_CV_2_fc(double v);
Integer Grenzfrequenz_Hz_2_CV(Integer hz);
double QFaktor_CV_2_float(double v);
Integer QFaktor_float_2_CV(double q);
double Gain_CV_2_float(double v);
Integer Gain_float_2_CV(double db);
// Type code (what the type CV holds) <-> position in the editor's type list.
Integer Filtertyp_CV_2_Index(Integer code);
Integer Filtertyp_Index_2_CV(Integer index);
// List position of a save name (exact case); anything else is 0 (Off).
Integer Filtertyp_Name_2_Index(const std::string& name);
