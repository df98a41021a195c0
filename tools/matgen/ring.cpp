/*
 * Works out ring corners and joins finished rings into faces. Callers push the vertices first and
 * pass their first indices; the joining functions append only faces, each with one material index,
 * so the two lists stay equal in length.
 */
#include "ring.h"

#include <cmath>
#include <numbers>

Vec3 RingPoint(double radius, double y, double angle) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

double SegmentAngle(int j, int segments) {
  // The modulo comes before the division: 8 of 8 segments gives 0, not a rounded 2 pi.
  return 2 * std::numbers::pi * (j % segments) / segments;
}

void AddBand(Mesh& mesh, uint32_t upper, uint32_t lower, int segments, uint32_t material) {
  for (uint32_t j = 0; j < uint32_t(segments); ++j) {
    // The last quad's j + 1 is the seam copy, so no index wraps.
    mesh.faces.push_back({upper + j, upper + j + 1, lower + j + 1, lower + j});
    mesh.faceMaterials.push_back(material);
  }
}

void AddPoint(Mesh& mesh, uint32_t apex, uint32_t lower, int segments, uint32_t material) {
  for (uint32_t j = 0; j < uint32_t(segments); ++j) {
    mesh.faces.push_back({apex + j, lower + j + 1, lower + j});
    mesh.faceMaterials.push_back(material);
  }
}

void AddCap(Mesh& mesh, uint32_t centre, uint32_t ring, int segments, bool facingUp,
            uint32_t material) {
  for (uint32_t j = 0; j < uint32_t(segments); ++j) {
    if (facingUp)
      mesh.faces.push_back({centre, ring + j + 1, ring + j});
    else
      mesh.faces.push_back({centre, ring + j, ring + j + 1});
    mesh.faceMaterials.push_back(material);
  }
}
