#pragma once
// Errors of the script model. A value that does not fit a byte (or a 16-bit position) is a
// vb::OverflowError; an index outside its range, a 17th script or an insert into a full script is a
// ScriptIndexError; using the script block before one was built is a ScriptBlockMissing.

#include <stdexcept>
#include <string>

#include "common/platform/vb.h"

class ScriptIndexError : public std::out_of_range {
 public:
  explicit ScriptIndexError(const std::string& what) : std::out_of_range(what) {}
};

class ScriptBlockMissing : public std::logic_error {
 public:
  ScriptBlockMissing() : std::logic_error("no script block built (Write_Scripts failed or was not called)") {}
};
