// The benchmark's modes are the program's visibility strategies.
#pragma once

#include "occlusion/visibility_strategy.h"

using Mode = const VisibilityStrategyRecord*;

inline const char* ModeName(Mode mode) { return mode->Name; }
