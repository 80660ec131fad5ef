// The audio-filter stage: CV byte conversions, the type maps, and the response against an
// independent evaluation of the cookbook transfer functions at the editor's 256 curve points.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "common/platform/context.h"
#include "common/project/Mod_Filter.h"
#include "common/project/cls_filter.h"

namespace {

TEST(FilterStage, ConversionTable) {
  // Q is (v + 1) / 128 and gain is (v - 127) × 0.09375. Hz is 64·2^(v / 32) rounded: 128 gives
  // 1024 and 255 gives 16033.
  struct Row { double v; Integer hz; double q; double gain; } rows[] = {
      {0, 64, 0.0078125, -11.90625}, {127, 1002, 1.0, 0.0}, {128, 1024, 129.0 / 128, 0.09375},
      {255, 16033, 2.0, 12.0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Grenzfrequenz_CV_2_Hz(r.v), r.hz) << r.v;
    EXPECT_DOUBLE_EQ(QFaktor_CV_2_float(r.v), r.q) << r.v;
    EXPECT_DOUBLE_EQ(Gain_CV_2_float(r.v), r.gain) << r.v;
  }
}

TEST(FilterStage, EveryByteRoundTripsThroughItsValue) {
  // calcBiquad stores the bytes it was given through their converted values, so the CV getters
  // must recover every v.
  for (int v = 0; v <= 255; ++v) {
    EXPECT_EQ(Grenzfrequenz_Hz_2_CV(Grenzfrequenz_CV_2_Hz(v)), v);
    EXPECT_EQ(QFaktor_float_2_CV(QFaktor_CV_2_float(v)), v);
    EXPECT_EQ(Gain_float_2_CV(Gain_CV_2_float(v)), v);
    cls_filter s;
    s.calcBiquad(7, Grenzfrequenz_CV_2_fc(v), QFaktor_CV_2_float(v), Gain_CV_2_float(v));
    EXPECT_EQ(s.Grenzfrequenz_CV(), v);
    EXPECT_EQ(s.QFaktor_CV(), v);
    EXPECT_EQ(s.Gain_CV(), v);
  }
}

TEST(FilterStage, HalvesGoToEvenAndOverflowIsTyped) {
  // Ties round to even, so both 1.5 and 2.5 become 2.
  EXPECT_EQ(QFaktor_float_2_CV(2.5 / 128.0), 2);  // 128 q - 1 = 1.5
  EXPECT_EQ(QFaktor_float_2_CV(3.5 / 128.0), 2);  // 2.5
  // Values that don't fit a byte are not clamped but throw vb::OverflowError; 0 Hz does too.
  EXPECT_THROW(Gain_float_2_CV(4000.0), vb::OverflowError);
  EXPECT_THROW(Grenzfrequenz_Hz_2_CV(0), vb::OverflowError);
}

TEST(FilterStage, TypeMaps) {
  // Index and CV codes form a one-to-one map over 0..7. Codes and indexes outside that range map
  // to 0, and name lookup is case-sensitive.
  for (Integer code = 0; code <= 7; ++code) EXPECT_EQ(Filtertyp_Index_2_CV(Filtertyp_CV_2_Index(code)), code);
  EXPECT_EQ(Filtertyp_CV_2_Index(1), 4);
  EXPECT_EQ(Filtertyp_CV_2_Index(7), 1);
  EXPECT_EQ(Filtertyp_CV_2_Index(9), 0);
  EXPECT_EQ(Filtertyp_Index_2_CV(8), 0);
  EXPECT_EQ(Filtertyp_Name_2_Index("Lowpass"), 4);
  EXPECT_EQ(Filtertyp_Name_2_Index("lowpass"), 0);
  EXPECT_EQ(Filtertyp_Name_2_Index("Notch"), 7);
  cls_filter s;
  // An unknown BQType has no save name and index 0.
  s.BQType = 9;
  EXPECT_EQ(s.Filter_SaveName(), "");
  EXPECT_EQ(s.Filtertyp_Index(), 0);
  s.BQType = 5;
  EXPECT_EQ(s.Filter_SaveName(), "Highshelf");
  EXPECT_EQ(s.Filtertyp_Index(), 2);
}

TEST(FilterStage, NewStageAndTextNames) {
  common_ctx().Sprache = 0;
  cls_filter s;
  EXPECT_EQ(s.BQType, 0);
  // These default bytes, 128, 90 and 127, are what the filter-file tests write for an Off stage.
  EXPECT_EQ(s.Grenzfrequenz_CV(), 128);
  EXPECT_EQ(s.QFaktor_CV(), 90);
  EXPECT_EQ(s.Gain_CV(), 127);
  EXPECT_EQ(s.Filter_Name(4), "Tiefpass");
  EXPECT_THROW(s.Filter_Name(300), std::out_of_range);
}

// The cookbook's transfer function evaluated directly on the unit circle.
double cookbook_db24(int type, double fc, double q, double gain, double f) {
  // fc is in cycles per sample, so w0 = 2π·fc. A is the amplitude from gain / 40, and r =
  // 2√A·alpha is the shelf term.
  const double A = std::pow(10.0, gain / 40.0), w0 = 2 * M_PI * fc, cs = std::cos(w0), sn = std::sin(w0);
  const double al = sn / (2 * q), r = 2 * std::sqrt(A) * al;
  double b[3], a[3];
  auto set = [&](double b0, double b1, double b2, double a0, double a1, double a2) {
    b[0] = b0; b[1] = b1; b[2] = b2; a[0] = a0; a[1] = a1; a[2] = a2;
  };
  // Cases 1 to 6 are low pass, high pass, band pass, low shelf, high shelf and notch; any other
  // type, including 7, is the peaking filter.
  switch (type) {
    case 1: set((1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + al, -2 * cs, 1 - al); break;
    case 2: set((1 + cs) / 2, -1 - cs, (1 + cs) / 2, 1 + al, -2 * cs, 1 - al); break;
    case 3: set(al, 0, -al, 1 + al, -2 * cs, 1 - al); break;
    case 4: set(A * (A + 1 - (A - 1) * cs + r), 2 * A * (A - 1 - (A + 1) * cs), A * (A + 1 - (A - 1) * cs - r),
                A + 1 + (A - 1) * cs + r, -2 * (A - 1 + (A + 1) * cs), A + 1 + (A - 1) * cs - r); break;
    case 5: set(A * (A + 1 + (A - 1) * cs + r), -2 * A * (A - 1 + (A + 1) * cs), A * (A + 1 + (A - 1) * cs - r),
                A + 1 - (A - 1) * cs + r, 2 * (A - 1 - (A + 1) * cs), A + 1 - (A - 1) * cs - r); break;
    case 6: set(1, -2 * cs, 1, 1 + al, -2 * cs, 1 - al); break;
    default: set(1 + al * A, -2 * cs, 1 - al * A, 1 + al / A, -2 * cs, 1 - al / A);
  }
  // The result is the response in dB divided by 24, the curve's scale: a 12 dB peak reads 0.5.
  const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f), z2 = z1 * z1;
  const double mag = std::abs((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2));
  return 20 * std::log10(mag) / 24;
}

TEST(FilterStage, ResponseMatchesTheCookbookAtEveryCurvePoint) {
  const double fc = Grenzfrequenz_CV_2_fc(150), q = QFaktor_CV_2_float(60), gain = Gain_CV_2_float(200);
  for (int type = 1; type <= 7; ++type) {
    cls_filter s;
    s.calcBiquad(type, fc, q, gain);
    for (int k = 0; k <= 255; ++k) {
      // 256 points spaced evenly in log frequency from 2^-10 up to 2^-1 = 0.5.
      const float f = std::pow(2.0f, 9.0f * k / 255.0f - 10.0f);
      // At half the sampling rate the curve reads 0.499, where a band pass still has a value.
      const double want = cookbook_db24(type, fc, q, gain, f == 0.5f ? 0.499f : f);
      if (std::isinf(want)) continue;  // the notch's zero
      // The tolerance has an absolute part and a part that grows with the value.
      EXPECT_NEAR(s.calcMagdB(f), want, 2e-4 + 1e-5 * std::fabs(want)) << "type " << type << " k " << k;
    }
  }
}

TEST(FilterStage, KnownPoints) {
  const double fc = Grenzfrequenz_CV_2_fc(128), q = QFaktor_CV_2_float(90);
  const float at_fc = static_cast<float>(fc);
  cls_filter s;
  s.calcBiquad(1, fc, q, 0);
  // A low pass has magnitude q at fc, and 20·log10(0.7109375) / 24 = -0.1235.
  EXPECT_NEAR(s.calcMag(at_fc), q, 1e-5);
  EXPECT_NEAR(s.calcMagdB(at_fc), -0.1235, 1e-4);
  s.calcBiquad(7, fc, q, 12);
  EXPECT_NEAR(s.calcMagdB(at_fc), 0.5, 1e-5);
  // A low shelf reaches half its 12 dB at fc (0.25) and nearly all of it near 43 Hz of 44100
  // (0.5).
  s.calcBiquad(4, fc, q, 12);
  EXPECT_NEAR(s.calcMagdB(at_fc), 0.25, 1e-4);
  EXPECT_NEAR(s.calcMagdB(43.0f / 44100), 0.5, 0.01);
  // A peak with 0 dB gain is flat at every curve point.
  s.calcBiquad(7, fc, q, 0);
  for (int k = 0; k <= 255; ++k) EXPECT_NEAR(s.calcMagdB(std::pow(2.0f, 9.0f * k / 255.0f - 10.0f)), 0.0f, 1e-6);
  s.calcBiquad(2, fc, q, 0);
  EXPECT_EQ(s.calcMagdB(0.5f), s.calcMagdB(0.499f));
}

TEST(FilterStage, OffKeepsThePreviousCoefficients) {
  const double fc = Grenzfrequenz_CV_2_fc(100), q = QFaktor_CV_2_float(90);
  cls_filter s;
  s.calcBiquad(2, fc, q, 0);
  const float before = s.calcMagdB(0.001f);
  // Type 0 records the new bytes but keeps the old coefficients, so the curve is unchanged.
  s.calcBiquad(0, Grenzfrequenz_CV_2_fc(200), q, 6);
  EXPECT_EQ(s.calcMagdB(0.001f), before);
  EXPECT_EQ(s.BQType, 0);
  EXPECT_EQ(s.Grenzfrequenz_CV(), 200);
  // A q of 0 is rejected with std::domain_error.
  EXPECT_THROW(s.calcBiquad(1, fc, 0.0, 0), std::domain_error);
}

}  // namespace
