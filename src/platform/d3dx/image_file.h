// Decoding of image files into 32-bit pixels: JPEG (libjpeg), PNG (libpng)
// and PFM (ours) told by their signatures, anything else through stb_image
// (BMP, TGA, Radiance HDR, and binary PPM and PGM of 8-bit samples).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;      // the file carries an alpha channel
  std::vector<uint8_t> bgra;  // top row first; B, G, R, A per pixel (A 255 without alpha)
};

// The largest image decoded at all, whatever the device allows: a guard
// against small files that expand into gigabytes.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// Reads the size from the header first and refuses an image wider or higher
// than the limits before decoding it. On failure reason says why.
bool DecodeImage(const std::vector<uint8_t>& bytes, uint32_t maxWidth, uint32_t maxHeight,
                 DecodedImage& image, std::string& reason);
