// The decoders behind DecodeImage, one per library, and what they share.
// Each fills the image (top row first, B, G, R, A) or says why not; each
// refuses an image beyond the limits before decoding its pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/decoded_image.h"

// The largest image decoded at all, whatever the device allows: a guard
// against small files that expand into gigabytes.
constexpr uint64_t MaxImagePixels = uint64_t{1} << 26;

struct ImageLimits {
  uint32_t maxWidth, maxHeight;
};

bool DecodeJpeg(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
                std::string& reason);
bool DecodePng(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
               std::string& reason);
// Portable float maps, told by "PF" or "Pf" and a whitespace byte.
bool IsPfm(const std::vector<uint8_t>& bytes);
bool DecodePfm(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
               std::string& reason);
// BMP, TGA, Radiance HDR, and binary PGM and PPM of 8-bit samples.
bool DecodeWithStb(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
                   std::string& reason);

// False, with the reason, for an image wider or higher than the limits or
// of more than MaxImagePixels.
bool CheckImageSize(uint64_t width, uint64_t height, ImageLimits limits, std::string& reason);

// "not an image (<library>: <message>)", the message's bytes outside
// printable ASCII written as \xNN: decoders can quote the file's bytes, and
// the reason stays on one line.
std::string NotAnImage(const char* library, const char* message);
