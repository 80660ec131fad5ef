#pragma once
// The PC sound mixer of the script simulator: project samples played at once through one sound
// device, each stream brought to 16-bit 44.1 kHz with its own volume and loop, added block by
// block into a looping output buffer of two halves that is refilled on its notifications.
//   cls_Stream     one playing sample (positions in frames of the stream data once prepared);
//   cls_WavStreams the streams, mixed from the last to the first, each sum limited on its own;
//   cls_WavPlayer  the output device and its buffer; its owner receives the notifications and
//                  hands each to WPCallback.
// All of it runs on the GUI thread: the notifications are queued signals of the output.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/audio_out.h"
#include "common/platform/vb.h"

class cls_project;
class cls_sample;

class cls_Stream {
 public:
  std::string FileName;  // a WAV file to play (then KSQSample is not read)
  const cls_sample* KSQSample = nullptr;  // the project sample to play (read by Prepare only)
  cls_project* Project = nullptr;   // its project (the current one when not set)
  bool LoopActive = false;
  bool LoopCntLimit = false;
  Integer LoopCount = 0;
  bool ShortActive = false;
  bool EndSound = false;
  Long Loop_Start_Pos = 0;
  Long Loop_End_Pos = 0;
  bool EndReached = false;

  // Volume step 0..10 of the volume table (0 dB to -27 dB; an entry of 0 is unity).
  void Volume_db(Integer k);
  // The decoder's volume byte (its low 8 bits; 0 is full volume).
  void Volume_255(Integer v);
  // A volume step (as Volume_db) that may change while the stream plays: it scales what the stream
  // adds from then on, on top of the volume it was loaded with.
  void Live_Volume_db(Integer k);
  // Back to the first value, as not yet played.
  void Rewind() {
    play_pos_ = 0;
    EndReached = false;
  }
  // Adds the stream's next count values into block (each sum limited to 16 bits).
  void Add_Block(std::vector<std::int16_t>& block, Long count);
  // Loads the stream data at the output's rate with the volume applied; false when the stream
  // cannot play (not a user sample, another output rate, no converter).
  bool Prepare(Long rate_code, Long bits);
  // The loader of a stream of a WAV file (FileName): 8-bit data widened, the volume applied, 11025
  // and 22050 Hz converted to 44100 Hz at the best sinc converter; false when the file cannot be
  // read or holds no sample, the output rate is not 44.1 kHz or the conversion fails. Loop end 0
  // takes the file's loop points.
  bool Load_Wav(Long rate_code, Long bits);

  Long Play_Pos() const { return play_pos_; }
  Long Stream_Len() const { return stream_len_; }
  Long Vol_Factor() const { return vol_factor_; }
  const std::vector<std::int16_t>& Wave_Data() const { return wave_data_; }

 private:
  void mix(std::vector<std::int16_t>& block, Long at, Long k);
  // What both loaders do with the data at its own rate: loop check, volume, conversion.
  bool Finish_Load(Long rate_code, Long rate, Long converter_type);
  std::vector<std::int16_t> wave_data_;
  Long play_pos_ = 0;
  Long stream_len_ = 0;
  Long vol_factor_ = 256;
  Long live_factor_ = 256;
};

class cls_WavStreams {
 public:
  using Ptr = std::shared_ptr<cls_Stream>;
  // Loads a stream at the output's rate: its WAV file when it names one, else its project sample.
  static bool Load(cls_Stream& stream, Long rate_code, Long bits);
  // Prepares the stream and appends it when it can play; drops it silently otherwise.
  void Add(const Ptr& stream, Long rate_code, Long bits);
  Long Count() const { return static_cast<Long>(items_.size()); }
  // Positions count from 1.
  Ptr Item(Long pos) const;
  void Remove(Long pos);
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void Remove_Ended();
  // A stream that is already prepared joins the mix where it stands (once: a stream in the mix is
  // left alone); Stop takes it out, keeping its position.
  void Start(const Ptr& stream);
  void Stop(const Ptr& stream);
  bool Contains(const Ptr& stream) const;
  // Mixes every stream into block, the last first, dropping each that has ended.
  void Get_Block(std::vector<std::int16_t>& block, Long count);
  void End_Loops();
  void Clear_All() { items_.clear(); }

 private:
  std::vector<Ptr> items_;
};

class cls_WavPlayer {
 public:
  cls_WavPlayer();
  ~cls_WavPlayer();
  cls_WavPlayer(const cls_WavPlayer&) = delete;
  cls_WavPlayer& operator=(const cls_WavPlayer&) = delete;

  cls_WavStreams WavStreams;

  // Refills the half that has just been played: event 1 (playback passed byte 1) the second
  // half, event 2 (it passed the middle) the first; a second one for the same half does nothing.
  void WPCallback(int event);
  // True while playback runs without a recorded error; otherwise stops and records the failure.
  bool WP_Ok();
  // Starts playback from the buffer's start unless it runs; false when starting failed.
  bool WPPlay();
  // Opens the sound card of that number (from 1; 0 or one past the list is the system default)
  // with the looping buffer; its notifications go to receiver, which hands them to WPCallback.
  void Init(std::function<void(int event)> receiver, long sound_card_number,
            audio_out::Backend& backend = audio_out::audio_backend());
  // Stops playback and waits for the device to report it stopped (500 ms at most).
  void StopPlaying();
  void AddStream(const cls_WavStreams::Ptr& stream) { WavStreams.Add(stream, out_rate_code_, out_bits_); }
  // Loads a stream for this output (its WAV file, else its project sample) without playing it;
  // false when it cannot play.
  bool Load_Stream(cls_Stream& stream) const;
  // Start, stop and rewind of one loaded stream: it joins the mix (playback starts when it does
  // not run), leaves it, or goes back to its start.
  bool Start_Stream(const cls_WavStreams::Ptr& stream);
  void Stop_Stream(const cls_WavStreams::Ptr& stream) { WavStreams.Stop(stream); }
  void End_Loops() { WavStreams.End_Loops(); }
  void Clear_All_Streams() { WavStreams.Clear_All(); }
  Long StreamCount() const { return WavStreams.Count(); }

  // Raised once when a refill finds no stream left.
  std::function<void()> StreamEnded;

  bool Playing() const { return playing_; }
  bool WP_Failed() const { return failed_; }
  // Records a failure met outside the player (a notification its owner could not hand on).
  void set_WP_Failed(bool failed) { failed_ = failed; }
  Long Half_Samples() const { return half_samples_; }
  Long Half_Bytes() const { return 2 * half_samples_; }
  Long Empty_Blocks() const { return empty_blocks_; }
  audio_out::LoopOutput* Output() const { return output_.get(); }
  const std::string& Error() const { return error_; }

 private:
  std::unique_ptr<audio_out::LoopOutput> output_;
  Long out_rate_code_ = 3;
  Long out_bits_ = 16;
  Long half_samples_ = 0;
  Integer last_half_ = 2;
  Long empty_blocks_ = 0;
  bool playing_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::int16_t> block_;
  std::vector<std::uint8_t> bytes_;
};
