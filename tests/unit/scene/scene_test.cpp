// The tree placement: the generator, Spread, the records LoadScene makes and
// their World matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/scene.h"

namespace {

// Checks the tree placement and the path splitting by recomputing the expected values, comparing
// floats bit by bit where a rounding difference or the sign of a zero matters. The tests share
// ObjectList and the generator's state: those that fill the list empty it afterwards, and those
// that read draws seed first.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(Spread, MapsDrawsOntoMinusOneToOne) {
  struct Case {
    int draw;
    float expected;
  };
  // The extremes and the two sides of the midpoint, with the sign of zero.
  const Case cases[] = {
      {0, -0.0f},
      {1, -6.103701889514923e-05f},
      {16383, -0.999969482421875f},
      {16384, 0.999969482421875f},
      {32766, 6.103515625e-05f},
      {32767, 0.0f},
  };
  // The magnitude grows from zero at draw 0 to nearly 1 at 16383, flips sign at 16384 and shrinks
  // back to zero at 32767, so middle draws land at the outer edges.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    const float v = Spread(c.draw);
    // Plain float equality would accept 0.0f for -0.0f; the bit patterns differ.
    EXPECT_EQ(Bits(v), Bits(c.expected)) << v;
  }
  EXPECT_TRUE(std::signbit(Spread(0)));
  EXPECT_FALSE(std::signbit(Spread(32767)));
  EXPECT_NEAR(150.0f * Spread(1), -0.00916f, 1e-5f);
  EXPECT_NEAR(150.0f * Spread(16383), -149.995f, 1e-3f);
  EXPECT_NEAR(150.0f * Spread(16384), 149.995f, 1e-3f);
}

TEST(Generator, FollowsTheLinearCongruence) {
  SeedRandom(0);
  // s = s * 214013 + 2531011; draw = (s >> 16) & 0x7FFF.
  uint32_t s = 0;
  for (int i = 0; i < 5; ++i) {
    // From state 0 the first step gives 2531011, whose upper half is 38, the first draw. Unsigned
    // overflow supplies the wrap modulo 2^32.
    s = s * 214013u + 2531011u;
    EXPECT_EQ(DrawRandom(), static_cast<int>((s >> 16) & 0x7FFF));
  }
  SeedRandom(1);
  EXPECT_EQ(DrawRandom(), 41);
  EXPECT_EQ(DrawRandom(), 18467);
}

TEST(PlaceTrees, TheKthTreeTakesZFromDraw2kMinus1AndXFromDraw2k) {
  ObjectList.clear();
  SeedRandom(12345);
  PlaceTrees(TreeCount);
  // Seeding again replays the draws PlaceTrees consumed. The loop must then read z before x, or
  // every pair is swapped.
  SeedRandom(12345);
  ASSERT_EQ(ObjectList.size(), 300u);
  for (const SceneObject& tree : ObjectList) {
    const float z = 150.0f * Spread(DrawRandom());
    const float x = 150.0f * Spread(DrawRandom());
    EXPECT_EQ(Bits(tree.Position.x), Bits(x));
    EXPECT_EQ(tree.Position.y, 12.0f);
    EXPECT_EQ(Bits(tree.Position.z), Bits(z));
    EXPECT_LE(std::fabs(tree.Position.x), 150.0f);
    EXPECT_FALSE(tree.Visible);
    EXPECT_EQ(tree.Mesh, TreeMesh);
    EXPECT_EQ(tree.BoundingMesh, TreeBoundingMesh);
  }
  ObjectList.clear();
}

TEST(GetDirectory, KeepsEverythingUpToTheLastBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"Materials\\tree.x", "Materials\\"},
      {"tree.x", ""},
      {"", ""},
      {"a\\b\\c.x", "a\\b\\"},
      {"Materials/tree.x", ""},
      {"dir\\", "dir\\"},
  };
  for (const auto& [path, directory] : cases) EXPECT_EQ(GetDirectory(path), directory) << path;
}

TEST(PlaceWorldMatrices, EveryTreeGetsItsTranslation) {
  ObjectList.push_back(SceneObject{nullptr, nullptr, {3.0f, 12.0f, -7.5f}, {}, false});
  ObjectList.push_back(SceneObject{nullptr, nullptr, {-150.0f, 12.0f, 0.25f}, {}, false});
  PlaceWorldMatrices();
  for (const SceneObject& tree : ObjectList) {
    const D3DXMATRIX& w = tree.World;
    const float expected[16] = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tree.Position.x, tree.Position.y, tree.Position.z, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ((&w._11)[i], expected[i]);
  }
  ObjectList.clear();
}

}  // namespace
