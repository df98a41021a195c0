#pragma once

#include <cstdint>

// Value noise in [0, 1] on an integer lattice, with smooth (quintic)
// interpolation. The 2D form repeats every `periodX` lattice cells in x and
// `periodY` in y, which keeps textures seamless under wrap addressing.
double PeriodicNoise(double x, double y, int periodX, int periodY, uint32_t seed);

// Sum of `octaves` periodic octaves, each of twice the frequency and `gain`
// times the weight of the previous one, normalised to [0, 1].
double PeriodicFbm(double x, double y, int periodX, int periodY, int octaves, double gain,
                   uint32_t seed);

// Non-repeating 3D value noise in [0, 1] and its octave sum, for functions of
// direction or world position.
double Noise3(double x, double y, double z, uint32_t seed);
double Fbm3(double x, double y, double z, int octaves, double gain, uint32_t seed);
