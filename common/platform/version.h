#pragma once
// The program's version as the window caption shows it.

#include <string>

// Major number without leading zeros, then minor number and revision with at least two digits
// each, joined by points: 1, 24, 7 gives "1.24.07".
std::string Version_String(int major, int minor, int revision);
// The version of this build (from the project's version numbers).
std::string Program_Version_String();
