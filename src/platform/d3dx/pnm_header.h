// A guard in front of the portable any-map decoder: stb_image reads the
// numbers of a PGM or PPM header into an int with no bound, so a number of
// ten digits or more overflows it.
#pragma once

#include <cstdint>
#include <vector>

// Whether the file is a binary PGM or PPM ("P5", "P6") whose width, height
// or largest value, read the way the decoder reads them (whitespace and
// comments between), has more digits than an int holds.
bool PnmHeaderNumberTooLong(const std::vector<uint8_t>& bytes);
