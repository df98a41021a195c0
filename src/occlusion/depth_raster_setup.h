// The set-up's two SIMD steps, lanes of vertices and then lanes of
// triangles, and the constants they share with the scalar clipping that
// takes the rest. Only the rasteriser's own files include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/depth_raster.h"

// x and y are clipped to this many half-viewports either side of the view.
constexpr float GuardBand = 16.0f;
constexpr float SnapSteps = 256.0f;  // sub-pixel steps per pixel
constexpr float TestReach = 1.0f / 64.0f;

// A mesh's vertices under one transform, a field an array: where each lies
// in clip space, which of the clipping planes it lies outside (a bit each:
// near, then the guard band's left, right, bottom and top sides; and
// OutsideW where w is not positive), and where those outside none land on
// screen (snapped; the others hold nothing of use). Sized with room for a
// vector past the last.
struct ProjectedVertices {
  std::vector<float> clipX, clipY, clipZ, clipW;
  std::vector<int32_t> outside;
  std::vector<float> x, y, z;
};
constexpr int32_t OutsideW = 1 << 5;

// Fills out for count positions under the transform into a width by height
// viewport.
void ProjectVertices(const D3DXVECTOR3* positions, size_t count, const D3DXMATRIX& transform,
                     int width, int height, ProjectedVertices* out);
// Sets the first count vertices (their clip-space positions filled in, the
// rest sized to fit) outside no plane, and their places on screen, as
// ProjectVertices would.
void PlaceOnScreen(size_t count, int width, int height, ProjectedVertices* vertices);
// Appends the triangles indices[3k..3k+2] (k below count) whose three
// vertices lie outside no plane, set up as the device draws them
// (SetUpTriangles), and appends to clipped the k of those with a vertex
// outside, but not all three outside the same plane (those clip away
// whole). Every index is below the vertices' count.
void SetUpInsideTriangles(const ProjectedVertices& vertices, const uint32_t* indices, size_t count,
                          FaceCull cull, int width, int height, std::vector<RasterTriangle>* out,
                          std::vector<uint32_t>* clipped);
