#pragma once
// The one refusal of a WAV file offered as a sample, shared by the import roads of cvdesk and
// sounddesk that answer with a message: a file the reader refuses shows the reader's text, a file
// it accepts without a single sample point names the file and says that it holds no sample data.

#include <string>

#include "common/project/Mod_Sound.h"

namespace ui {

// Shows the box "Fehler" (in the user's language) and returns true when w, read from path, cannot
// become a sample; returns false, showing nothing, for a file that can.
bool Refuse_Sample_File(const WavInfo& w, const std::string& path);

}  // namespace ui
