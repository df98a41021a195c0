// An image decoded into 32-bit pixels: what DecodeImage returns and what
// each decoder behind it fills.
#pragma once

#include <cstdint>
#include <vector>

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;      // the file carries an alpha channel
  std::vector<uint8_t> bgra;  // top row first; B, G, R, A per pixel (A 255 without alpha)
};
