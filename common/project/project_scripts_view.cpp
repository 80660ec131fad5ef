#include "common/project/project_scripts_view.h"

// INTERIM until the script model is merged: no scripts.
std::vector<Script_Summary> Project_Script_Summary() { return {}; }
