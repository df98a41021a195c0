#pragma once

#include "vec.h"

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, rows top to bottom (texture v = 0 is the top row).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  Image(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3, 0) {}

  // Colours are linear 0..1 per channel, clamped and rounded to 8 bits.
  void Set(int x, int y, Vec3 colour);
  Vec3 Get(int x, int y) const;
  // Mixes `colour` over the pixel with weight `alpha`; x and y wrap, so
  // strokes drawn across an edge continue on the opposite side.
  void BlendWrapped(int x, int y, Vec3 colour, double alpha);
};

// Encodes the image in the format its file name's extension names (.png,
// .bmp or .jpg). Returns false with a message when the extension is unknown
// or the encoder fails.
bool EncodeImage(const std::string& fileName, const Image& image, std::vector<uint8_t>& bytes,
                 std::string& error);
