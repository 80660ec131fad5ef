#pragma once
// The simulation's mixer calls played through the PC sound mixer cls_WavPlayer on the current
// sound output (audio_out::audio_backend()). A program installs it as its context's
// Sim_Mixer_Factory: Make_WavPlayer_Sim_Mixer(card) with the sound card number of its settings.

#include <functional>
#include <memory>

#include "common/script/cls_WavPlayer.h"
#include "common/script/sim_mixer.h"

class WavPlayer_Sim_Mixer : public Sim_Mixer {
 public:
  // sound_card_number is asked when Init opens the output (counted from 1; 0 = system default).
  explicit WavPlayer_Sim_Mixer(std::function<long()> sound_card_number);

  void Init(std::function<void(Long event)> notify) override;
  void WPCallback(Long event) override { player_.WPCallback(static_cast<int>(event)); }
  void set_WP_Failed(bool failed) override { player_.set_WP_Failed(failed); }
  bool WP_Ok() override { return player_.WP_Ok(); }
  bool WPPlay() override { return player_.WPPlay(); }
  void StopPlaying() override { player_.StopPlaying(); }
  void Start_Stream(const Sim_Stream_Setup& setup) override;
  void End_Loops() override { player_.End_Loops(); }
  void Clear_All_Streams() override { player_.Clear_All_Streams(); }
  Long StreamCount() override { return player_.StreamCount(); }

  cls_WavPlayer& Player() { return player_; }

 private:
  std::function<long()> sound_card_number_;
  cls_WavPlayer player_;
};

// A factory for the context's Sim_Mixer_Factory.
std::function<std::shared_ptr<Sim_Mixer>()> Make_WavPlayer_Sim_Mixer(std::function<long()> sound_card_number);
