#pragma once
// What the project model reads of the project's scripts (common_ctx().Project_Scripts): for
// each script in collection order its number of states and, per state, the command code with
// its parameter 0 (the parameter that names a sample for the play commands).

#include <utility>
#include <vector>

#include "common/platform/vb.h"

struct Script_Summary {
  Long states = 0;
  std::vector<std::pair<Long, Long>> command_param0;
};

// Empty when the project has no script collection yet.
std::vector<Script_Summary> Project_Script_Summary();
