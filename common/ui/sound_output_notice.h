#pragma once
// A machine without any sound output plays every sound into silence. The log says so at once; the
// user hears nothing and learns why on screen at the first sound tried, once per program run.

namespace ui {

// Call where a sound is to start and the output found no device. Shows the message the first
// time of the run, in the user's language; later calls do nothing.
void Tell_No_Sound_Output();

}  // namespace ui
