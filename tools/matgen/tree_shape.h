#pragma once

#include <array>

// The conifer's solids in the tree's local frame (trunk base at y = -12, so a
// tree placed at y = 12 stands on the ground). The tree and its bounding mesh
// are both built from this table: the bounding mesh's pieces sit inside the
// matching solids here.
struct Cone {
  double bottom;  // y of the flat underside
  double apex;    // y of the tip
  double radius;  // at the underside
};

struct Frustum {
  double bottom, top;
  double bottomRadius, topRadius;
};

constexpr std::array<Cone, 5> FoliageLayers{{
    {-7.0, 5.0, 8.0},
    {-2.5, 8.5, 6.8},
    {2.0, 12.0, 5.5},
    {6.5, 15.5, 4.2},
    {10.5, 18.0, 2.8},
}};

constexpr Frustum Trunk{-12.0, 10.0, 1.0, 0.35};

// Sides of the tree's polygonal solids.
constexpr int FoliageSegments = 40;
constexpr int TrunkSegments = 12;

// Radius of the solid at height y (between its ends), before it is cut into
// a polygon.
inline double ConeRadius(const Cone& cone, double y) {
  return cone.radius * (cone.apex - y) / (cone.apex - cone.bottom);
}

inline double FrustumRadius(const Frustum& frustum, double y) {
  double t = (y - frustum.bottom) / (frustum.top - frustum.bottom);
  return frustum.bottomRadius + (frustum.topRadius - frustum.bottomRadius) * t;
}
