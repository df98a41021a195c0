#include "occlusion/depth_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// x and y are clipped to this many half-viewports either side of the view.
constexpr float GuardBand = 16.0f;
constexpr float SnapSteps = 256.0f;  // sub-pixel steps per pixel
constexpr float TestReach = 1.0f / 64.0f;
constexpr int ClipPlanes = 5;  // near, then the guard band's four sides
constexpr int MostClippedVertices = 3 + ClipPlanes;

struct ClipVertex {
  float x, y, z, w;
};

struct ScreenVertex {
  float x, y, z;
};

// Kept where positive: z >= 0 is Direct3D's near plane.
float PlaneDistance(const ClipVertex& v, int plane) {
  switch (plane) {
    case 0: return v.z;
    case 1: return GuardBand * v.w - v.x;
    case 2: return GuardBand * v.w + v.x;
    case 3: return GuardBand * v.w - v.y;
    default: return GuardBand * v.w + v.y;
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
    if ((da >= 0.0f) != (db >= 0.0f)) out[kept++] = da >= 0.0f ? Cut(a, b, da, db) : Cut(b, a, db, da);
  }
  return kept;
}

bool Inside(const ClipVertex& v) {
  if (!(v.w > 0.0f)) return false;
  for (int plane = 0; plane < ClipPlanes; ++plane)
    if (PlaneDistance(v, plane) < 0.0f) return false;
  return true;
}

// Direct3D's viewport: x -1 at the left edge, y +1 at the top; the centre of
// pixel (i, j) lies at (i, j).
ScreenVertex ToScreen(const ClipVertex& v, int width, int height) {
  const float x = (v.x / v.w + 1.0f) * 0.5f * float(width);
  const float y = (1.0f - v.y / v.w) * 0.5f * float(height);
  return {std::nearbyint(x * SnapSteps) / SnapSteps, std::nearbyint(y * SnapSteps) / SnapSteps,
          v.z / v.w};
}

bool Lower(const ScreenVertex& a, const ScreenVertex& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

void SetUpEdge(const ScreenVertex& start, const ScreenVertex& end, int e, RasterTriangle* t) {
  const float dx = end.x - start.x, dy = end.y - start.y;
  t->TopLeft[e] = dy < 0.0f || (dy == 0.0f && dx > 0.0f);
  const bool fromStart = Lower(start, end);
  const ScreenVertex& base = fromStart ? start : end;
  const ScreenVertex& other = fromStart ? end : start;
  t->BaseX[e] = base.x;
  t->BaseY[e] = base.y;
  t->StepX[e] = other.x - base.x;
  t->StepY[e] = other.y - base.y;
  t->Sign[e] = fromStart ? 1.0f : -1.0f;
  t->Slack[e] = TestReach * std::sqrt(dx * dx + dy * dy);
}

// Screen y grows downwards, so a positive area is clockwise as seen.
void AddTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, FaceCull cull, int width,
                 int height, std::vector<RasterTriangle>* out) {
  float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0.0f || (cull == FaceCull::Clockwise && area > 0.0f) ||
      (cull == FaceCull::CounterClockwise && area < 0.0f))
    return;
  if (area < 0.0f) {
    std::swap(b, c);
    area = -area;
  }
  RasterTriangle t{};
  t.Left = std::max(0, int(std::ceil(std::min({a.x, b.x, c.x}) - TestReach)));
  t.Right = std::min(width - 1, int(std::floor(std::max({a.x, b.x, c.x}) + TestReach)));
  t.Top = std::max(0, int(std::ceil(std::min({a.y, b.y, c.y}) - TestReach)));
  t.Bottom = std::min(height - 1, int(std::floor(std::max({a.y, b.y, c.y}) + TestReach)));
  if (t.Left > t.Right || t.Top > t.Bottom) return;
  const ScreenVertex v[3] = {a, b, c};
  for (int e = 0; e < 3; ++e) SetUpEdge(v[e], v[(e + 1) % 3], e, &t);
  t.DepthX0 = a.x;
  t.DepthY0 = a.y;
  t.Depth0 = a.z;
  t.DepthPerX = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
  t.DepthPerY = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
  t.NearestDepth = std::min({a.z, b.z, c.z});
  out->push_back(t);
}

ClipVertex Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
          p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43,
          p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44};
}

}  // namespace

void ClearDepthBuffer(int width, int height, DepthBuffer* buffer) {
  constexpr size_t WidestVector = 64;  // floats a vector load may read past the last pixel
  buffer->Width = width;
  buffer->Height = height;
  buffer->Depth.assign(size_t(width) * height + WidestVector, 1.0f);
  buffer->BlocksAcross = (width + BlockWidth - 1) / BlockWidth;
  buffer->BlocksDown = (height + BlockHeight - 1) / BlockHeight;
  buffer->BlockFarthest.assign(size_t(buffer->BlocksAcross) * buffer->BlocksDown, 1.0f);
}

void SetUpTriangles(const std::vector<D3DXVECTOR3>& positions,
                    const std::vector<uint32_t>& indices, const D3DXMATRIX& transform,
                    FaceCull cull, int width, int height, std::vector<RasterTriangle>* out) {
  // Kept from call to call, so that once grown a call allocates nothing.
  thread_local std::vector<ClipVertex> clip;
  thread_local std::vector<ScreenVertex> screen;
  thread_local std::vector<bool> inside;
  clip.resize(positions.size());
  screen.resize(positions.size());
  inside.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    clip[i] = Transform(positions[i], transform);
    inside[i] = Inside(clip[i]);
    if (inside[i]) screen[i] = ToScreen(clip[i], width, height);
  }
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    const uint32_t i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
    if (inside[i0] && inside[i1] && inside[i2]) {
      AddTriangle(screen[i0], screen[i1], screen[i2], cull, width, height, out);
      continue;
    }
    ClipVertex polygon[MostClippedVertices] = {clip[i0], clip[i1], clip[i2]}, cut[MostClippedVertices];
    int count = 3;
    for (int plane = 0; plane < ClipPlanes && count >= 3; ++plane) {
      count = ClipAgainst(polygon, count, plane, cut);
      std::copy(cut, cut + count, polygon);
    }
    // A projection whose near plane does not keep w positive clips nothing
    // that could be divided safely.
    if (count < 3 || !std::all_of(polygon, polygon + count, [](const ClipVertex& v) { return v.w > 0.0f; }))
      continue;
    ScreenVertex fan[MostClippedVertices];
    for (int i = 0; i < count; ++i) fan[i] = ToScreen(polygon[i], width, height);
    for (int i = 1; i + 1 < count; ++i) AddTriangle(fan[0], fan[i], fan[i + 1], cull, width, height, out);
  }
}

float CoarseFarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom) {
  float farthest = 0.0f;
  for (int blockRow = top / BlockHeight; blockRow <= bottom / BlockHeight; ++blockRow) {
    const float* row = &buffer.BlockFarthest[size_t(blockRow) * buffer.BlocksAcross];
    for (int column = left / BlockWidth; column <= right / BlockWidth; ++column)
      farthest = std::max(farthest, row[column]);
  }
  return farthest;
}
