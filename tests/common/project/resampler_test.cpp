/*
 * Exercises cls_Resampler, which converts vectors of Integer samples between rates and channel
 * counts. It also exercises cls_DLL, the loader whose dll_error the resampler raises when its
 * library is missing. Each test opens a converter with InitConversion, passing input rate, output
 * rate, input channels, output channels and converter type. It then passes one whole block through
 * Resample, which fills the output vector and its count, and CloseConverter resets everything. The
 * library name comes from the shared context. The missing-library test shows that binding waits
 * for the first call, because construction still succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/vb.h"
#include "common/project/cls_DLL.h"
#include "common/project/cls_Resampler.h"
#include "tests/support/test_env.h"

namespace {

class ResamplerTest : public testenv::ContextTest {};

// Builds n samples of a sine tone of freq hertz at the given rate, each rounded to the nearest
// Integer; the default amplitude of 12000 stays well inside 16 bits.
std::vector<Integer> sine(std::size_t n, double freq, double rate, double amp = 12000.0) {
  std::vector<Integer> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<Integer>(std::lround(amp * std::sin(2 * M_PI * freq * i / rate)));
  return v;
}

TEST_F(ResamplerTest, HalvesTheRateOfAMonoSample) {
  cls_Resampler r;
  ASSERT_EQ(r.InitConversion(44100, 22050, 1, 1, 0), 0);
  EXPECT_TRUE(r.IsRunning());
  auto in = sine(44100, 440, 44100);
  std::vector<Integer> out;
  Long n = -1;
  ASSERT_TRUE(r.Resample(in, out, n, 1));
  EXPECT_EQ(n, static_cast<Long>(out.size()));
  // One second at 44100 Hz halved gives about 22050 samples; the tolerance of 30 allows for the
  // filter's start and end.
  EXPECT_NEAR(n, 22050, 30);
  // The tone survives: the peak stays near the input amplitude.
  Integer peak = 0;
  // Skipping 1000 samples at each end keeps the filter's onset and tail out of the peak.
  for (std::size_t i = 1000; i < out.size() - 1000; ++i) peak = std::max<Integer>(peak, out[i]);
  EXPECT_NEAR(peak, 12000, 300);
}

TEST_F(ResamplerTest, InitConversionResults) {
  struct Case { Long in_rate, out_rate; Integer in_ch, out_ch; Long type, want; };
  // Return codes as the table expects them: 0 when opened, 1 when type 4 meets 3 input or 0 output
  // channels, 2 for an in/out ratio of 300, and 3 for an unknown type.
  const Case cases[] = {
      {44100, 22050, 1, 1, 0, 0},
      {22050, 44100, 3, 1, 4, 1},
      {22050, 44100, 1, 0, 4, 1},
      {300 * 22050, 22050, 1, 1, 0, 2},
      {11025, 44100, 2, 2, 99, 3},  // no converter of that type
  };
  for (const auto& c : cases) {
    cls_Resampler r;
    EXPECT_EQ(r.InitConversion(c.in_rate, c.out_rate, c.in_ch, c.out_ch, c.type), c.want)
        << c.in_rate << " " << c.in_ch << " " << c.type;
    // IsRunning is expected true after code 0 and also after code 3, but false after codes 1 and
    // 2.
    EXPECT_EQ(r.IsRunning(), c.want == 0 || c.want == 3);
  }
}

TEST_F(ResamplerTest, CloseConverterClearsEverything) {
  cls_Resampler r;
  ASSERT_EQ(r.InitConversion(22050, 44100, 2, 1, 4), 0);
  EXPECT_EQ(r.InputSamplerate(), 22050);
  EXPECT_EQ(r.OutputChannels(), 1);
  r.CloseConverter();
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(r.InputSamplerate(), 0);
  EXPECT_EQ(r.OutputSamplerate(), 0);
  EXPECT_EQ(r.InputChannels(), 0);
  EXPECT_EQ(r.OutputChannels(), 0);
  std::vector<Integer> out{1, 2, 3};
  Long n = 3;
  std::vector<Integer> in(100, 5);
  // After closing, Resample reports false and leaves both the output vector and its count exactly
  // as they were.
  EXPECT_FALSE(r.Resample(in, out, n, 1));
  EXPECT_EQ(out, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(n, 3);
}

// Stereo to mono averages the pairs of what the stereo conversion gives, rounding ties to even;
// mono to stereo doubles every sample.
TEST_F(ResamplerTest, ChannelConversions) {
  std::vector<Integer> stereo_in;
  for (int i = 0; i < 2000; ++i) {
    // The second channel adds i % 2 so that many left+right sums are odd and the halving really
    // meets ties.
    stereo_in.push_back(static_cast<Integer>((i * 37) % 20001 - 10000));
    stereo_in.push_back(static_cast<Integer>((i * 53) % 15001 - 7500 + (i % 2)));
  }
  cls_Resampler both, down;
  ASSERT_EQ(both.InitConversion(22050, 44100, 2, 2, 4), 0);
  ASSERT_EQ(down.InitConversion(22050, 44100, 2, 1, 4), 0);
  std::vector<Integer> s, m;
  Long ns = 0, nm = 0;
  ASSERT_TRUE(both.Resample(stereo_in, s, ns, 1));
  ASSERT_TRUE(down.Resample(stereo_in, m, nm, 1));
  // The count is of Integers, not frames, so interleaved stereo output has twice the count of the
  // mono output.
  ASSERT_EQ(nm * 2, ns);
  int odd_sums = 0;
  for (Long i = 0; i < nm; ++i) {
    const int sum = s[2 * i] + s[2 * i + 1];
    if (sum % 2 != 0) ++odd_sums;
    // Example: a pair 3 and 6 sums to 9, and 4.5 must give 4, its even neighbour.
    EXPECT_EQ(m[i], vb::RoundHalfEven(sum / 2.0)) << i;
  }
  EXPECT_GT(odd_sums, 100);  // ties really were rounded

  std::vector<Integer> mono_in = sine(3000, 300, 22050);
  cls_Resampler same, up;
  ASSERT_EQ(same.InitConversion(22050, 44100, 1, 1, 4), 0);
  ASSERT_EQ(up.InitConversion(22050, 44100, 1, 2, 4), 0);
  std::vector<Integer> a, b;
  Long na = 0, nb = 0;
  ASSERT_TRUE(same.Resample(mono_in, a, na, 1));
  ASSERT_TRUE(up.Resample(mono_in, b, nb, 1));
  ASSERT_EQ(nb, 2 * na);
  for (Long i = 0; i < na; ++i) {
    EXPECT_EQ(b[2 * i], a[i]);
    EXPECT_EQ(b[2 * i + 1], a[i]);
  }
}

TEST_F(ResamplerTest, MissingLibraryRaisesOnTheFirstCall) {
  // No library of this name can be loaded; constructing the resampler below still succeeds.
  common_ctx().Samplerate_Library = "libkorva-no-such-library.so.0";
  cls_Resampler r;
  try {
    r.InitConversion(44100, 22050, 1, 1, 0);
    FAIL() << "no error";
  } catch (const dll_error& e) {
    EXPECT_EQ(e.Number, 1);
    EXPECT_STREQ(e.what(), "Export nicht gefunden!");
  }
  std::vector<Integer> out, in(10);
  Long n = 0;
  EXPECT_THROW(r.Resample(in, out, n, 1), dll_error);
}

TEST_F(ResamplerTest, BindingTakesOnlyASonameAndReportsMissingExports) {
  cls_DLL d;
  // LoadDLL refuses a name with a directory part, relative or absolute, and accepts only the bare
  // soname.
  EXPECT_FALSE(d.LoadDLL("./libsamplerate.so.0"));
  EXPECT_FALSE(d.LoadDLL("/usr/lib/x86_64-linux-gnu/libsamplerate.so.0"));
  EXPECT_EQ(d.ModuleHandle(), 0u);
  // Resolving while nothing is loaded throws rather than returning null.
  EXPECT_THROW(d.Resolve("src_new"), dll_error);
  ASSERT_TRUE(d.LoadDLL("libsamplerate.so.0"));
  EXPECT_NE(d.ModuleHandle(), 0u);
  EXPECT_FALSE(d.IsCDECL());
  EXPECT_NE(d.Resolve("src_process"), nullptr);
  // An unknown export raises dll_error, while a known one gives a non-null pointer.
  EXPECT_THROW(d.Resolve("src_no_such_export"), dll_error);
  d.UnloadDLL();
  EXPECT_EQ(d.ModuleHandle(), 0u);
}

}  // namespace
