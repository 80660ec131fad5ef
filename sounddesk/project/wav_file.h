#pragma once
// The WAV check of a sample file: the chunk walk of the common sample reader, with the result codes
// (0 accepted, 1-3 and 8 header, 4 compression, 5 stereo, 6 rate, 7 resolution, 9 size, 10 not
// readable), the rate code, the resolution, SIZE, DATAPOS and the loop points it reports.

#include <string>

#include "common/project/Mod_Sound.h"
#include "sounddesk/project/records.h"

namespace sounddesk {

using Wav_Info = WavInfo;

// The check reads no sample data (WavData stays empty), so a long file costs no more than a short
// one; sounddesk names both widths it takes when it refuses another.
inline Wav_Info Read_Wav_File(const std::string& path) {
  Wav_Info w = ReadWavFileInfo(path);
  if (w.ErrNum == 7) w.ErrText = "Nur 8Bit und 16Bit Auflösung erlaubt";
  return w;
}

// A fresh sample record of a checked file: its name, folder and type, the reader's size, data
// position, loop (kept inside the sample as a project load keeps it), rate and resolution, and its
// events on the first and the last point.
inline Sample_Rec Sample_From_Wav(const Wav_Info& w, const std::string& name, const std::string& folder, Integer art) {
  Sample_Rec r;
  r.ART = art;
  r.NAME = name;
  r.PFAD = folder;
  r.SIZE = w.SampleCount;
  r.DATAPOS = w.DataStart;
  r.L1 = w.LoopStart;
  r.L2 = w.LoopEnd;
  Keep_Loop_Inside(r.L1, r.L2, r.SIZE);
  r.SR = w.RateCode;
  r.RES = w.Bits;
  r.Event1Pos = 0;
  r.Event2Pos = w.SampleCount - 1;
  return r;
}

}  // namespace sounddesk
