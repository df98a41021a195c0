// Decoding of image files into 32-bit pixels: JPEG (libjpeg), PNG (libpng)
// and PFM (ours) told by their signatures, anything else through stb_image
// (BMP, TGA, Radiance HDR, and binary PPM and PGM of 8-bit samples).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/decoded_image.h"

// Reads the size from the header first and refuses an image wider or higher
// than the limits before decoding it. On failure reason says why.
bool DecodeImage(const std::vector<uint8_t>& bytes, uint32_t maxWidth, uint32_t maxHeight,
                 DecodedImage& image, std::string& reason);
