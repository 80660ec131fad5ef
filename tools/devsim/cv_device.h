#pragma once
// The device of the CV read and write window is the loading device: the rail CV writes and the
// SUSI read, write and close frames with their faults live there once.

#include "tools/devsim/loading_device.h"

namespace devsim {

using CvDevice = LoadingDevice;

}  // namespace devsim
