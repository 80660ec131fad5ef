#pragma once
// Decoder slots for the project's samples. A decoder finds its samples by slot, so every sample
// that a package carries gets one: steam chuff runs first (consecutive slots per step and level,
// an identical run shared), then the slots samples already had while still free, then the lowest
// free ones. Slots 1..256 are handed out; 257..259 are the system sounds' own.

#include <string>

#include "common/project/project_cvs.h"
#include "common/platform/vb.h"

namespace sounddesk {

// Why an assignment stopped: the key of our text that names the cause, and the record at fault
// with its value ("" where no one record is).
struct Slot_Failure {
  const char* cause = "";
  std::string record;
};

// Rewrites Slot_Tab, the FNR of the samples concerned and the run starts of the used steam sets;
// an empty level L or H entry of a steam set takes the level M sample; a slot outside 1..256 is
// none. True when there is no room or a set lies outside its bounds (what was assigned until then
// stays; `why`, when given, gets the cause); false when every sample got its slot.
bool Assign_Sample_Slots(Slot_Failure* why = nullptr);

// The script editor's sample list: samples 1..Max_Sample_Nr of types 1..127, then 128..253, then
// 255, each group in ascending number; Text the file name, ID the number, Nr the type.
void Build_Sample_List(SampleList& list);

}  // namespace sounddesk
