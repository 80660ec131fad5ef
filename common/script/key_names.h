#pragma once
// Names of the function keys and function outputs as every list and summary shows them.

#include <string>

#include "common/platform/vb.h"

// Key index 0..28 gives "F0".."F28", 29 gives "MAN"; any other index an empty text.
std::string Get_Tasten_Name(Long n);
// Output index 0 gives "FA0v", 1 "FA0r", 2..22 "FA1".."FA21"; any other index an empty text.
std::string Get_FA_Name(Long n);
