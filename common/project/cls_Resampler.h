#pragma once
// Sample-rate converter over libsamplerate, which is loaded at run time (cls_DLL). It converts
// blocks of 16-bit PCM samples from one rate to another and from one or two channels to one or
// two channels. Every user makes its own converter for the work at hand:
//   cls_Resampler r; if (r.InitConversion(44100, 22050, 1, 1, 0) == 0) r.Resample(in, out, n, 1);
// When the library or one of its exports is missing, the first library call raises dll_error
// ("Export nicht gefunden!") to the caller of InitConversion or Resample.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/project/cls_DLL.h"

class cls_Resampler {
 public:
  // Loads the library named by the context's Samplerate_Library.
  cls_Resampler();
  // Loads the library of the given soname.
  explicit cls_Resampler(const std::string& soname);
  // Releases an open converter state, then unloads the library.
  ~cls_Resampler();
  cls_Resampler(const cls_Resampler&) = delete;
  cls_Resampler& operator=(const cls_Resampler&) = delete;

  bool IsRunning() const { return in_rate_ != 0; }
  Long InputSamplerate() const { return in_rate_; }
  Long OutputSamplerate() const { return out_rate_; }
  Integer InputChannels() const { return in_ch_; }
  Integer OutputChannels() const { return out_ch_; }

  // Releases the converter state and clears rates, channel counts and the ratio.
  void CloseConverter();
  // Opens a conversion for output rate / input rate with libsamplerate's converter type
  // (0 best sinc, 4 linear). 0 open; 1 a channel count outside 1..2; 2 the library refuses the
  // ratio; 3 the library gave no converter state (rates and channels stay stored then).
  Long InitConversion(Long input_rate, Long output_rate, Integer input_channels,
                      Integer output_channels, Long converter_type);
  // Converts the whole input (interleaved when stereo) in one pass. True: output holds the
  // converted samples and count their number. False (no open state, or a library error): output
  // and count stay as they were.
  bool Resample(std::span<const Integer> input, std::vector<Integer>& output, Long& count,
                Long end_of_input = 1);

 private:
  cls_DLL dll_;
  void* state_ = nullptr;
  double ratio_ = 0.0;
  Long in_rate_ = 0;
  Long out_rate_ = 0;
  Integer in_ch_ = 0;
  Integer out_ch_ = 0;
};
