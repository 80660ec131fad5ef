#pragma once
// Takes a classic sound image apart into a fresh project: the directory into FlashH, the CV
// values, the steam, diesel and switch-gear sets, the loco sets, the samples with their events,
// the scripts, the mfx and cab display blocks. Older images are repaired on the way: a loco-set
// address table shifted by a constant, and 9-step steam records that are two bytes short.
//
// The project must be the current one (common_ctx().AktProject) with fresh script and cab display
// collections in the context: the CV model and the script and cab display readers work on those.

#include <cstdint>
#include <string>
#include <vector>

class cls_project;
class cls_ksq_header;

// A message the reader has for the user; the caller shows it once the load is done.
struct Image_Warning {
  std::string Text;
  std::string Title;
  bool Critical = false;  // shown with the critical-error icon
};

// True when the image was taken apart without error. Every index comes from the image and is
// checked against it: one outside it ends the reading with false. The header's Decoderklasse
// picks the decoder line (2: TR, else TQ), and is set to 2 when the project does not fit the TQ
// line.
bool Load_Project_from_Flashdata(cls_project& p, cls_ksq_header& header, std::vector<std::uint8_t> data,
                                 std::vector<Image_Warning>& warnings);
