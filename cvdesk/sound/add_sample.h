#pragma once
// The add-sample dialog's model: the sample types it offers, the texts it shows about a WAV
// record or a project sample, and the new sample it makes from a record under the first free
// number of the current project.

#include <array>
#include <string>

#include "common/platform/vb.h"
#include "common/project/sample_texts.h"

struct WavInfo;
class cls_project;
class cls_sample;

namespace add_sample {

// One entry of the type list: the text row naming the type and the type code stored in Art.
struct Sample_Type {
  int row;
  Integer code;
};
// The 27 entries in the list's order (the codes 129, 132 and 135 are not offered).
const std::array<Sample_Type, 27>& Sample_Types();
// The list entry of a type code, -1 when the list does not offer it.
int Type_Index(Integer code);

// The format and length lines the dialog shows.
using sample_texts::Format_Text;
using sample_texts::Length_Text;
using sample_texts::Rate_Text;
using sample_texts::Width_Text;

// The flags byte of a new sample from its record: 128 for 16-bit data, 4 for 22050 Hz, 32 for
// 44100 Hz.
Byte Wav_Flags(const WavInfo& w);

// The first number 1..256 whose sample has no type (Art 0 or less); asking the project for a
// missing number creates its empty sample. 0 when all are taken.
Integer First_Free_Number(cls_project& p);

// Makes sample n of the project from the record: data, length, loop (moved into the sample), width,
// rate, file name and folder, the type and the name; both events off, no image address, a user
// sample holding its own data.
void Fill_Sample(cls_sample& s, const WavInfo& w, Integer type_code, const std::string& name);

}  // namespace add_sample
