#pragma once
// The KSJ export of the current project: the KSJ text (the project source format, read back by
// sounddesk and by cvdesk's CV import) and one WAV file per used sample beside it. The text is made
// complete in memory and then replaces the old file, so a failure leaves the old file as it was.
//
// A sample gets a file and a record when its kind is 1 to 253 or 255 (the drive sound) and its
// number is 1 to 256; a sample of such a kind numbered above 256 is left out (Skipped_Samples).
// WAV names come from the sample's name: characters a file name cannot hold and leading dots
// become "_", so the file stays inside the export folder.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/project/ksj_text.h"

class cls_sample;

namespace ksjexport {

// A project the format cannot describe (a steam set of 10 or more steps, a diesel set of more than
// 20); what() names it.
class export_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the sample is exported (kind and number as above).
bool Exported_Kind(Integer art);
bool Exported(const cls_sample& s);
// The file name of an exported sample: "Drive_sound(n).wav" for kind 255, else Name + "(n).wav",
// with / \ : * ? " < > | and control characters and leading dots made "_".
std::string Wav_Name(const cls_sample& s);
// The 44-byte PCM mono header and the data.
std::vector<std::uint8_t> Wav_File(const std::vector<std::uint8_t>& data, bool bits16, Long rate);
// The KSJ file name of a project file: less its last four characters, + "_Export.ksj"; a name
// under four characters loses its extension only. "" for an empty name.
std::string Ksj_Name(const std::string& projektdatei);

struct Inputs {
  std::string version;  // the program's version text
  Long lok_adresse = 0;
};

// The KSJ text of the current project. AktLokset and the function-key sound table are as before
// afterwards, also after an export_error.
ksj::Writer Write_Ksj(const Inputs& in);
// The numbers of samples of an exported kind that the format cannot carry (above 256).
std::vector<Long> Skipped_Samples();

}  // namespace ksjexport
