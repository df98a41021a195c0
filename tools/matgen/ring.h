#pragma once

#include "mesh.h"

#include <cstdint>

// Building blocks for solids of revolution around the y axis. Angles grow
// from +x towards +z; a ring holds segments + 1 vertices, the last repeating
// the first's position with u one tile further, so wrapped textures close
// the seam.

Vec3 RingPoint(double radius, double y, double angle);

// Angle of corner j of a ring; the seam copy (j = segments) gets exactly the
// first corner's angle, so the two share their position bit for bit.
double SegmentAngle(int j, int segments);

// Adds the quads between two rings (first indices `upper` and `lower`, the
// upper one higher on the solid), facing outwards.
void AddBand(Mesh& mesh, uint32_t upper, uint32_t lower, int segments, uint32_t material);

// Adds the triangles from the tip vertices `apex` (one per segment, all at
// the same point) down to a ring, facing outwards.
void AddPoint(Mesh& mesh, uint32_t apex, uint32_t lower, int segments, uint32_t material);

// Adds the triangle fan from `centre` to a ring, facing down (or up when
// `facingUp`).
void AddCap(Mesh& mesh, uint32_t centre, uint32_t ring, int segments, bool facingUp,
            uint32_t material);
