// A depth-only rasteriser on the CPU for the software visibility strategy:
// triangles set up as the device would draw them (clipped against the near
// plane in homogeneous space, Direct3D's viewport and pixel centres, vertices
// snapped to 1/256 of a pixel, the cull mode's back faces dropped), then
// drawn into a float depth buffer or tested against it. Pure functions of
// their inputs; no device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"

// Depth in [0, 1] per pixel, rows top first, Width floats apart. The storage
// runs on past the last pixel so that vector loads at any pixel stay inside.
// Over it, a coarse level: per block of BlockWidth by BlockHeight pixels
// (rows of blocks top first, BlocksAcross apart; the blocks at the right and
// bottom edges hold only the pixels there are), the farthest depth of the
// block's pixels. DrawTriangles keeps it so; the tests read it to pass over
// whole blocks.
struct DepthBuffer {
  int Width = 0, Height = 0;
  std::vector<float> Depth;
  int BlocksAcross = 0, BlocksDown = 0;
  std::vector<float> BlockFarthest;
};
constexpr int BlockWidth = 8, BlockHeight = 4;
// Sizes the buffer and fills it with the far depth, 1.
void ClearDepthBuffer(int width, int height, DepthBuffer* buffer);
inline float DepthAt(const DepthBuffer& buffer, int x, int y) {
  return buffer.Depth[size_t(y) * buffer.Width + x];
}
inline float BlockFarthestAt(const DepthBuffer& buffer, int x, int y) {
  return buffer.BlockFarthest[size_t(y / BlockHeight) * buffer.BlocksAcross + x / BlockWidth];
}

// The depth compares the rasteriser knows; a sample is drawn, or passes the
// test, when its depth compares so with the buffer's.
enum class DepthCompare { Less, LessEqual };

// One triangle on screen, wound so that its inside is where all three edge
// functions are positive. Each edge is evaluated from its lower endpoint (in
// x, then y) and signed after, so two triangles sharing an edge compute
// exactly opposite values at every pixel and a pixel on the edge goes to
// exactly one of them: the one whose edge is a top or left edge.
struct RasterTriangle {
  float BaseX[3], BaseY[3];  // per edge: its lower endpoint
  float StepX[3], StepY[3];  // the other endpoint minus the lower one
  float Sign[3];             // +1 or -1: the lower endpoint is the edge's start or end
  float Slack[3];            // 1/64 of a pixel times the edge's length
  bool TopLeft[3];           // a pixel centre on the edge is inside
  float DepthX0, DepthY0, Depth0, DepthPerX, DepthPerY;  // the depth plane through a vertex
  float NearestDepth;                                    // its vertices' least depth
  int Left, Right, Top, Bottom;  // the pixels whose centres may be inside, inclusive
};

// Back faces as the device's D3DRS_CULLMODE names them: CW or CCW as seen on
// screen, or none culled.
enum class FaceCull { None, Clockwise, CounterClockwise };

// Appends the triangles of positions[indices[3k..3k+2]] as drawn under the
// transform (world, view and projection together) into a width by height
// viewport with depths 0 to 1. What lies behind the near plane is clipped
// away; the rest is clipped to a band well outside the viewport, so no vertex
// divides by a w near zero and every coordinate stays small.
void SetUpTriangles(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& indices,
                    const D3DXMATRIX& transform, FaceCull cull, int width, int height,
                    std::vector<RasterTriangle>* out);

// Draws the triangles in order: a sample inside a triangle whose depth
// compares with the buffer's replaces it. Blocks the coarse level shows no
// farther than a triangle's nearest vertex are passed over; the coarse level
// over the triangles' pixels is brought up to date at the end.
void DrawTriangles(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                   DepthBuffer* buffer);
// The first of the triangles, trying them from start on and then from the
// first, of which a sample would be drawn, with the test leaning towards
// passing: each triangle reaches 1/64 of a pixel further (where its depth
// runs on, but never nearer than its nearest vertex), a centre on any edge
// is inside, and its depth may lie DepthSlack behind the buffer's. count
// when none would. The slack covers a 16-bit depth buffer's rounding, where
// two depths the floats tell apart are one value.
size_t FirstPassingTriangle(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                            const DepthBuffer& buffer, size_t start = 0);
inline bool AnyTrianglePasses(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                              const DepthBuffer& buffer) {
  return FirstPassingTriangle(triangles, count, compare, buffer) < count;
}
constexpr float DepthSlack = 2.0f / 65535.0f;

// Where the corners of the box from low to high land on screen under the
// transform, in a width by height viewport, placed as SetUpTriangles places
// vertices before snapping: the least and greatest x and y, and the least
// depth (at most 1). Known when every corner lies in front of the near plane
// with a positive w; the rest is of no use otherwise.
struct ScreenBox {
  bool known;
  float lowX, highX, lowY, highY, nearest;
};
ScreenBox ProjectBox(const D3DXVECTOR3& low, const D3DXVECTOR3& high, const D3DXMATRIX& transform,
                     int width, int height);
// Whether a triangle whose vertices, before snapping, lie within x from
// lowX to highX and y from lowY to highY can hold a pixel centre of a width
// by height viewport: when not, SetUpTriangles drops it.
bool BoxHoldsPixelCentres(float lowX, float highX, float lowY, float highY, int width, int height);
// At least the greatest depth of the buffer's pixels in the box, and cheap:
// the farthest of the blocks it meets. As FarthestDepthIn, it stops once it
// has met a block at least enough far, and returns the farthest so far.
float CoarseFarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom,
                            float enough = 2.0f);
// The greatest depth of the buffer's pixels left to right, top to bottom
// (inclusive; a box within the buffer): where the buffer is that far or
// farther nothing nearer shows. Once the rows read hold a depth of at least
// enough it stops and returns the greatest depth so far, itself at least
// enough.
float FarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom,
                      float enough = 2.0f);
