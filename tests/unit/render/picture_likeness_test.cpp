// Pixels compared as a viewer compares them: a move of one pixel or a
// colour within the tolerance is alike; more, or a detail only one picture
// has, is unlike, whichever picture has it.
#include <gtest/gtest.h>

#include <vector>

#include "render/picture_likeness.h"

namespace {

constexpr unsigned Side = 8;
constexpr uint32_t Sky = 0x00FF0000, Needle = 0x00206020;

// A Side by Side picture of Sky with a vertical band of `colour` from column
// `left` to the right edge.
std::vector<uint32_t> Band(unsigned left, uint32_t colour = Needle) {
  std::vector<uint32_t> pixels(Side * Side, Sky);
  for (unsigned y = 0; y < Side; ++y)
    for (unsigned x = left; x < Side; ++x) pixels[y * Side + x] = colour;
  return pixels;
}

unsigned UnlikeCount(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  unsigned count = 0;
  for (unsigned y = 0; y < Side; ++y)
    for (unsigned x = 0; x < Side; ++x) count += UnlikeAt(a.data(), b.data(), Side, Side, x, y);
  return count;
}

uint32_t Brighter(uint32_t colour, int levels) {
  return colour + static_cast<uint32_t>(levels) * 0x00010101;
}

TEST(PictureLikeness, CountsWhatAViewerWouldSeeChange) {
  struct Case {
    const char* what;
    std::vector<uint32_t> a, b;
    unsigned unlike;
  };
  const Case cases[] = {
      {"the same picture", Band(4), Band(4), 0},
      {"an edge one pixel over", Band(4), Band(3), 0},
      {"an edge two pixels over: each column between lacks a like pixel near", Band(4), Band(2),
       2 * Side},
      {"every channel off by the tolerance", Band(4),
       Band(4, Brighter(Needle, LikeChannelTolerance)), 0},
      {"off by one more", Band(4), Band(4, Brighter(Needle, LikeChannelTolerance + 1)), Side * 4},
      {"a band only the first has", Band(7), Band(Side), Side},
      {"a band only the second has", Band(Side), Band(7), Side},
  };
  for (const Case& c : cases) EXPECT_EQ(UnlikeCount(c.a, c.b), c.unlike) << c.what;
}

TEST(PictureLikeness, LooksOnlyAsFarAsTheReach) {
  // A dot in a, the same dot LikeReach + 1 pixels away in b: both unlike.
  std::vector<uint32_t> a(Side * Side, Sky), b(Side * Side, Sky);
  a[0] = Needle;
  b[LikeReach + 1] = Needle;
  EXPECT_EQ(UnlikeCount(a, b), 2u);
  b[LikeReach + 1] = Sky;
  b[LikeReach] = Needle;
  EXPECT_EQ(UnlikeCount(a, b), 0u);
}

}  // namespace
