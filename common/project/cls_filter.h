#pragma once
// One audio-filter stage of a TR sound decoder: its type code and the three values its CV bytes
// stand for, with the biquad coefficients (Audio EQ Cookbook) that draw its response. A stage
// changes only through BQType and calcBiquad, so values and coefficients always belong together.

#include <string>

#include "common/platform/vb.h"

class cls_filter {
 public:
  // Type code 0..7: 0 Off, 1 Lowpass, 2 Highpass, 3 Bandpass, 4 Lowshelf, 5 Highshelf, 6 Notch, 7 Peak.
  Long BQType = 0;

  Integer Anz_Filter() const { return 8; }
  // Text of list position pos in the current language (text row 306 + pos; outside the table it
  // throws std::out_of_range).
  std::string Filter_Name(Integer pos) const;
  // The word the filter files use for BQType; empty for an unknown code.
  std::string Filter_SaveName() const;
  Integer Filtertyp_CV() const;
  Integer Filtertyp_Index() const;
  Integer Grenzfrequenz_Hz() const;
  Integer Grenzfrequenz_CV() const;
  double QFaktor_float() const { return q_; }
  Integer QFaktor_CV() const;
  double Gain_float() const { return gain_; }
  Integer Gain_CV() const;

  // Stores the four values (fc as a fraction of 44100 Hz) and computes the coefficients; type 0
  // and unknown codes keep the previous coefficients. A Q of 0 raises std::domain_error.
  void calcBiquad(Long type, double fc, double q, double gain_db);
  // Magnitude of the response at f (fraction of 44100 Hz); 0 where it is not defined.
  Single calcMag(Single f) const;
  // The response in dB divided by 24 (the half height of the editor's curve); f = 0.5 is taken
  // as 0.499 unless Exact_Half is set.
  Single calcMagdB(Single f) const;
  // Set by the filter editor from its project side (sounddesk's stages evaluate half the sample
  // rate as it stands).
  bool Exact_Half = false;

 private:
  double num_den(double f, double& den) const;

  double fc_ = 1024.0 / 44100.0;  // CV byte 128
  double q_ = 91.0 / 128.0;       // CV byte 90
  double gain_ = 0.0;             // CV byte 127
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double b0s_ = 0, b1s_ = 0, b2s_ = 0, a1s_ = 0, a2s_ = 0;
  double bcross_ = 0, across_ = 0, bouter_ = 0;
};
