#pragma once
// What a script simulation asks of the PC sound mixer: start a project sample as one stream with
// its loop and volume settings, end every loop, clear the mix, count the streams, start playback
// and tell whether it still runs. The mixer is the program's own (the context's
// Sim_Mixer_Factory makes it); the simulated cab owns it and passes it every buffer notification.

#include <functional>
#include <string>

#include "common/platform/vb.h"

class cls_sample;

// One sound as "Sound starten" sets it up. Loop positions count frames of the project sample;
// the volume byte is the decoder's (0 = full volume, else the mixing factor in 256ths).
struct Sim_Stream_Setup {
  const cls_sample* KSQSample = nullptr;  // read while Start_Stream runs, not kept
  bool LoopActive = false;
  bool LoopCntLimit = false;
  Integer LoopCount = 0;
  bool ShortActive = false;
  Long Loop_Start_Pos = 0;
  Long Loop_End_Pos = 0;
  Integer Volume_255 = 0;
  // A WAV file to play in place of KSQSample, and its volume as a 3 dB step (Volume_db) when
  // Volume_Step is not negative (otherwise Volume_255 holds).
  std::string File_Path;
  Integer Volume_Step = -1;
};

class Sim_Mixer {
 public:
  virtual ~Sim_Mixer() = default;

  // Opens the sound output. notify receives the output's buffer notifications (event 1 or 2);
  // the owner hands each to WPCallback.
  virtual void Init(std::function<void(Long event)> notify) = 0;
  virtual void WPCallback(Long event) = 0;
  // Marks the mixer failed (an error while a notification was handled).
  virtual void set_WP_Failed(bool failed) = 0;
  // True while no error is recorded and playback runs.
  virtual bool WP_Ok() = 0;
  // Starts playback unless it runs; false when starting failed.
  virtual bool WPPlay() = 0;
  virtual void StopPlaying() = 0;
  // Makes a stream of the setup and adds it to the mix (a sample that cannot play is dropped).
  virtual void Start_Stream(const Sim_Stream_Setup& setup) = 0;
  virtual void End_Loops() = 0;
  virtual void Clear_All_Streams() = 0;
  virtual Long StreamCount() = 0;

  // Raised once when a refill finds no stream left.
  std::function<void()> StreamEnded;
};
