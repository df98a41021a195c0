#pragma once

#include "mesh.h"

// The inward-facing cube around the origin, one material and texture per
// face. Half its size keeps the corners inside the far plane (1250) seen from
// the centre.
constexpr double SkyboxHalfSize = 500.0;

Model BuildSkybox();
