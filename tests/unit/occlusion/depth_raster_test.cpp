// The software strategy's rasteriser on small fixtures: which pixel centres
// a triangle covers, clipping at the near plane, back faces, and the test's
// lean towards passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "occlusion/depth_raster.h"
#include "raster_meshes.h"

namespace {

using raster_tests::Identity;
using raster_tests::Mesh;
using raster_tests::Perspective;

constexpr int Width = 16, Height = 12;

// A position that the identity transform puts at screen point (x, y), whose
// pixel centres lie at whole numbers, at the given depth.
D3DXVECTOR3 AtPixel(float x, float y, float depth = 0.5f) {
  return {2.0f * x / Width - 1.0f, 1.0f - 2.0f * y / Height, depth};
}

std::vector<RasterTriangle> Triangles(const Mesh& mesh, const D3DXMATRIX& transform = Identity(),
                                      FaceCull cull = FaceCull::None, int width = Width,
                                      int height = Height) {
  std::vector<RasterTriangle> triangles;
  SetUpTriangles(mesh.positions, mesh.indices, transform, cull, width, height, &triangles);
  return triangles;
}

DepthBuffer Drawn(const std::vector<RasterTriangle>& triangles, int width = Width,
                  int height = Height) {
  DepthBuffer buffer;
  ClearDepthBuffer(width, height, &buffer);
  DrawTriangles(triangles.data(), triangles.size(), DepthCompare::LessEqual, &buffer);
  return buffer;
}

// The covered pixels as rows of '#' and '.', top row first.
std::string Picture(const DepthBuffer& buffer) {
  std::string text;
  for (int y = 0; y < buffer.Height; ++y) {
    for (int x = 0; x < buffer.Width; ++x) text += DepthAt(buffer, x, y) < 1.0f ? '#' : '.';
    text += '\n';
  }
  return text;
}

// How many of the triangles cover each pixel, each drawn alone (looking at
// the rows of its box and the row after).
std::vector<int> CoverCounts(const std::vector<RasterTriangle>& triangles, int width = Width,
                             int height = Height) {
  std::vector<int> counts(width * height, 0);
  for (const RasterTriangle& t : triangles) {
    const DepthBuffer buffer = Drawn({t}, width, height);
    for (int y = t.Top; y <= std::min(t.Bottom + 1, height - 1); ++y)
      for (int x = 0; x < width; ++x) counts[y * width + x] += DepthAt(buffer, x, y) < 1.0f;
  }
  return counts;
}

// A jittered grid of cells about size by size pixels over a width by height
// viewport, reaching past its every centre.
Mesh JitteredGrid(int width, int height, float size, float jitter) {
  const int across = int(std::ceil((width + 1) / size)), down = int(std::ceil((height + 1) / size));
  std::mt19937 random(18);
  std::uniform_real_distribution<float> shift(-jitter, jitter);
  std::vector<D3DXVECTOR3> points;
  for (int j = 0; j <= down; ++j) {
    for (int i = 0; i <= across; ++i) {
      const bool edge = i == 0 || j == 0 || i == across || j == down;
      const float x = -0.5f + i * size + (edge ? 0.0f : shift(random));
      const float y = -0.5f + j * size + (edge ? 0.0f : shift(random));
      points.push_back({2.0f * x / width - 1.0f, 1.0f - 2.0f * y / height, 0.5f});
    }
  }
  Mesh mesh;
  const auto at = [&](int i, int j) { return points[size_t(j) * (across + 1) + i]; };
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      mesh.Add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      mesh.Add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return mesh;
}

// A square from (1, 1) to (5, 5): centres on its top and left edges are in,
// those on its bottom and right edges out; its diagonal, through centres,
// gives each to one of the two halves.
TEST(DepthRaster, ASquareOnPixelCentresCoversItsTopLeftCentresOnce) {
  Mesh square;
  square.Add(AtPixel(1, 1), AtPixel(5, 1), AtPixel(5, 5));
  square.Add(AtPixel(1, 1), AtPixel(5, 5), AtPixel(1, 5));
  const std::vector<RasterTriangle> triangles = Triangles(square);
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(Picture(Drawn(triangles)).substr(0, 7 * (Width + 1)),
            "................\n"
            ".####...........\n"
            ".####...........\n"
            ".####...........\n"
            ".####...........\n"
            "................\n"
            "................\n");
  const std::vector<int> counts = CoverCounts(triangles);
  for (int i = 0; i < Width * Height; ++i)
    EXPECT_LE(counts[i], 1) << "pixel " << i % Width << "," << i / Width;
}

// Triangles round shared vertices, some on pixel centres and some between,
// and jittered grids: no centre inside the whole is drawn twice or missed.
TEST(DepthRaster, EdgesSharedByTrianglesGiveEachCentreToExactlyOne) {
  struct Case {
    const char* name;
    Mesh mesh;
    std::vector<bool> inside;  // per pixel: within the whole, off its outline
  };
  std::vector<Case> cases;
  {
    // Eight triangles round the centre (6, 6), out to a square of side 8.
    Case fan{"a fan round a pixel centre", {}, {}};
    const float ring[8][2] = {{2, 2}, {6, 2}, {10, 2}, {10, 6}, {10, 10}, {6, 10}, {2, 10}, {2, 6}};
    for (int i = 0; i < 8; ++i)
      fan.mesh.Add(AtPixel(6, 6), AtPixel(ring[i][0], ring[i][1]),
                   AtPixel(ring[(i + 1) % 8][0], ring[(i + 1) % 8][1]));
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) fan.inside.push_back(x >= 2 && x < 10 && y >= 2 && y < 10);
    cases.push_back(fan);
  }
  // Inner vertices moved off the lattice.
  cases.push_back({"a jittered grid", JitteredGrid(Width, Height, 3.2f, 0.6f),
                   std::vector<bool>(Width * Height, true)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> counts = CoverCounts(Triangles(c.mesh));
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        EXPECT_EQ(counts[y * Width + x], c.inside[y * Width + x] ? 1 : 0)
            << "pixel " << x << "," << y;
  }
}

// The same over the occlusion buffer's size, whose coordinates are large
// enough that the edge functions round: each edge is still evaluated alike
// from both sides.
TEST(DepthRaster, EdgesSharedOverTheWholeBufferGiveEachCentreToExactlyOne) {
  constexpr int W = 320, H = 240;
  const std::vector<int> counts = CoverCounts(
      Triangles(JitteredGrid(W, H, 7.3f, 1.4f), Identity(), FaceCull::None, W, H), W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(counts[y * W + x], 1) << "pixel " << x << "," << y;
}

// A sliver between two rows of centres covers none; one across a row covers
// exactly that row's centres within its span. The test's reach of 1/64 of a
// pixel does not bring in the neighbouring row, but does bring in a row a
// sliver's edge stops short of by less (3/256 of a pixel, once snapped).
TEST(DepthRaster, ASliverThinnerThanAPixelCoversOnlyTheCentresItCrosses) {
  Mesh between, across, shortOfARow;
  between.Add(AtPixel(1, 3.1f), AtPixel(14, 3.1f), AtPixel(14, 3.5f));
  across.Add(AtPixel(1.5f, 3.75f), AtPixel(12.5f, 3.75f), AtPixel(12.5f, 4.25f));
  shortOfARow.Add(AtPixel(1, 3.6f), AtPixel(14, 3.6f), AtPixel(14, 3.99f));
  shortOfARow.Add(AtPixel(1, 3.6f), AtPixel(14, 3.99f), AtPixel(1, 3.99f));
  const DepthBuffer none = Drawn(Triangles(between));
  EXPECT_EQ(Picture(none), Picture(Drawn({})));
  EXPECT_EQ(Picture(Drawn(Triangles(shortOfARow))), Picture(Drawn({})));
  DepthBuffer clear;
  ClearDepthBuffer(Width, Height, &clear);
  const std::vector<RasterTriangle> betweenTriangles = Triangles(between);
  EXPECT_FALSE(AnyTrianglePasses(betweenTriangles.data(), betweenTriangles.size(),
                                 DepthCompare::LessEqual, clear));
  const std::vector<RasterTriangle> shortTriangles = Triangles(shortOfARow);
  EXPECT_TRUE(AnyTrianglePasses(shortTriangles.data(), shortTriangles.size(),
                                DepthCompare::LessEqual, clear));
  const std::string picture = Picture(Drawn(Triangles(across)));
  // The sliver's long edge, a left edge, runs from (1.5, 3.75) to
  // (12.5, 4.25): it crosses y 4 at exactly x 7, so the centres from 7 to 12
  // of row 4 are inside, and no others.
  EXPECT_EQ(picture.substr(4 * (Width + 1), Width), ".......######...");
  EXPECT_EQ(std::count(picture.begin(), picture.end(), '#'), 6);
}

TEST(DepthRaster, BackFacesAreCulledAsTheCullModeSays) {
  Mesh clockwise, counterClockwise;  // as seen on screen, y down
  clockwise.Add(AtPixel(1, 1), AtPixel(8, 1), AtPixel(1, 8));
  counterClockwise.Add(AtPixel(1, 1), AtPixel(1, 8), AtPixel(8, 1));
  struct Case {
    FaceCull cull;
    bool clockwiseDrawn, counterClockwiseDrawn;
  };
  const Case cases[] = {{FaceCull::None, true, true},
                        {FaceCull::CounterClockwise, true, false},
                        {FaceCull::Clockwise, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cull));
    EXPECT_EQ(Triangles(clockwise, Identity(), c.cull).size(), c.clockwiseDrawn ? 1u : 0u);
    EXPECT_EQ(Triangles(counterClockwise, Identity(), c.cull).size(),
              c.counterClockwiseDrawn ? 1u : 0u);
  }
}

// A floor triangle just under the eye reaching behind it: what is drawn is
// what a ray through each pixel centre meets in front of the near plane, at
// that depth (the lowest rows meet it between the eye and the near plane); a triangle wholly behind
// the eye draws nothing, though its vertices, divided by their negative w, would land on screen.
TEST(DepthRaster, TrianglesAreClippedAtTheNearPlaneAndNothingBehindTheEyeIsDrawn) {
  constexpr int W = 64, H = 48;
  const D3DXMATRIX projection = Perspective(W, H);
  constexpr float Floor = -0.6f;
  const D3DXVECTOR3 a{-30.0f, Floor, -10.0f}, b{30.0f, Floor, -10.0f}, c{0.0f, Floor, 40.0f};
  Mesh floor;
  floor.Add(a, b, c);
  const DepthBuffer drawn = Drawn(Triangles(floor, projection, FaceCull::None, W, H), W, H);
  int covered = 0, unlike = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // The ray through the pixel centre in view space, and where it meets
      // the floor.
      const float dx = (2.0f * x / W - 1.0f) / projection._11, dy = 1.0f - 2.0f * y / H;
      bool hits = false;
      float expected = 1.0f;
      if (dy < 0.0f) {
        const float t = Floor / dy, px = dx * t, pz = t;
        const auto side = [&](D3DXVECTOR3 p, D3DXVECTOR3 q) {
          return (q.x - p.x) * (pz - p.z) - (q.z - p.z) * (px - p.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        hits = pz >= 1.0f && ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0));
        expected = (pz * projection._33 + projection._43) / pz;
        // Centres within a hair of an edge may go either way.
        const float margin = 0.05f * std::max(1.0f, pz);
        if (std::min({std::fabs(s0), std::fabs(s1), std::fabs(s2)}) < margin * 60.0f ||
            std::fabs(pz - 1.0f) < 0.02f)
          continue;
      }
      const float depth = DepthAt(drawn, x, y);
      covered += depth < 1.0f;
      if ((depth < 1.0f) != hits || (hits && std::fabs(depth - expected) > 2e-4f)) {
        ++unlike;
        ADD_FAILURE() << "pixel " << x << "," << y << ": depth " << depth << ", expected "
                      << (hits ? expected : 1.0f);
      }
    }
  }
  EXPECT_GT(covered, W * H / 4) << "the floor should fill much of the lower half";
  EXPECT_EQ(DepthAt(drawn, W / 2, H - 1), 1.0f)
      << "the bottom row meets the floor before the near plane";
  EXPECT_EQ(unlike, 0);

  Mesh behind;
  behind.Add({-5.0f, -1.0f, -3.0f}, {5.0f, -1.0f, -3.0f}, {0.0f, 4.0f, -6.0f});
  behind.Add({-5.0f, -1.0f, -3.0f}, {0.0f, 4.0f, -6.0f}, {5.0f, -1.0f, -3.0f});
  EXPECT_TRUE(Triangles(behind, projection, FaceCull::None, W, H).empty());
}

// The test passes a sample up to DepthSlack behind the buffer, where a 16-bit
// buffer may hold one value for both, and no further; the box test finds the
// farthest depth over a box.
TEST(DepthRaster, TheTestPassesASampleWithinTheSlackBehindTheBuffer) {
  Mesh front;
  front.Add(AtPixel(0, 0, 0.5f), AtPixel(16, 0, 0.5f), AtPixel(0, 12, 0.5f));
  const std::vector<RasterTriangle> frontTriangles = Triangles(front);
  const DepthBuffer buffer = Drawn(frontTriangles);
  struct Case {
    float depth;
    bool passes;
  };
  const Case cases[] = {
      {0.5f, true}, {0.5f + 0.5f * DepthSlack, true}, {0.5f + 3.0f * DepthSlack, false}};
  for (const Case& c : cases) {
    Mesh behind;
    behind.Add(AtPixel(1, 1, c.depth), AtPixel(6, 1, c.depth), AtPixel(1, 6, c.depth));
    const std::vector<RasterTriangle> t = Triangles(behind);
    EXPECT_EQ(AnyTrianglePasses(t.data(), t.size(), DepthCompare::LessEqual, buffer), c.passes)
        << c.depth;
  }
  EXPECT_EQ(FarthestDepthIn(buffer, 0, 5, 0, 5), 0.5f);
  EXPECT_EQ(FarthestDepthIn(buffer, 0, 15, 0, 11), 1.0f);  // the lower right is clear
}

}  // namespace
