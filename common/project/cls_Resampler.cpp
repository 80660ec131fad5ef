/*
 * Calls libsamplerate through cls_DLL by export name. The record and function types are declared
 * here to match the library, so no link-time dependency is needed. The constructor loads the
 * library. InitConversion stores the ratio, rates and channel counts and opens a state. Resample
 * converts in the input's channel count and then maps to the output count. CloseConverter and the
 * destructor release the state.
 */
#include "common/project/cls_Resampler.h"

#include <algorithm>
#include <cmath>

#include "common/platform/context.h"

namespace {

// libsamplerate's conversion record in its published layout.
struct SRC_DATA {
  const float* data_in;
  float* data_out;
  long input_frames;
  long output_frames;
  long input_frames_used;
  long output_frames_gen;
  int end_of_input;
  double src_ratio;
};

using src_new_t = void* (*)(int converter_type, int channels, int* error);
using src_delete_t = void* (*)(void* state);
using src_process_t = int (*)(void* state, SRC_DATA* data);
using src_is_valid_ratio_t = int (*)(double ratio);
using src_short_to_float_t = void (*)(const short* in, float* out, int len);
using src_float_to_short_t = void (*)(const float* in, short* out, int len);

}  // namespace

cls_Resampler::cls_Resampler() : cls_Resampler(common_ctx().Samplerate_Library) {}

cls_Resampler::cls_Resampler(const std::string& soname) {
  dll_.LoadDLL(soname);
  dll_.set_IsCDECL(true);
}

cls_Resampler::~cls_Resampler() {
  if (state_) {
    // The catch keeps the destructor from throwing.
    try {
      dll_.Func<src_delete_t>("src_delete")(state_);
    } catch (const dll_error&) {
      // A state exists only when src_new was found, so src_delete is there as well.
    }
    state_ = nullptr;
  }
  dll_.UnloadDLL();
}

void cls_Resampler::CloseConverter() {
  ratio_ = 0.0;
  // src_delete returns a null pointer, which clears state_.
  if (state_) state_ = dll_.Func<src_delete_t>("src_delete")(state_);
  in_rate_ = out_rate_ = 0;
  in_ch_ = out_ch_ = 0;
}

Long cls_Resampler::InitConversion(Long input_rate, Long output_rate, Integer input_channels,
                                   Integer output_channels, Long converter_type) {
  // The earlier conversion is closed even when the new one then fails.
  CloseConverter();
  // 44100 to 22050 gives 0.5. An input rate of 0 gives ratio 0, which the library refuses, so the
  // result is 2.
  const double ratio = input_rate == 0 ? 0.0 : static_cast<double>(output_rate) / input_rate;
  // The ratio is checked before the channels, so a bad ratio with bad channels returns 2.
  if (dll_.Func<src_is_valid_ratio_t>("src_is_valid_ratio")(ratio) == 0) return 2;
  if (input_channels < 1 || input_channels > 2 || output_channels < 1 || output_channels > 2)
    return 1;
  in_ch_ = input_channels;
  out_ch_ = output_channels;
  ratio_ = ratio;
  in_rate_ = input_rate;
  out_rate_ = output_rate;
  int error = 0;
  // The state runs in the input channel count; the output count is applied after conversion.
  state_ = dll_.Func<src_new_t>("src_new")(converter_type, input_channels, &error);
  return state_ ? 0 : 3;
}

bool cls_Resampler::Resample(std::span<const Integer> input, std::vector<Integer>& output,
                             Long& count, Long end_of_input) {
  // The exports are resolved before the state check, so a missing library throws dll_error even
  // with no conversion open.
  auto to_float = dll_.Func<src_short_to_float_t>("src_short_to_float_array");
  auto process = dll_.Func<src_process_t>("src_process");
  auto to_short = dll_.Func<src_float_to_short_t>("src_float_to_short_array");
  if (!state_ || in_ch_ == 0) return false;

  const Long n_in = vb::ToLong(static_cast<long long>(input.size()));
  // Room for three times the expected output: 1000 input samples at ratio 0.5 give 1500 floats.
  const Long capacity = vb::CLng(n_in * ratio_ * 3.0);
  std::vector<float> in_f(input.size());
  std::vector<float> out_f(static_cast<std::size_t>(std::max<Long>(capacity, 0)));
  if (n_in > 0) to_float(input.data(), in_f.data(), n_in);

  SRC_DATA d{};
  d.data_in = in_f.data();
  d.data_out = out_f.data();
  // The library counts frames, so sample counts are divided by the input channels: 1000 stereo
  // samples are 500 frames.
  d.input_frames = vb::CLng(static_cast<double>(n_in) / in_ch_);
  d.output_frames = vb::CLng(static_cast<double>(capacity) / in_ch_);
  d.end_of_input = static_cast<int>(end_of_input);
  d.src_ratio = ratio_;
  if (process(state_, &d) != 0) return false;

  // Frames times input channels gives the interleaved sample count.
  const long n = d.output_frames_gen * in_ch_;
  std::vector<Integer> conv(static_cast<std::size_t>(n));
  if (n > 0) to_short(out_f.data(), conv.data(), static_cast<int>(n));

  if (in_ch_ > out_ch_) {
    std::vector<Integer> mono(conv.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
      // Pairs are averaged and rounded half to even, so (2 + 3) / 2 = 2.5 becomes 2. The clamp
      // keeps the result within 16 bits.
      const double avg = (static_cast<double>(conv[2 * i]) + conv[2 * i + 1]) / 2.0;
      mono[i] = static_cast<Integer>(std::clamp(vb::RoundHalfEven(avg), -32768.0, 32767.0));
    }
    conv = std::move(mono);
  } else if (in_ch_ < out_ch_) {
    std::vector<Integer> stereo(conv.size() * 2);
    // Each mono sample is written to both channels.
    for (std::size_t i = 0; i < conv.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = conv[i];
    conv = std::move(stereo);
  }
  count = static_cast<Long>(conv.size());
  output = std::move(conv);
  return true;
}
