/*
 * Defines the shared drawing counters, which all start at zero.
 */
#include "render/frame_stats.h"

FrameStatsRecord FrameStats{};
