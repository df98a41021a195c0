// Windows BMP encoding: 24 bits per pixel, rows bottom-up, as every image
// reader expects.
#pragma once

#include <cstdint>
#include <vector>

// bgra holds width·height pixels, top row first, four bytes each (blue,
// green, red, unused), as a 32-bit D3DFMT_X8R8G8B8 surface lays them out.
std::vector<uint8_t> EncodeBmp(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra);
