/*
 * Makes repeatable value noise: a hash gives each lattice point a fixed value from 0 to 1, and the
 * noise functions blend the values around a position. The Fbm functions add up octaves of it, each
 * at twice the frequency and with its own seed, and divide by the total weight to stay in 0 to 1.
 * The periodic pair wraps its lattice so that textures tile; the 3D pair does not repeat that way.
 */
#include "noise.h"

#include <cmath>

namespace {

uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= uint32_t(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= uint32_t(y) * 0xC2B2AE3Du;
  h = (h << 13) | (h >> 19);
  h ^= uint32_t(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the low 24 bits; both 0 and 1 can occur.
double Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  return double(Hash(x, y, z, seed) & 0xFFFFFFu) / double(0xFFFFFF);
}

// Goes from 0 to 1 with no slope at either end, so neighbouring cells join without a crease.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

int32_t Wrap(int32_t v, int period) { return ((v % period) + period) % period; }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

double PeriodicNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int32_t ix = int32_t(fx), iy = int32_t(fy);
  double tx = Fade(x - fx), ty = Fade(y - fy);
  // The last cell blends back into the first: with period 12, x = 11.5 lies between points 11 and
  // 0.
  int32_t x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
  int32_t y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
  double top = Mix(Lattice(x0, y0, 0, seed), Lattice(x1, y0, 0, seed), tx);
  double bottom = Mix(Lattice(x0, y1, 0, seed), Lattice(x1, y1, 0, seed), tx);
  return Mix(top, bottom, ty);
}

// Needs at least one octave, or the division is 0 by 0.
double PeriodicFbm(double x, double y, int periodX, int periodY, int octaves, double gain,
                   uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += weight * PeriodicNoise(x, y, periodX, periodY, seed + uint32_t(octave));
    total += weight;
    weight *= gain;
    x *= 2;
    y *= 2;
    // The periods double along with the coordinates, so every octave still repeats over the same
    // stretch.
    periodX *= 2;
    periodY *= 2;
  }
  return sum / total;
}

double Noise3(double x, double y, double z, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
  double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
  double layer[2];
  for (int dz = 0; dz < 2; ++dz) {
    double top = Mix(Lattice(ix, iy, iz + dz, seed), Lattice(ix + 1, iy, iz + dz, seed), tx);
    double bottom =
        Mix(Lattice(ix, iy + 1, iz + dz, seed), Lattice(ix + 1, iy + 1, iz + dz, seed), tx);
    layer[dz] = Mix(top, bottom, ty);
  }
  return Mix(layer[0], layer[1], tz);
}

double Fbm3(double x, double y, double z, int octaves, double gain, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += weight * Noise3(x, y, z, seed + uint32_t(octave));
    total += weight;
    weight *= gain;
    x *= 2;
    y *= 2;
    z *= 2;
  }
  return sum / total;
}
