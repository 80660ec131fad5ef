/*
 * Turns a filter stage's stored values into CV bytes and names, computes the stage's normalized
 * biquad coefficients, and evaluates its magnitude response. calcBiquad fills the cached squared
 * and cross terms that num_den reads, so calcMag and calcMagdB only reflect the last calcBiquad
 * call.
 */
#include "common/project/cls_filter.h"

#include <cmath>
#include <stdexcept>

#include "common/project/Mod_Filter.h"
#include "common/ui/text_table.h"

namespace {

constexpr double kTwoPi = 6.28318530717958;
// Indexed by BQType, so each word lines up with the type codes 0..7.
const char* const kSaveNames[8] = {"Off", "Lowpass", "Highpass", "Bandpass", "Lowshelf", "Highshelf", "Notch", "Peak"};

}  // namespace

std::string cls_filter::Filter_Name(Integer pos) const { return Txt(306 + pos); }

std::string cls_filter::Filter_SaveName() const { return BQType >= 0 && BQType <= 7 ? kSaveNames[BQType] : ""; }

Integer cls_filter::Filtertyp_CV() const { return vb::ToInteger(BQType); }

Integer cls_filter::Filtertyp_Index() const {
  return BQType >= 0 && BQType <= 7 ? Filtertyp_CV_2_Index(Integer(BQType)) : 0;
}

// fc_ is a fraction of the sample rate, so multiplying by kSampleRate gives Hz again, rounded by
// vb::CInt.
Integer cls_filter::Grenzfrequenz_Hz() const { return vb::CInt(filter::kSampleRate * fc_); }

Integer cls_filter::Grenzfrequenz_CV() const { return Grenzfrequenz_Hz_2_CV(Grenzfrequenz_Hz()); }

Integer cls_filter::QFaktor_CV() const { return QFaktor_float_2_CV(q_); }

Integer cls_filter::Gain_CV() const { return Gain_float_2_CV(gain_); }

void cls_filter::calcBiquad(Long type, double fc, double q, double gain_db) {
  if (q == 0.0) throw std::domain_error("Q factor 0");
  BQType = type;
  fc_ = fc;
  q_ = q;
  gain_ = gain_db;
  // A = 10^(gain/40); at 0 dB A = 1, and the peak case then gives b0 = a0, b1 = a1, b2 = a2, a
  // flat response.
  const double A = std::pow(10.0, gain_db / 40.0);
  const double w0 = kTwoPi * fc;
  const double cs = std::cos(w0), sn = std::sin(w0);
  const double alpha = sn / (2.0 * q);
  const double sa = 2.0 * std::sqrt(A) * alpha;
  double a0 = 0, b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  bool known = true;
  switch (type) {
    case 1: a0 = 1 + alpha; b0 = (1 - cs) / 2; b1 = 1 - cs; b2 = (1 - cs) / 2; a1 = -2 * cs; a2 = 1 - alpha; break;
    case 2: a0 = 1 + alpha; b0 = (1 + cs) / 2; b1 = -(1 + cs); b2 = (1 + cs) / 2; a1 = -2 * cs; a2 = 1 - alpha; break;
    case 3: a0 = 1 + alpha; b0 = alpha; b1 = 0; b2 = -alpha; a1 = -2 * cs; a2 = 1 - alpha; break;
    case 4:
      a0 = (A + 1) + (A - 1) * cs + sa;
      b0 = A * ((A + 1) - (A - 1) * cs + sa);
      b1 = 2 * A * ((A - 1) - (A + 1) * cs);
      b2 = A * ((A + 1) - (A - 1) * cs - sa);
      a1 = -2 * ((A - 1) + (A + 1) * cs);
      a2 = (A + 1) + (A - 1) * cs - sa;
      break;
    case 5:
      a0 = (A + 1) - (A - 1) * cs + sa;
      b0 = A * ((A + 1) + (A - 1) * cs + sa);
      b1 = -2 * A * ((A - 1) + (A + 1) * cs);
      b2 = A * ((A + 1) + (A - 1) * cs - sa);
      a1 = 2 * ((A - 1) - (A + 1) * cs);
      a2 = (A + 1) - (A - 1) * cs - sa;
      break;
    case 6: a0 = 1 + alpha; b0 = 1; b1 = -2 * cs; b2 = 1; a1 = -2 * cs; a2 = 1 - alpha; break;
    case 7: a0 = 1 + alpha / A; b0 = 1 + alpha * A; b1 = -2 * cs; b2 = 1 - alpha * A; a1 = -2 * cs; a2 = 1 - alpha / A; break;
    default: known = false;
  }
  // Type 0 and unknown codes skip this division, yet the cached terms below are still rebuilt from
  // the kept coefficients, so they stay consistent.
  if (known) {
    b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0; a1_ = a1 / a0; a2_ = a2 / a0;
  }
  b0s_ = b0_ * b0_; b1s_ = b1_ * b1_; b2s_ = b2_ * b2_; a1s_ = a1_ * a1_; a2s_ = a2_ * a2_;
  bcross_ = b0_ * b1_ + b1_ * b2_;
  across_ = a1_ + a1_ * a2_;
  bouter_ = b0_ * b2_;
}

// Returns |N|² and sets den to |D|² at normalized frequency f, with a0 = 1: for example, den = 1 +
// a1² + a2² + 2cos w·(a1 + a1·a2) + 2cos 2w·a2.
double cls_filter::num_den(double f, double& den) const {
  const double w = kTwoPi * f;
  const double c1 = 2.0 * std::cos(w), c2 = 2.0 * std::cos(2.0 * w);
  den = 1.0 + a1s_ + a2s_ + c1 * across_ + c2 * a2_;
  return b0s_ + b1s_ + b2s_ + c1 * bcross_ + c2 * bouter_;
}

Single cls_filter::calcMag(Single f) const {
  double den = 0;
  const double num = num_den(f, den);
  // A negative numerator or a zero denominator has no real magnitude, so 0 is returned.
  if (num < 0 || den == 0) return 0.0f;
  return static_cast<Single>(std::fabs(std::sqrt(num / den)));
}

Single cls_filter::calcMagdB(Single f) const {
  if (f == 0.5f && !Exact_Half) f = 0.499f;
  double den = 0;
  const double num = num_den(f, den);
  if (num < 0 || den == 0) return 0.0f;
  const double m = std::sqrt(num / den);
  if (m <= 0) return 0.0f;
  // The constant is 20 / ln 10 / 24; a magnitude of 10 (20 dB) gives 2.3026 × 0.3619 ≈ 0.833.
  return static_cast<Single>(std::log(m) * 0.36191206825271);
}
