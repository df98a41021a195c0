#pragma once

#include "mesh.h"

// Ground height at (x, z): within about half a unit of 0 where the trees
// stand (|x|, |z| < 160), rising into hills towards the edges of the field.
double TerrainHeight(double x, double z);

// The 1000 by 1000 height field with the tiled grass texture and the sun's
// lighting baked into its vertex colours. Written in the binary encoding.
Model BuildTerrain();

Image BuildGrassTexture();
