/*
 * Plays mono 16-bit sound at 44100 Hz by mixing streams into one half of an output buffer at a
 * time. cls_Stream loads a project sample (Prepare) or a WAV file (Load_Wav), scales it by its
 * volume once, resamples it to 44100 Hz and keeps its loop points; Add_Block then adds its next
 * values into a block, looping or ending. cls_WavStreams holds the streams that play and drops
 * those that have ended as it mixes. cls_WavPlayer opens the output in Init, and on each half
 * event WPCallback mixes the next block into the half that event names; ten empty blocks in a row
 * stop playback.
 */
#include "common/script/cls_WavPlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/platform/context.h"
#include "common/platform/ticks.h"
#include "common/project/cls_DLL.h"
#include "common/project/cls_Resampler.h"
#include "common/project/cls_project.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_sample.h"
#include "common/script/volume_table.h"
#include "common/ui/sound_output_notice.h"

// ---- cls_Stream ----

namespace {

// The factor of a 3 dB volume step; a step without one in the table plays at the unchanged level.
Integer volume_step_factor(Integer k) {
  const Integer v = k >= 0 && k < static_cast<Integer>(Volume_Table.size()) ? Volume_Table[static_cast<std::size_t>(k)] : 0;
  // A table entry of 0 and a step outside the table both give 256, which scales by 256 / 256 = 1.
  return v == 0 ? 256 : v;
}

}  // namespace

void cls_Stream::Volume_db(Integer k) { vol_factor_ = volume_step_factor(k); }

void cls_Stream::Live_Volume_db(Integer k) { live_factor_ = volume_step_factor(k); }

void cls_Stream::Volume_255(Integer v) {
  const Long low = v & 0xFF;
  // Only the low byte counts and 0 stands for 256: Volume_255(256) plays unchanged,
  // Volume_255(128) at half.
  vol_factor_ = low == 0 ? 256 : low;
}

bool cls_Stream::Prepare(Long rate_code, Long bits) {
  (void)bits;
  play_pos_ = 0;
  // Fails when there is no sample or the sample is not a user sample.
  if (!KSQSample || !KSQSample->Usersample) return false;
  cls_project& project = Project ? *Project : Akt_Project();
  stream_len_ = std::max<Long>(KSQSample->Sample_Len, 0);
  // Loop_End_Pos 0 counts as unset, so loop points set before loading are kept and the sample's
  // own are used otherwise.
  if (Loop_End_Pos == 0) {
    Loop_Start_Pos = KSQSample->Get_Loop(0);
    Loop_End_Pos = KSQSample->Get_Loop(1);
  }
  try {
    wave_data_ = project.Get_Sampledat_16Bit(static_cast<Integer>(KSQSample->Num));
  } catch (const std::out_of_range&) {
    return false;  // its data is not all there: no sound rather than noise
  }
  // The data is cut or zero-padded to Sample_Len values, so later reads stay inside stream_len_.
  wave_data_.resize(static_cast<std::size_t>(stream_len_));
  return Finish_Load(rate_code, KSQSample->Get_Rate(), 4);
}

bool cls_Stream::Load_Wav(Long rate_code, Long bits) {
  (void)bits;
  play_pos_ = 0;
  const WavInfo info = ReadWavFile(FileName);
  if (info.ErrNum > 0 || info.SampleCount <= 0) return false;
  stream_len_ = info.SampleCount;
  if (Loop_End_Pos == 0) {
    Loop_Start_Pos = info.LoopStart;
    Loop_End_Pos = info.LoopEnd;
  }
  const std::vector<std::uint8_t>& raw = info.WavData;
  // A 16-bit file needs two bytes per value, an 8-bit file one; shorter data fails before any
  // decoding.
  const std::size_t need = static_cast<std::size_t>(stream_len_) * (info.Bits == 16 ? 2 : 1);
  if (raw.size() < need) return false;
  wave_data_.resize(static_cast<std::size_t>(stream_len_));
  for (std::size_t i = 0; i < wave_data_.size(); ++i) {
    // 16-bit data is signed little-endian; 8-bit data is unsigned around 128, scaled by 256: 0
    // gives -32768, 128 gives 0, 255 gives 32512.
    wave_data_[i] = info.Bits == 16 ? static_cast<std::int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8))
                                    : static_cast<std::int16_t>((raw[i] - 128) * 256);
  }
  // Rate code 1 is 11025 Hz, 2 is 22050 Hz and any other code 44100 Hz.
  const Long rate = info.RateCode == 1 ? 11025 : info.RateCode == 2 ? 22050 : 44100;
  return Finish_Load(rate_code, rate, 0);
}

bool cls_Stream::Finish_Load(Long rate_code, Long rate, Long converter_type) {
  // A loop outside the sample (a cue point behind the loop end, an end past the data) would loop
  // without moving or read past the data: such a stream plays straight through.
  if (!(0 <= Loop_Start_Pos && Loop_Start_Pos <= Loop_End_Pos && Loop_End_Pos < stream_len_)) LoopActive = false;
  for (std::int16_t& v : wave_data_)
    v = static_cast<std::int16_t>(std::nearbyint(static_cast<double>(v) * vol_factor_ / 256));
  // Only output rate code 3 loads; any other code fails after the scaling.
  if (rate_code != 3) return false;
  if (rate == 44100) return true;
  // The factor is the rate ratio used for the loop points: 11025 Hz gives 4, 22050 Hz gives 2.
  const Long factor = rate == 11025 ? 4 : 2;
  try {
    cls_Resampler r;
    // A non-zero result from InitConversion or a dll_error fails the load.
    if (r.InitConversion(rate, 44100, 1, 1, converter_type) != 0) return false;
    std::vector<Integer> in(wave_data_.begin(), wave_data_.end());
    std::vector<Integer> out;
    Long n = 0;
    if (!r.Resample(in, out, n, 1)) return false;
    // n is clamped to out's size, so the assign stays inside the converter's output.
    n = std::clamp<Long>(n, 0, static_cast<Long>(out.size()));
    wave_data_.assign(out.begin(), out.begin() + n);
  } catch (const dll_error&) {
    return false;
  }
  // The converter may give a few values fewer than the rate ratio: the stream is what it gave.
  stream_len_ = static_cast<Long>(wave_data_.size());
  const Long last = std::max<Long>(stream_len_ - 1, 0);
  // Loop points are scaled by the ratio and held to the last index: a loop of 1000..2000 at 11025
  // Hz becomes 4000..8000.
  Loop_Start_Pos = std::min(Loop_Start_Pos * factor, last);
  Loop_End_Pos = std::min(Loop_End_Pos * factor, last);
  // An empty converted stream cannot loop.
  if (stream_len_ == 0) LoopActive = false;
  return true;
}

void cls_Stream::mix(std::vector<std::int16_t>& block, Long at, Long k) {
  for (Long i = 0; i < k; ++i) {
    // Expects play_pos_ .. play_pos_ + k - 1 inside wave_data_ and at .. at + k - 1 inside block;
    // Add_Block chooses k to keep both.
    int value = wave_data_[static_cast<std::size_t>(play_pos_)];
    // The live factor applies per value while mixing, so it can change during playback, unlike the
    // volume baked in at load.
    if (live_factor_ != 256) value = static_cast<int>(std::nearbyint(static_cast<double>(value) * live_factor_ / 256));
    const int sum = block[static_cast<std::size_t>(at + i)] + value;
    // The sum saturates to 16 bits: 30000 + 10000 gives 32767.
    block[static_cast<std::size_t>(at + i)] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
    ++play_pos_;
  }
}

void cls_Stream::Add_Block(std::vector<std::int16_t>& block, Long count) {
  count = std::min<Long>(count, static_cast<Long>(block.size()));
  // Ending a sound stops looping; with ShortActive set and the position still inside the loop, it
  // jumps past the loop end to play the tail, and a sound without a tail ends at once.
  if (EndSound) {
    LoopActive = false;
    if (ShortActive && play_pos_ <= Loop_End_Pos) {
      play_pos_ = Loop_End_Pos + 1;
      if (play_pos_ >= stream_len_) {
        EndReached = true;
        return;
      }
    }
  }
  // A limited loop with at most one pass left plays on to the end instead of wrapping.
  if (LoopCntLimit && LoopCount <= 1) LoopActive = false;
  if (LoopActive && play_pos_ <= Loop_End_Pos) {
    Long r = count, o = 0;
    while (r > 0) {
      if (play_pos_ > Loop_End_Pos) {
        play_pos_ = Loop_Start_Pos;
        if (LoopCntLimit) --LoopCount;
      }
      // k is what is left up to the loop end: at position 90, loop end 99 and 25 values wanted, 10
      // are mixed, then it wraps to the loop start for the other 15.
      const Long k = std::min(r, Loop_End_Pos - play_pos_ + 1);
      mix(block, o, k);
      r -= k;
      o += k;
    }
    return;
  }
  Long k = count;
  // At position 95 of 100 with 10 values wanted, only 5 are mixed and the stream is marked ended;
  // the rest of the block keeps what the other streams put there.
  if (play_pos_ + count >= stream_len_) {
    k = std::max<Long>(stream_len_ - play_pos_, 0);
    EndReached = true;
  }
  mix(block, 0, k);
}

// ---- cls_WavStreams ----

bool cls_WavStreams::Load(cls_Stream& stream, Long rate_code, Long bits) {
  // An empty FileName means a project sample, any other name a WAV file.
  return stream.FileName.empty() ? stream.Prepare(rate_code, bits) : stream.Load_Wav(rate_code, bits);
}

void cls_WavStreams::Add(const Ptr& stream, Long rate_code, Long bits) {
  // A null stream or one that fails to load is not added.
  if (stream && Load(*stream, rate_code, bits)) items_.push_back(stream);
}

// Positions are 1-based; at() throws std::out_of_range outside 1..Count.
cls_WavStreams::Ptr cls_WavStreams::Item(Long pos) const { return items_.at(static_cast<std::size_t>(pos - 1)); }

void cls_WavStreams::Remove(Long pos) { items_.erase(items_.begin() + (pos - 1)); }

void cls_WavStreams::Remove_Ended() {
  // Walked backwards, so removing position i does not shift the positions not yet visited.
  for (Long i = Count(); i >= 1; --i)
    if (Item(i)->EndReached) Remove(i);
}

void cls_WavStreams::Start(const Ptr& stream) {
  // Start does not load the stream, so it must already be loaded (Load_Stream); a stream already
  // present is not added twice.
  if (stream && !Contains(stream)) items_.push_back(stream);
}

void cls_WavStreams::Stop(const Ptr& stream) {
  const auto at = std::find(items_.begin(), items_.end(), stream);
  if (at != items_.end()) items_.erase(at);
}

bool cls_WavStreams::Contains(const Ptr& stream) const {
  return std::find(items_.begin(), items_.end(), stream) != items_.end();
}

void cls_WavStreams::Get_Block(std::vector<std::int16_t>& block, Long count) {
  // Mixed from last to first, so Remove(i) leaves the lower positions still to be visited in
  // place.
  for (Long i = Count(); i >= 1; --i) {
    const Ptr s = Item(i);
    s->Add_Block(block, count);
    if (s->EndReached) Remove(i);
  }
}

void cls_WavStreams::End_Loops() {
  // Each stream acts on the flag at its next Add_Block.
  for (const Ptr& s : items_) s->EndSound = true;
}

// ---- cls_WavPlayer ----

cls_WavPlayer::cls_WavPlayer() = default;

cls_WavPlayer::~cls_WavPlayer() {
  if (output_) output_->stop();
}

void cls_WavPlayer::Init(std::function<void(int)> receiver, long sound_card_number, audio_out::Backend& backend) {
  out_rate_code_ = 3;
  out_bits_ = 16;
  output_.reset();
  playing_ = false;
  // One half holds (Sound_Buffer_Steps + 1) * 441 values: 4 steps give 2205, 50 ms at 44100 Hz.
  half_samples_ = (common_ctx().Sound_Buffer_Steps + 1) * 441;
  const int position = audio_out::sound_card_position(sound_card_number, backend.devices().size());
  output_ = audio_out::LoopOutput::open(position, audio_out::Format{44100, 16, 1},
                                        static_cast<std::size_t>(Half_Bytes()), backend, &error_);
  if (!output_) {
    failed_ = true;
    return;
  }
  // The output is the connection's context object, so the lambda is disconnected once the output
  // is destroyed.
  QObject::connect(output_.get(), &audio_out::LoopOutput::notified, output_.get(),
                   [receiver = std::move(receiver)](int which) {
                     if (receiver) receiver(which);
                   });
  failed_ = false;
}

void cls_WavPlayer::WPCallback(int event) {
  if (!output_) return;
  std::size_t offset = 0;
  if (event == 1) {
    // last_half_ records the half filled last, so a repeated event is ignored; event 1 fills the
    // half at offset Half_Bytes, event 2 the half at offset 0.
    if (last_half_ == 2) return;
    offset = static_cast<std::size_t>(Half_Bytes());
    last_half_ = 2;
  } else if (event == 2) {
    if (last_half_ == 1) return;
    last_half_ = 1;
  } else {
    return;
  }
  // The block is zeroed first, so the streams add onto silence.
  block_.assign(static_cast<std::size_t>(half_samples_), 0);
  WavStreams.Get_Block(block_, half_samples_);
  bytes_.resize(2 * block_.size());
  for (std::size_t k = 0; k < block_.size(); ++k) {
    // Each value goes out low byte first: -2 is 0xFFFE and gives FE FF.
    const auto v = static_cast<std::uint16_t>(block_[k]);
    bytes_[2 * k] = static_cast<std::uint8_t>(v & 0xFF);
    bytes_[2 * k + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  output_->write(offset, bytes_.data(), bytes_.size());
  if (WavStreams.Count() == 0) {
    // StreamEnded fires once, on the first empty block; any block with a stream resets the count.
    if (empty_blocks_ == 0 && StreamEnded) StreamEnded();
    ++empty_blocks_;
    if (empty_blocks_ == 10) StopPlaying();
  } else {
    empty_blocks_ = 0;
  }
}

bool cls_WavPlayer::WPPlay() {
  if (playing_) return true;
  failed_ = false;
  if (!output_) {
    failed_ = true;
    return false;
  }
  // A null output only shows a notice; playback still goes ahead.
  if (output_->is_null()) ui::Tell_No_Sound_Output();
  output_->stop();
  output_->set_position(0);
  // Setting last_half_ to 2 lets WPCallback(2) pass its check and fill the first half before play
  // starts.
  last_half_ = 2;
  WPCallback(2);
  if (!output_->play()) {
    error_ = output_->error();
    failed_ = true;
    playing_ = false;
    return false;
  }
  playing_ = true;
  return true;
}

bool cls_WavPlayer::Load_Stream(cls_Stream& stream) const {
  return cls_WavStreams::Load(stream, out_rate_code_, out_bits_);
}

bool cls_WavPlayer::Start_Stream(const cls_WavStreams::Ptr& stream) {
  if (!stream) return false;
  WavStreams.Start(stream);
  // WPPlay returns true at once when already playing, so a stream added during playback joins the
  // next block.
  return WPPlay();
}

bool cls_WavPlayer::WP_Ok() {
  // Any status other than Playing, even after an ordinary StopPlaying, counts as a failure and
  // sets failed_ until the next WPPlay.
  if (!failed_ && output_ && output_->status() == audio_out::Status::Playing) return true;
  StopPlaying();
  failed_ = true;
  playing_ = false;
  return false;
}

void cls_WavPlayer::StopPlaying() {
  if (output_) {
    output_->stop();
    // A device that vanished may never report a stop: half a second is enough for any other.
    ticks::wait_until([this] { return output_->status() == audio_out::Status::Stopped; }, 50, nullptr, 10);
  }
  playing_ = false;
}
