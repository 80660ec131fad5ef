#pragma once
// setdesk's decoder-type table: the type id a decoder reports gives its model name, its highest
// CV and the CV-set class that decides how a set is written into it (1: 256 CVs, 2: large-scale
// and HO decoders with 1024 CVs, 3: TR decoders). Every id 0..255 has a group; the models are
// named by their line and id ("TQ 185").

#include <string>

#include "common/platform/vb.h"

namespace setdesk {

struct Decodertyp_Info {
  std::string Name;
  Long Klasse = 0;  // 0: the class stays as it was
  Integer Max_CV = 1024;
};

Decodertyp_Info Decodertyp_Of(Byte id);
// Reads Dec_Startbyte and sets Dec_Name, CVSet_Klasse (unless the group leaves it) and Max_CV.
void Lookup_Decodertyp();

}  // namespace setdesk
