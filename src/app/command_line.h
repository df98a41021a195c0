// The program's options. With none given it starts as it always has: trees
// placed from the clock, TreeCount of them, the blocking occlusion pass, the
// camera at (0, 10, 0), a 1024 by 768 window, presentation without waiting.
#pragma once

#include <cstdio>
#include <optional>

// Reads the options (argv[1] on) into ForestSettings, the frame's visibility
// step, CameraStart, WindowSettings, DisplaySettings and OcclusionSize. Empty when the
// program is to start; otherwise the exit status: 0 after --help (the usage,
// every option with its default, and every key) or --version, written to
// out; 2 after an unknown option, a missing or bad value, or an argument
// that is no option, with one line on err. A later option overrides an
// earlier one; "--name=value" is "--name value".
std::optional<int> ReadCommandLine(int argc, const char* const* argv, FILE* out, FILE* err);
