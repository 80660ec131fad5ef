#pragma once
// Plays one sample of 8-bit display data with its loop through a looping output buffer of two
// halves, refilled half by half on the buffer's notifications (on the GUI thread), and keeps the
// play button's caption: "Play" -> "End Loop" (looping) or "Short" (short exit) or "End Sound" ->
// "Play". The loop editors own one each; it is released (output and notifications) with them.
//
// The sample plays from frame 0, repeats its loop (end frame included) while looping is on, and
// after its last frame finishes the half with silence, plays one half of silence and stops.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/audio_out.h"
#include "common/platform/vb.h"

class Preview_Player : public QObject {
  Q_OBJECT
 public:
  explicit Preview_Player(QObject* parent = nullptr);
  ~Preview_Player() override;

  // Bytes per half for a rate code: about 50 ms of sound.
  static Long Half_Size(Long rate_code);

  // Opens the sound card of that number (counted from 1; 0 or one past the list is the system
  // default) for 8-bit sound at the rate code's rate, with halves of half_bytes (0: Half_Size).
  // False, with the reason in error(), when it cannot be opened; a system without devices plays
  // on the null output.
  bool Init_DirectSound(long sound_card_number, Long rate_code,
                        audio_out::Backend& backend = audio_out::audio_backend(), Long half_bytes = 0);
  bool ready() const { return output_ != nullptr; }
  const std::string& error() const { return error_; }
  audio_out::LoopOutput* output() const { return output_.get(); }

  // What it plays: the data (kept by the caller while playing) and the loop range.
  void Set_Sample(const std::vector<std::uint8_t>* display, Long length);
  void Set_Loop(Long loop_start, Long loop_end);
  // The loop and short boxes as they are ticked now.
  std::function<bool()> Loop_Ticked;
  std::function<bool()> Short_Ticked;
  // Called with each new caption of the play button and after each refill with the read position.
  std::function<void(const std::string& caption)> Caption_Changed;
  std::function<void(Long read_position)> Position_Changed;

  // The play button, by its caption.
  void cmd_play_Click();
  // The loop box was unticked: a running preview stops looping.
  void Loop_Unticked() { looping_ = false; }
  // Stops playing (the window closes).
  void Stop();
  // One notification: 1 playback passed byte 1 (refill the second half), 2 passed the middle.
  void DXCallback(int which);

  const std::string& caption() const { return caption_; }
  Long read_position() const { return read_pos_; }
  bool looping() const { return looping_; }

 private:
  void set_caption(const std::string& c);
  void start();
  // Looping needs a loop range inside the sample; anything else plays straight.
  bool loop_usable() const;

  std::unique_ptr<audio_out::LoopOutput> output_;
  std::string error_;
  const std::vector<std::uint8_t>* data_ = nullptr;
  Long length_ = 0;
  Long loop_start_ = 0;
  Long loop_end_ = 0;
  Long half_ = 0;
  std::vector<std::uint8_t> half_buffer_;
  std::string caption_ = "Play";
  Long read_pos_ = 0;
  bool looping_ = false;
  bool end_reached_ = false;
  bool stop_next_ = false;
  Integer last_half_ = 2;
};
