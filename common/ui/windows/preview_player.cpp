/*
 * Plays a sample by refilling a two-half looping output buffer. Init_DirectSound opens the output
 * and routes its notifications to DXCallback. cmd_play_Click steps the play button's caption and
 * calls start, which rewinds and fills the first half itself. Each later notification refills the
 * half that playback just left, copying from data_ at read_pos_. The copy jumps back to
 * loop_start_ at the loop end, pads with silence after the sample's end, and stops one half later.
 * read_pos_, looping_, end_reached_, stop_next_ and last_half_ carry this state between calls.
 */
#include "common/ui/windows/preview_player.h"

#include <algorithm>
#include <cstring>

#include "common/ui/sound_output_notice.h"

Preview_Player::Preview_Player(QObject* parent) : QObject(parent) {}

Preview_Player::~Preview_Player() { Stop(); }

// Rate code 1 gives 551 bytes, 2 gives 1102, and any other code gives 2205. At one byte per frame
// that is 2205 / 44100 = 0.05 s.
Long Preview_Player::Half_Size(Long rate_code) {
  if (rate_code == 1) return 551;
  if (rate_code == 2) return 1102;
  return 2205;
}

bool Preview_Player::Init_DirectSound(long sound_card_number, Long rate_code, audio_out::Backend& backend,
                                      Long half_bytes) {
  // The old output is stopped and destroyed before a new one opens, so its notifications no longer
  // reach DXCallback.
  Stop();
  output_.reset();
  error_.clear();
  caption_ = "Play";
  half_ = half_bytes > 0 ? half_bytes : Half_Size(rate_code);
  // 128 is silence for unsigned 8-bit sound, so an unfilled half plays quietly.
  half_buffer_.assign(static_cast<std::size_t>(half_), 128);
  const int rate = rate_code == 1 ? 11025 : rate_code == 2 ? 22050 : 44100;
  const int position = audio_out::sound_card_position(sound_card_number, backend.devices().size());
  output_ = audio_out::LoopOutput::open(position, audio_out::Format{rate, 8, 1}, static_cast<std::size_t>(half_),
                                        backend, &error_);
  if (!output_) return false;
  connect(output_.get(), &audio_out::LoopOutput::notified, this, [this](int which) { DXCallback(which); });
  return true;
}

void Preview_Player::Set_Sample(const std::vector<std::uint8_t>* display, Long length) {
  data_ = display;
  // The length is capped at the vector's size so copies never read past the data; a null sample
  // gives length 0, and Play then does nothing.
  length_ = display ? std::min<Long>(length, static_cast<Long>(display->size())) : 0;
}

void Preview_Player::Set_Loop(Long loop_start, Long loop_end) {
  loop_start_ = loop_start;
  loop_end_ = loop_end;
}

// The end frame must lie inside the sample. With length 1000, a loop of 100..999 is usable and a
// loop of 100..1000 is not.
bool Preview_Player::loop_usable() const { return 0 <= loop_start_ && loop_start_ <= loop_end_ && loop_end_ < length_; }

void Preview_Player::set_caption(const std::string& c) {
  caption_ = c;
  if (Caption_Changed) Caption_Changed(c);
}

void Preview_Player::cmd_play_Click() {
  if (caption_ == "Play") {
    if (!output_ || length_ <= 0) return;
    if (output_->is_null()) ui::Tell_No_Sound_Output();
    const bool loop = Loop_Ticked && Loop_Ticked();
    looping_ = loop;
    std::string c = loop ? "End Loop" : "End Sound";
    // Short wins over both other captions, while looping_ still follows the loop box.
    if (Short_Ticked && Short_Ticked()) c = "Short";
    start();
    set_caption(c);
  } else if (caption_ == "End Loop") {
    looping_ = false;
    set_caption("End Sound");
  } else if (caption_ == "Short") {
    looping_ = false;
    // Playback skips forward to the loop end, capped at the length, so that the part after the
    // loop plays next; a position already past it stays where it is.
    if (read_pos_ < loop_end_) read_pos_ = std::min(loop_end_, length_);
    set_caption("End Sound");
  } else {
    Stop();
    set_caption("Play");
  }
}

void Preview_Player::start() {
  read_pos_ = 0;
  end_reached_ = false;
  stop_next_ = false;
  output_->stop();
  output_->set_position(0);
  // last_half_ is set to 2 so that the call below is not dropped as a repeat. That call fills half
  // 0 and leaves last_half_ at 1, so notification 1 comes next.
  last_half_ = 2;
  DXCallback(2);
  if (!output_->play()) {
    error_ = output_->error();
    output_->stop();
  }
}

void Preview_Player::Stop() {
  if (output_) output_->stop();
}

void Preview_Player::DXCallback(int which) {
  if (!output_ || !data_) return;
  Long count = half_;
  std::size_t offset = 0;
  // A notification for the half that was just filled is ignored, so each half is refilled at most
  // once per pass.
  if (which == 1) {
    if (last_half_ == 2) return;
    offset = static_cast<std::size_t>(half_);
    last_half_ = 2;
  } else if (which == 2) {
    if (last_half_ == 1) return;
    offset = 0;
    last_half_ = 1;
  } else {
    return;
  }
  if (stop_next_) {
    Stop();
    set_caption("Play");
    return;
  }
  // The half after the one holding the end goes out as silence (count is still half_). The next
  // notification then stops playback through stop_next_.
  if (end_reached_) {
    stop_next_ = true;
  } else {
    const bool loop_ok = loop_usable();
    do {
      bool wrap = false;
      Long n = 0;
      const bool loop_box = Loop_Ticked && Loop_Ticked();
      if (loop_box && looping_ && loop_ok && loop_end_ + 2 > read_pos_) {
        if (read_pos_ + count > loop_end_) {
          // The end frame is included. With read_pos_ 990, loop_end_ 999 and count 551, n = 10
          // copies frames 990..999 and then wraps.
          n = loop_end_ - read_pos_ + 1;
          wrap = true;
        } else {
          n = count;
        }
      } else {
        if (read_pos_ + count > length_) {
          n = length_ - read_pos_;
          wrap = true;
          if (!looping_) end_reached_ = true;
        } else {
          n = count;
        }
        // Reaching the last frame on this path ends the sound, whether looping is on or not.
        if (read_pos_ + n == length_) end_reached_ = true;
      }
      n = std::max<Long>(n, 0);
      // half_ - count bytes are already filled, so each pass appends after them. A short loop can
      // be copied several times into one half.
      std::memcpy(half_buffer_.data() + (half_ - count), data_->data() + read_pos_, static_cast<std::size_t>(n));
      read_pos_ = wrap ? loop_start_ : read_pos_ + n;
      count -= n;
    } while (count != 0 && !end_reached_);
  }
  // The rest of the half after the sample's end becomes silence.
  if (end_reached_ && count > 0)
    std::fill(half_buffer_.begin() + (half_ - count), half_buffer_.end(), std::uint8_t{128});
  output_->write(offset, half_buffer_.data(), half_buffer_.size());
  if (Position_Changed) Position_Changed(read_pos_);
}
