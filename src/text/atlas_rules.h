// The arithmetic of the atlas build, each rule on its own so that it can be
// checked value by value.
#pragma once

#include <cstdint>

// The side of the square atlas a point size asks for: 256 up to 15 points,
// 512 up to 30, 1024 up to 60, 2048 above.
uint32_t WantedAtlasSide(uint32_t pointSize);

// number * numerator / denominator, rounded to the nearest integer with
// halves away from zero, through a 64-bit product; -1 for a zero
// denominator or a quotient outside 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The margin left and right of every cell: the line height times the
// single-precision 0.3, rounded to single precision, then up to an integer
// (10 gives 3, 50 gives 16).
uint32_t CellMarginFor(int32_t lineHeight);

// The A4R4G4B4 texel for one pixel of the white-on-black image: white with
// the upper four bits of the blue byte as alpha, or 0 where they are 0.
uint16_t AtlasTexel(uint32_t pixel);
