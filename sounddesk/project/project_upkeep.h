#pragma once
// Upkeep of sounddesk's project: entering one CV value with its effects on the sound elements,
// whether a sample is used, freeing the sample records nothing uses, clearing and removing sets.
// CV values are read with the common Get_CV_Wert (common/project/project_cvs.h); the change flag is
// the common Set_Modified, whose caption hook the main window sets.

#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

// Sets CV cv (std::out_of_range when the table lacks it); CV 8 is never set this way. Then the
// elements, the CV page's subscribers, Update_Func and the change flag follow.
void Set_CV_Value(Long cv, Long value);
// Copies CVs that the current loco set's elements keep as numbers into them (random-generator
// times 315..338, switch-input durations 341..343 and 392, function outputs of the odd CVs
// 727..737) and recomputes the address for CVs 1, 17, 18 and 29. Without a current loco set only
// the address is recomputed.
void Update_Elements_From_CV(Long cv, Long value);
// The sequence sound of CV pair p (0..15) of CVs 573..604.
Integer Abl_CV_Pair_To_Index(Integer p);

bool Is_Sample_Used(Integer s);
// The number a new sample gets: Max_Sample_Nr + 1 below 256, else the lowest free number 1..256;
// 0 when every number is taken.
Integer Next_Sample_Number();
// The highest project sample (1..256) in use that was taken from file name in folder subdir; 0
// when none was.
Integer Find_Project_Sample(const std::string& subdir, const std::string& name);
// Frees (ART 0) every sample 1..256 that neither List3, a used steam or diesel set, a switch-gear
// set nor sequence sound 7 of the current loco set (its sample and the three after it) holds;
// switch-gear samples become type 136.
void Purge_Unused_Samples();
void Clear_Steam_Set(Integer n);
void Clear_Diesel_Set(Integer n);
// Takes steam set n out: the sets after it move down one place, set 31 ends empty. Loco sets keep
// the index they named.
void Remove_Steam_Set(Integer n);

}  // namespace sounddesk
