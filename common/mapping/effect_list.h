#pragma once
// The effects a function output can take (its effect CV's code), as the effect lists show them.

#include <array>
#include <string>

// The 29 lines of an effect list in the current language; the line index is the effect code.
std::array<std::string, 29> Effect_List_Lines();
