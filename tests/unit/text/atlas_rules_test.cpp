// The arithmetic of the atlas build, value by value at the boundaries.
#include <gtest/gtest.h>

#include "text/atlas_rules.h"

namespace {

TEST(AtlasRules, AtlasSideSteppedByPointSize) {
  const struct {
    uint32_t points, side;
  } cases[] = {{0, 256},   {15, 256},  {16, 512},   {30, 512},          {31, 1024},
               {60, 1024}, {61, 2048}, {500, 2048}, {0xFFFFFFFFu, 2048}};
  for (const auto& c : cases) EXPECT_EQ(WantedAtlasSide(c.points), c.side) << c.points;
}

TEST(AtlasRules, MulDivRoundsToNearestHalvesAwayFromZero) {
  const struct {
    int32_t number, numerator, denominator, result;
  } cases[] = {
      {8, 96, 72, 11},                 // 10.67: the overlay's 8 points at 96 pixels per inch
      {61, 48, 72, 41},                // 40.67: 61 points on an atlas scaled to one half
      {3, 3, 2, 5},                    // 4.5 rounds up
      {-3, 3, 2, -5},                  // -4.5 rounds away from zero
      {3, -3, -2, 5},                  // both signs negative
      {5, 1, 4, 1},                    // 1.25 rounds down
      {7, 1, 0, -1},                   // no quotient
      {0x40000000, 2, 4, 0x20000000},  // the product needs 64 bits
      {0x40000000, 4, 2, -1},          // so does the quotient
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(AtlasRules, CellMarginIsTheSinglePrecisionProductRoundedUp) {
  // 10 and 50 are where a double-precision product would round the other way.
  const struct {
    int32_t lineHeight;
    uint32_t margin;
  } cases[] = {{0, 0}, {1, 1}, {10, 3}, {13, 4}, {20, 6}, {50, 16}};
  for (const auto& c : cases) EXPECT_EQ(CellMarginFor(c.lineHeight), c.margin) << c.lineHeight;
}

TEST(AtlasRules, TexelAlphaIsTheUpperNibbleOfTheBlueByte) {
  const struct {
    uint32_t pixel;
    uint16_t texel;
  } cases[] = {
      // clang-format off
      {0x00000000, 0x0000}, {0x0000000F, 0x0000}, {0x00000010, 0x1FFF}, {0x0000001F, 0x1FFF},
      {0x00000080, 0x8FFF}, {0x000000F0, 0xFFFF}, {0x000000FF, 0xFFFF},
      // Red, green and the top byte play no part.
      {0xFFFFFF0F, 0x0000}, {0x00FFFF00, 0x0000}, {0xFF000020, 0x2FFF},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(AtlasTexel(c.pixel), c.texel) << std::hex << c.pixel;
}

}  // namespace
