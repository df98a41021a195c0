#pragma once

#include "vec.h"

// The sky's colour seen in a direction (need not be unit length): a gradient
// from a pale horizon to a deep zenith, the sun with its glow, soft clouds,
// and a hazy dark band below the horizon. Continuous in the direction, so
// faces sampled from it meet without seams.
Vec3 SkyColour(Vec3 direction);
