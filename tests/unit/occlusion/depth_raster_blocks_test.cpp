// The software rasteriser's fast paths against a plain pixel-by-pixel
// reference, on every SIMD target this machine runs: drawing and testing by
// rows of blocks and by vectors, the coarse level of farthest depths that
// lets whole blocks be passed over, and the set-up of triangles in lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "hwy/targets.h"
#include "occlusion/depth_raster.h"
#include "raster_meshes.h"

namespace {

using raster_tests::Identity;
using raster_tests::Mesh;
using raster_tests::Perspective;

std::vector<RasterTriangle> Raster(const Mesh& mesh, int width, int height,
                                   const D3DXMATRIX& transform = Identity(),
                                   FaceCull cull = FaceCull::None) {
  std::vector<RasterTriangle> triangles;
  SetUpTriangles(mesh.positions, mesh.indices, transform, cull, width, height, &triangles);
  return triangles;
}

// Runs check once with each SIMD target this machine has and the build
// compiled, the target named in the failures.
template <class Check>
void OnEveryTarget(Check check) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    SCOPED_TRACE(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
}

// The rules the rasteriser keeps, one pixel at a time: inside every edge
// (a centre on a top or left edge in; testing, up to the slack outside),
// the depth from the triangle's plane.
float EdgeValue(const RasterTriangle& t, int e, int x, int y) {
  return t.Sign[e] * (t.StepX[e] * (float(y) - t.BaseY[e]) - t.StepY[e] * (float(x) - t.BaseX[e]));
}

bool InsideAt(const RasterTriangle& t, int x, int y, bool leaning) {
  for (int e = 0; e < 3; ++e) {
    const float v = EdgeValue(t, e, x, y);
    if (leaning ? v < -t.Slack[e] : (t.TopLeft[e] ? v < 0.0f : v <= 0.0f)) return false;
  }
  return true;
}

float PlaneDepth(const RasterTriangle& t, int x, int y) {
  const float row = t.Depth0 + t.DepthPerY * (float(y) - t.DepthY0);
  return row + t.DepthPerX * (float(x) - t.DepthX0);
}

bool Compares(DepthCompare compare, float depth, float stored) {
  return compare == DepthCompare::Less ? depth < stored : depth <= stored;
}

void ReferenceDraw(const RasterTriangle& t, DepthCompare compare, DepthBuffer* buffer) {
  for (int y = t.Top; y <= t.Bottom; ++y)
    for (int x = t.Left; x <= t.Right; ++x) {
      float& stored = buffer->Depth[size_t(y) * buffer->Width + x];
      const float z = PlaneDepth(t, x, y);
      if (InsideAt(t, x, y, false) && Compares(compare, z, stored)) stored = z;
    }
}

bool ReferencePasses(const RasterTriangle& t, DepthCompare compare, const DepthBuffer& buffer) {
  for (int y = t.Top; y <= t.Bottom; ++y)
    for (int x = t.Left; x <= t.Right; ++x) {
      const float own = std::max(PlaneDepth(t, x, y), t.NearestDepth);
      if (InsideAt(t, x, y, true) && Compares(compare, own - DepthSlack, DepthAt(buffer, x, y)))
        return true;
    }
  return false;
}

// Where the coarse level differs from the farthest of its block's pixels;
// empty when it holds everywhere.
std::string CoarseLevelFaults(const DepthBuffer& buffer) {
  std::string faults;
  for (int row = 0; row < buffer.BlocksDown; ++row)
    for (int column = 0; column < buffer.BlocksAcross; ++column) {
      float farthest = 0.0f;
      for (int y = row * BlockHeight; y < std::min(buffer.Height, (row + 1) * BlockHeight); ++y)
        for (int x = column * BlockWidth; x < std::min(buffer.Width, (column + 1) * BlockWidth);
             ++x)
          farthest = std::max(farthest, DepthAt(buffer, x, y));
      const float coarse = BlockFarthestAt(buffer, column * BlockWidth, row * BlockHeight);
      if (coarse != farthest)
        faults += "block " + std::to_string(column) + "," + std::to_string(row) + ": " +
                  std::to_string(coarse) + " for " + std::to_string(farthest) + "; ";
    }
  return faults;
}

// A position the identity transform puts at screen point (x, y) of a width
// by height viewport, at the given depth.
D3DXVECTOR3 AtPixel(float x, float y, float depth, int width, int height) {
  return {2.0f * x / float(width) - 1.0f, 1.0f - 2.0f * y / float(height), depth};
}

// Triangles of every shape the paths tell apart: a few pixels across (a
// vector a row), wide (rows of blocks), slivers, reaching past the
// buffer's edges; each at a depth of its own, tilted.
Mesh RandomTriangles(int count, int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float sizes[] = {1.5f, 5.0f, 12.0f, 40.0f, float(width)};
  Mesh mesh;
  for (int i = 0; i < count; ++i) {
    const float size = sizes[i % 5];
    const float cx = -8.0f + unit(random) * float(width + 16),
                cy = -8.0f + unit(random) * float(height + 16);
    const float depth = 0.05f + 0.9f * unit(random);
    D3DXVECTOR3 corner[3];
    for (D3DXVECTOR3& c : corner) {
      const bool sliver = i % 7 == 0;
      const float dx = (unit(random) - 0.5f) * size,
                  dy = (unit(random) - 0.5f) * size * (sliver ? 0.05f : 1.0f);
      c = AtPixel(cx + dx, cy + dy, std::clamp(depth + (unit(random) - 0.5f) * 0.1f, 0.0f, 1.0f),
                  width, height);
    }
    mesh.Add(corner[0], corner[1], corner[2]);
  }
  return mesh;
}

// Buffers a block wide and high, and sizes that are no multiple of a block
// (the blocks at the right and bottom hold fewer pixels), up to the
// occlusion buffer's.
const int Sizes[][2] = {{8, 4}, {9, 5}, {37, 23}, {320, 240}};

// Each triangle drawn on its own, so that the coarse level each draw leaves
// is what the next one passes blocks over by.
TEST(DepthRasterPaths, DrawingMatchesThePixelByPixelRulesAndKeepsTheCoarseLevel) {
  OnEveryTarget([] {
    for (const auto& size : Sizes) {
      for (const DepthCompare compare : {DepthCompare::LessEqual, DepthCompare::Less}) {
        const int width = size[0], height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<RasterTriangle> triangles = Raster(
            RandomTriangles(400, width, height, uint32_t(width + int(compare))), width, height);
        DepthBuffer drawn, expected;
        ClearDepthBuffer(width, height, &drawn);
        ClearDepthBuffer(width, height, &expected);
        for (const RasterTriangle& t : triangles) {
          DrawTriangles(&t, 1, compare, &drawn);
          ReferenceDraw(t, compare, &expected);
        }
        int unlike = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) unlike += DepthAt(drawn, x, y) != DepthAt(expected, x, y);
        EXPECT_EQ(unlike, 0) << "pixels unlike the reference";
        EXPECT_EQ(CoarseLevelFaults(drawn), "");
        EXPECT_LT(std::count(expected.Depth.begin(), expected.Depth.begin() + width * height, 1.0f),
                  width * height)
            << "the triangles should cover something";
      }
    }
  });
}

// Against a buffer with something drawn, each triangle passes exactly where
// some sample of it passes pixel by pixel.
TEST(DepthRasterPaths, TestingMatchesThePixelByPixelRules) {
  OnEveryTarget([] {
    for (const auto& size : Sizes) {
      const int width = size[0], height = size[1];
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      const std::vector<RasterTriangle> occluders =
          Raster(RandomTriangles(60, width, height, 5), width, height);
      const std::vector<RasterTriangle> tested =
          Raster(RandomTriangles(300, width, height, 6), width, height);
      DepthBuffer buffer;
      ClearDepthBuffer(width, height, &buffer);
      DrawTriangles(occluders.data(), occluders.size(), DepthCompare::LessEqual, &buffer);
      int passing = 0, unlike = 0;
      for (const RasterTriangle& t : tested) {
        const bool passes = ReferencePasses(t, DepthCompare::LessEqual, buffer);
        passing += passes;
        unlike += AnyTrianglePasses(&t, 1, DepthCompare::LessEqual, buffer) != passes;
      }
      EXPECT_EQ(unlike, 0) << "triangles tested unlike the reference";
      EXPECT_GT(passing, 0);
      EXPECT_LT(passing, int(tested.size()));
    }
  });
}

// A square occluder over exactly the blocks of its 16 by 8 pixels: the
// coarse level moves to its depth there and nowhere else, and moves again
// when something nearer covers a whole block; a triangle wholly behind it
// is passed over, one reaching past it is not.
TEST(DepthRasterPaths, TheCoarseLevelMovesWithDrawsAndPassesOverWhatLiesBehind) {
  OnEveryTarget([] {
    constexpr int W = 32, H = 16;
    const auto square = [](float left, float top, float right, float bottom, float depth) {
      Mesh m;
      m.Add(AtPixel(left, top, depth, W, H), AtPixel(right, top, depth, W, H),
            AtPixel(right, bottom, depth, W, H));
      m.Add(AtPixel(left, top, depth, W, H), AtPixel(right, bottom, depth, W, H),
            AtPixel(left, bottom, depth, W, H));
      return Raster(m, W, H);
    };
    DepthBuffer buffer;
    ClearDepthBuffer(W, H, &buffer);
    // Centres 0 to 15 across and 0 to 7 down: blocks 0 and 1 of rows 0 and 1.
    const std::vector<RasterTriangle> occluder = square(-0.5f, -0.5f, 15.5f, 7.5f, 0.4f);
    DrawTriangles(occluder.data(), occluder.size(), DepthCompare::LessEqual, &buffer);
    EXPECT_EQ(BlockFarthestAt(buffer, 0, 0), 0.4f);
    EXPECT_EQ(BlockFarthestAt(buffer, 15, 7), 0.4f);
    EXPECT_EQ(BlockFarthestAt(buffer, 16, 0), 1.0f);
    EXPECT_EQ(BlockFarthestAt(buffer, 0, 8), 1.0f);
    const std::vector<RasterTriangle> part = square(-0.5f, -0.5f, 3.5f, 3.5f, 0.2f);
    DrawTriangles(part.data(), part.size(), DepthCompare::LessEqual, &buffer);
    EXPECT_EQ(BlockFarthestAt(buffer, 0, 0), 0.4f) << "half the block is still at 0.4";
    const std::vector<RasterTriangle> whole = square(-0.5f, -0.5f, 7.5f, 3.5f, 0.3f);
    DrawTriangles(whole.data(), whole.size(), DepthCompare::LessEqual, &buffer);
    EXPECT_EQ(BlockFarthestAt(buffer, 0, 0), 0.3f) << "the whole block is at 0.3 or nearer";
    EXPECT_EQ(CoarseLevelFaults(buffer), "");

    const std::vector<RasterTriangle> behind = square(9.5f, 1.5f, 14.5f, 6.5f, 0.6f);
    const std::vector<RasterTriangle> past = square(9.5f, 1.5f, 20.5f, 6.5f, 0.6f);
    EXPECT_FALSE(AnyTrianglePasses(behind.data(), behind.size(), DepthCompare::LessEqual, buffer));
    EXPECT_TRUE(AnyTrianglePasses(past.data(), past.size(), DepthCompare::LessEqual, buffer));
    const DepthBuffer before = buffer;
    DrawTriangles(behind.data(), behind.size(), DepthCompare::LessEqual, &buffer);
    EXPECT_EQ(buffer.Depth, before.Depth) << "what lies behind draws nothing";
    DrawTriangles(past.data(), past.size(), DepthCompare::LessEqual, &buffer);
    EXPECT_EQ(DepthAt(buffer, 12, 4), 0.4f);
    EXPECT_EQ(DepthAt(buffer, 18, 4), 0.6f);
    EXPECT_EQ(BlockFarthestAt(buffer, 16, 0), 1.0f) << "rows 0 and 1 of the block are clear";
    EXPECT_EQ(CoarseLevelFaults(buffer), "");

    // The box tests' reads of the levels: the coarse one never nearer than
    // the pixels, the exact one stopping once it has met a depth as far as
    // asked, and only then. The last box is open on its bottom row alone.
    struct Box {
      int left, right, top, bottom;
      float coarse, exact;
    };
    const Box boxes[] = {{1, 14, 1, 6, 0.4f, 0.4f},
                         {9, 17, 2, 6, 1.0f, 0.6f},
                         {9, 17, 0, 6, 1.0f, 1.0f},
                         {1, 14, 5, 8, 1.0f, 1.0f}};
    for (const Box& b : boxes) {
      EXPECT_EQ(CoarseFarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom), b.coarse);
      EXPECT_EQ(CoarseFarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom, b.coarse + 0.01f),
                b.coarse);
      EXPECT_GE(CoarseFarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom, b.coarse - 0.01f),
                b.coarse - 0.01f);
      EXPECT_EQ(FarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom), b.exact);
      EXPECT_EQ(FarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom, b.exact + 0.01f),
                b.exact);
      EXPECT_GE(FarthestDepthIn(buffer, b.left, b.right, b.top, b.bottom, b.exact - 0.01f),
                b.exact - 0.01f);
    }
  });
}

// Slivers a few hundredths of a pixel across, near pixel centres and the
// viewport's edges: whenever one sets up to a triangle, the box round its
// corners is one that holds pixel centres, so a tree whose box holds none
// can be passed over before its set-up.
TEST(DepthRasterPaths, ABoxWithoutPixelCentresHoldsNoTriangle) {
  constexpr int W = 16, H = 12;
  std::mt19937 random(9);
  std::uniform_real_distribution<float> near(-0.06f, 0.06f), spread(0.0f, 0.08f);
  int setUp = 0;
  for (int i = 0; i < 4000; ++i) {
    const float cx = float(int(random() % (W + 4)) - 2), cy = float(int(random() % (H + 4)) - 2);
    const float x = cx + near(random), y = cy + near(random);
    const D3DXVECTOR3 a = AtPixel(x, y, 0.5f, W, H), b = AtPixel(x + spread(random), y, 0.5f, W, H),
                      c = AtPixel(x, y + spread(random), 0.5f, W, H);
    Mesh mesh;
    mesh.Add(a, b, c);
    const bool any = !Raster(mesh, W, H).empty();
    setUp += any;
    const float lowX = std::min({(a.x + 1) * 0.5f * W, (b.x + 1) * 0.5f * W, (c.x + 1) * 0.5f * W});
    const float highX =
        std::max({(a.x + 1) * 0.5f * W, (b.x + 1) * 0.5f * W, (c.x + 1) * 0.5f * W});
    const float lowY = std::min({(1 - a.y) * 0.5f * H, (1 - b.y) * 0.5f * H, (1 - c.y) * 0.5f * H});
    const float highY =
        std::max({(1 - a.y) * 0.5f * H, (1 - b.y) * 0.5f * H, (1 - c.y) * 0.5f * H});
    ASSERT_TRUE(!any || BoxHoldsPixelCentres(lowX, highX, lowY, highY, W, H)) << x << "," << y;
  }
  EXPECT_GT(setUp, 100);
  // Boxes between centres, reaching one, and off each side.
  EXPECT_FALSE(BoxHoldsPixelCentres(3.1f, 3.9f, 2.0f, 2.0f, W, H));
  EXPECT_TRUE(BoxHoldsPixelCentres(3.1f, 4.0f, 2.0f, 2.0f, W, H));
  EXPECT_FALSE(BoxHoldsPixelCentres(-3.0f, -0.5f, 2.0f, 2.0f, W, H));
  EXPECT_FALSE(BoxHoldsPixelCentres(3.0f, 4.0f, H - 0.5f, H + 2.0f, W, H));
}

// The corners of a box put on screen one at a time, as a vertex is placed.
ScreenBox CornerByCorner(const D3DXVECTOR3& low, const D3DXVECTOR3& high, const D3DXMATRIX& m,
                         int width, int height) {
  ScreenBox box{true, 1e30f, -1e30f, 1e30f, -1e30f, 1.0f};
  for (int corner = 0; corner < 8; ++corner) {
    const D3DXVECTOR3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                        corner & 4 ? high.z : low.z};
    const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    box.known = box.known && z >= 0.0f && w > 0.0f;
    const float sx = (x / w + 1.0f) * 0.5f * float(width),
                sy = (1.0f - y / w) * 0.5f * float(height);
    box = {box.known,
           std::min(box.lowX, sx),
           std::max(box.highX, sx),
           std::min(box.lowY, sy),
           std::max(box.highY, sy),
           std::min(box.nearest, z / w)};
  }
  return box;
}

// Boxes in front of a camera, across its near plane and behind it, each
// corner in a lane of its own: the same floats as corner by corner.
TEST(DepthRasterPaths, BoxesGoOnScreenAsTheirCornersDo) {
  OnEveryTarget([] {
    constexpr int W = 320, H = 240;
    const D3DXMATRIX projection = Perspective(W, H);
    std::mt19937 random(4);
    std::uniform_real_distribution<float> across(-10.0f, 10.0f), deep(-8.0f, 40.0f),
        size(0.1f, 8.0f);
    int known = 0;
    for (int i = 0; i < 500; ++i) {
      const D3DXVECTOR3 low{across(random), across(random), deep(random)};
      const D3DXVECTOR3 high{low.x + size(random), low.y + size(random), low.z + size(random)};
      const ScreenBox expected = CornerByCorner(low, high, projection, W, H);
      const ScreenBox box = ProjectBox(low, high, projection, W, H);
      ASSERT_EQ(box.known, expected.known) << i;
      known += box.known;
      if (!box.known) continue;
      EXPECT_EQ(std::make_tuple(box.lowX, box.highX, box.lowY, box.highY, box.nearest),
                std::make_tuple(expected.lowX, expected.highX, expected.lowY, expected.highY,
                                expected.nearest))
          << i;
    }
    EXPECT_GT(known, 100);
    EXPECT_LT(known, 480);
  });
}

auto Fields(const RasterTriangle& t) {
  return std::make_tuple(
      std::vector<float>{t.BaseX[0], t.BaseX[1],  t.BaseX[2],  t.BaseY[0],    t.BaseY[1],
                         t.BaseY[2], t.StepX[0],  t.StepX[1],  t.StepX[2],    t.StepY[0],
                         t.StepY[1], t.StepY[2],  t.Sign[0],   t.Sign[1],     t.Sign[2],
                         t.Slack[0], t.Slack[1],  t.Slack[2],  t.DepthX0,     t.DepthY0,
                         t.Depth0,   t.DepthPerX, t.DepthPerY, t.NearestDepth},
      std::vector<bool>{t.TopLeft[0], t.TopLeft[1], t.TopLeft[2]},
      std::vector<int>{t.Left, t.Right, t.Top, t.Bottom});
}

// Meshes of 1 to 17 triangles in front of a camera, facing either way, half
// reaching behind the near plane: set up together, in lanes, they give the
// triangles each gives set up alone, no more (a lane past the last triangle
// or a clipped one in a lane adds nothing) and no fewer.
TEST(DepthRasterPaths, TrianglesSetUpInLanesAreThoseSetUpOneByOne) {
  OnEveryTarget([] {
    constexpr int W = 64, H = 48;
    const D3DXMATRIX projection = Perspective(W, H);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f), deep(2.0f, 20.0f);
    size_t fromClipped = 0;
    for (int count = 1; count <= 17; ++count) {
      SCOPED_TRACE(std::to_string(count) + " triangles");
      Mesh mesh;
      for (int i = 0; i < count; ++i) {
        // Every other triangle clipped: its first corner behind the near
        // plane, as the lanes past the last triangle would find vertex 0.
        const float z = deep(random);
        const float nearZ = i % 2 == 0 ? 0.3f : z;
        mesh.Add({across(random), across(random), nearZ}, {across(random), across(random), z},
                 {across(random), across(random), z + 1.0f});
      }
      std::vector<std::tuple<std::vector<float>, std::vector<bool>, std::vector<int>>> alone,
          together;
      for (int i = 0; i < count; ++i) {
        Mesh one;
        one.Add(mesh.positions[3 * i], mesh.positions[3 * i + 1], mesh.positions[3 * i + 2]);
        for (const RasterTriangle& t : Raster(one, W, H, projection, FaceCull::CounterClockwise)) {
          alone.push_back(Fields(t));
          fromClipped += i % 2 == 0;
        }
      }
      for (const RasterTriangle& t : Raster(mesh, W, H, projection, FaceCull::CounterClockwise))
        together.push_back(Fields(t));
      std::sort(alone.begin(), alone.end());
      std::sort(together.begin(), together.end());
      EXPECT_EQ(together, alone);
    }
    EXPECT_GT(fromClipped, 10u) << "the clipped triangles should leave something to draw";
  });
}

}  // namespace
