/*
 * Builds a new project sample from a WAV record. It supplies a fixed table of offered type codes,
 * the flags byte, the first unused sample number and the filling of the sample's fields.
 * Type_Index searches the table in order. First_Free_Number asks the project about each number in
 * turn, and Fill_Sample writes the record into the sample the caller took under that number.
 */
#include "cvdesk/sound/add_sample.h"

#include "common/project/Mod_Sound.h"
#include "common/project/cls_project.h"

namespace add_sample {

const std::array<Sample_Type, 27>& Sample_Types() {
  static const std::array<Sample_Type, 27> types = {{
      {73, 1},    {74, 2},    {75, 3},    {76, 4},    {77, 5},    {78, 6},    {79, 7},
      {80, 8},    {81, 9},    {82, 10},   {83, 11},   {84, 12},   {188, 13},  {85, 128},
      {23, 130},  {87, 133},  {112, 131}, {113, 134}, {114, 136}, {116, 137}, {189, 138},
      {190, 139}, {191, 140}, {117, 141}, {118, 142}, {88, 127},  {90, 255},
  }};
  return types;
}

int Type_Index(Integer code) {
  const auto& types = Sample_Types();
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i].code == code) return static_cast<int>(i);
  return -1;
}

// Example: 16-bit data at rate code 3 gives 128 | 32 = 160.
Byte Wav_Flags(const WavInfo& w) {
  Byte flags = 0;
  if (w.Is16Bit != 0) flags |= 128;
  if (w.RateCode == 2) flags |= 4;
  if (w.RateCode == 3) flags |= 32;
  return flags;
}

Integer First_Free_Number(cls_project& p) {
  for (Integer n = 1; n <= 256; ++n)
    if (p.Sample(n).Art <= 0) return n;
  return 0;
}

void Fill_Sample(cls_sample& s, const WavInfo& w, Integer type_code, const std::string& name) {
  s.Init = Wav_Flags(w);
  s.Sample_Len = w.SampleCount;
  s.Dateiname = w.WavName;
  s.Dateipfad = w.WavPath;
  Long loop_start = w.LoopStart, loop_end = w.LoopEnd;
  // The loop points are moved into the sample's length before either is stored.
  Keep_Loop_In_Sample(loop_start, loop_end, w.SampleCount);
  s.Set_Loop(0, loop_start);
  s.Set_Loop(1, loop_end);
  s.Res16Bit = w.Is16Bit != 0;
  s.set_Sampledat(w.WavData);
  s.Art = type_code;
  s.Name = name;
  // Both events start off and both IDs start at 0, so the new sample triggers nothing.
  s.Get_Event(0).ActiveFlag = 0;
  s.Get_Event(1).ActiveFlag = 0;
  s.Flashadr = 0;
  s.set_ID(0, 0);
  s.set_ID(1, 0);
  s.Usersample = true;
  s.UseSampledat = true;
}

}  // namespace add_sample
