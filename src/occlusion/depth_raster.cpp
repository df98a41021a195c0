#include "occlusion/depth_raster.h"

#include "occlusion/depth_raster_setup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ClipPlanes = 5;  // near, then the guard band's four sides
constexpr int MostClippedVertices = 3 + ClipPlanes;

struct ClipVertex {
  float x, y, z, w;
};

// Kept where positive: z >= 0 is Direct3D's near plane.
float PlaneDistance(const ClipVertex& v, int plane) {
  switch (plane) {
    case 0:
      return v.z;
    case 1:
      return GuardBand * v.w - v.x;
    case 2:
      return GuardBand * v.w + v.x;
    case 3:
      return GuardBand * v.w - v.y;
    default:
      return GuardBand * v.w + v.y;
  }
}

// Always from the kept vertex towards the dropped one, so that two triangles
// sharing the edge cut it at the same point.
ClipVertex Cut(const ClipVertex& in, const ClipVertex& out, float inside, float outside) {
  const float t = inside / (inside - outside);
  return {in.x + t * (out.x - in.x), in.y + t * (out.y - in.y), in.z + t * (out.z - in.z),
          in.w + t * (out.w - in.w)};
}

int ClipAgainst(const ClipVertex* polygon, int count, int plane, ClipVertex* out) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = polygon[i];
    const ClipVertex& b = polygon[(i + 1) % count];
    const float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
    if (da >= 0.0f) out[kept++] = a;
    if ((da >= 0.0f) != (db >= 0.0f))
      out[kept++] = da >= 0.0f ? Cut(a, b, da, db) : Cut(b, a, db, da);
  }
  return kept;
}

ClipVertex ClipVertexAt(const ProjectedVertices& v, uint32_t i) {
  return {v.clipX[i], v.clipY[i], v.clipZ[i], v.clipW[i]};
}

// Clips the triangle of the three vertices corners names and appends what is
// left as a fan: its vertices to fan, the fan's triangles to indices.
void ClipTriangle(const ProjectedVertices& vertices, const uint32_t* corners,
                  ProjectedVertices* fan, std::vector<uint32_t>* indices) {
  ClipVertex polygon[MostClippedVertices] = {ClipVertexAt(vertices, corners[0]),
                                             ClipVertexAt(vertices, corners[1]),
                                             ClipVertexAt(vertices, corners[2])};
  ClipVertex cut[MostClippedVertices];
  int count = 3;
  for (int plane = 0; plane < ClipPlanes && count >= 3; ++plane) {
    count = ClipAgainst(polygon, count, plane, cut);
    std::copy(cut, cut + count, polygon);
  }
  // A projection whose near plane does not keep w positive clips nothing
  // that could be divided safely.
  if (count < 3 ||
      !std::all_of(polygon, polygon + count, [](const ClipVertex& v) { return v.w > 0.0f; }))
    return;
  const uint32_t first = uint32_t(fan->clipX.size());
  for (int i = 0; i < count; ++i) {
    fan->clipX.push_back(polygon[i].x);
    fan->clipY.push_back(polygon[i].y);
    fan->clipZ.push_back(polygon[i].z);
    fan->clipW.push_back(polygon[i].w);
  }
  for (int i = 1; i + 1 < count; ++i)
    indices->insert(indices->end(), {first, first + uint32_t(i), first + uint32_t(i) + 1});
}

}  // namespace

// The triangles whose vertices all lie inside go through the SIMD set-up
// straight away; the others are clipped here, and the fans left of them go
// through it after.
void SetUpTriangles(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& indices,
                    const D3DXMATRIX& transform, FaceCull cull, int width, int height,
                    std::vector<RasterTriangle>* out) {
  // Kept from call to call, so that once grown a call allocates nothing.
  thread_local ProjectedVertices vertices, fan;
  thread_local std::vector<uint32_t> clipped, fanIndices;
  clipped.clear();
  ProjectVertices(positions.data(), positions.size(), transform, width, height, &vertices);
  SetUpInsideTriangles(vertices, indices.data(), indices.size() / 3, cull, width, height, out,
                       &clipped);
  if (clipped.empty()) return;
  for (std::vector<float>* field : {&fan.clipX, &fan.clipY, &fan.clipZ, &fan.clipW}) field->clear();
  fanIndices.clear();
  for (uint32_t k : clipped) ClipTriangle(vertices, &indices[3 * size_t(k)], &fan, &fanIndices);
  PlaceOnScreen(fan.clipX.size(), width, height, &fan);
  // The fans' vertices lie outside no plane, so none is clipped again.
  SetUpInsideTriangles(fan, fanIndices.data(), fanIndices.size() / 3, cull, width, height, out,
                       &clipped);
}

float CoarseFarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom,
                            float enough) {
  float farthest = 0.0f;
  for (int blockRow = top / BlockHeight; blockRow <= bottom / BlockHeight; ++blockRow) {
    const float* row = &buffer.BlockFarthest[size_t(blockRow) * buffer.BlocksAcross];
    for (int column = left / BlockWidth; column <= right / BlockWidth; ++column) {
      farthest = std::max(farthest, row[column]);
      if (farthest >= enough) return farthest;
    }
  }
  return farthest;
}

// Snapping moves a vertex by half a 1/256 step, the set-up's box reaches
// TestReach further, and the float rounding of a vertex inside the box
// lies far below either: a sixteenth of a pixel covers them all.
bool BoxHoldsPixelCentres(float lowX, float highX, float lowY, float highY, int width, int height) {
  constexpr float Margin = 1.0f / 16.0f;
  static_assert(Margin > TestReach + 0.5f / SnapSteps, "the margin holds the reach and the snap");
  return std::max(0.0f, std::ceil(lowX - Margin)) <=
             std::min(float(width - 1), std::floor(highX + Margin)) &&
         std::max(0.0f, std::ceil(lowY - Margin)) <=
             std::min(float(height - 1), std::floor(highY + Margin));
}
