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

// A sample record of a file the reader accepted: its name and folder, SIZE, DATAPOS, the loop
// points, rate and width, and its events at the first and the last value. Type, loop flag, info
// and ID are the caller's.
inline Sample_Rec Sample_Rec_Of_Wav(const Wav_Info& w, const std::string& name, const std::string& folder) {
  Sample_Rec rec;
  rec.NAME = name;
  rec.PFAD = folder;
  rec.SIZE = w.SampleCount;
  rec.DATAPOS = w.DataStart;
  rec.L1 = w.LoopStart;
  rec.L2 = w.LoopEnd;
  rec.SR = w.RateCode;
  rec.RES = w.Bits;
  rec.Event1Pos = 0;
  rec.Event2Pos = w.SampleCount - 1;
  return rec;
}

}  // namespace sounddesk
