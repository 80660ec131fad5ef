/*
 * Adapts cls_WavPlayer to the Sim_Mixer interface. Most calls forward straight to the player.
 * Start_Stream copies a Sim_Stream_Setup into a new cls_Stream, and the player's StreamEnded is
 * relayed to this mixer's own handler. The factory captures the card-number callback, so each
 * mixer it makes asks for the card only when Init runs.
 */
#include "common/script/wav_player_sim_mixer.h"

#include <utility>

WavPlayer_Sim_Mixer::WavPlayer_Sim_Mixer(std::function<long()> sound_card_number)
    : sound_card_number_(std::move(sound_card_number)) {
  // Read when raised: the owner may take its handler away before the player goes.
  player_.StreamEnded = [this] {
    if (StreamEnded) StreamEnded();
  };
}

void WavPlayer_Sim_Mixer::Init(std::function<void(Long event)> notify) {
  // An empty notify is tolerated. Without a card-number callback, card 0 is used.
  player_.Init([notify = std::move(notify)](int event) { if (notify) notify(event); },
               sound_card_number_ ? sound_card_number_() : 0);
}

void WavPlayer_Sim_Mixer::Start_Stream(const Sim_Stream_Setup& setup) {
  auto stream = std::make_shared<cls_Stream>();
  stream->KSQSample = setup.KSQSample;
  stream->LoopActive = setup.LoopActive;
  stream->LoopCntLimit = setup.LoopCntLimit;
  stream->LoopCount = setup.LoopCount;
  stream->ShortActive = setup.ShortActive;
  stream->Loop_Start_Pos = setup.Loop_Start_Pos;
  stream->Loop_End_Pos = setup.Loop_End_Pos;
  stream->FileName = setup.File_Path;
  // A non-negative Volume_Step selects the dB scale, and Volume_255 is then ignored.
  if (setup.Volume_Step >= 0) stream->Volume_db(setup.Volume_Step);
  else stream->Volume_255(setup.Volume_255);
  player_.AddStream(stream);
  // The stream holds its data now; the sample belongs to the project.
  stream->KSQSample = nullptr;
}

std::function<std::shared_ptr<Sim_Mixer>()> Make_WavPlayer_Sim_Mixer(std::function<long()> sound_card_number) {
  return [sound_card_number = std::move(sound_card_number)] {
    return std::make_shared<WavPlayer_Sim_Mixer>(sound_card_number);
  };
}
