#pragma once
// The small project of the transfer tests: CVs in a chosen order with plain values.

#include "common/link/cv_project.h"

using MapProject = devlink::Memory_CV_Table;
