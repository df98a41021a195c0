// A PNG picture of the frame time along the path, one line per mode.
#pragma once

#include <string>
#include <vector>

#include "bench_run.h"

// False when the file cannot be written.
bool WritePlot(const std::string& path, const std::vector<Mode>& modes,
               const std::vector<FrameRecord>& records, const std::string& caption);
