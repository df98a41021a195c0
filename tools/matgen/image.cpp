/*
 * Stores colours as three bytes per pixel and encodes a finished picture into memory in the format
 * its file name asks for. Set and Get index the buffer unchecked, so x and y must lie inside the
 * image; BlendWrapped folds its coordinates first and then goes through both.
 */
#include "image.h"

#include <stb_image_write.h>

#include <cmath>

namespace {

uint8_t ToByte(double v) { return uint8_t(std::lround(Clamp01(v) * 255.0)); }

// The size test comes first because the subtraction would wrap for a text shorter than the suffix.
// Case counts.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The encoder may hand over its output in several pieces, so each is added at the end.
void Append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  auto* begin = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

constexpr int JpegQuality = 92;

}  // namespace

void Image::Set(int x, int y, Vec3 colour) {
  uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  p[0] = ToByte(colour.x);
  p[1] = ToByte(colour.y);
  p[2] = ToByte(colour.z);
}

Vec3 Image::Get(int x, int y) const {
  const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

void Image::BlendWrapped(int x, int y, Vec3 colour, double alpha) {
  // The remainder keeps the sign of x: at width 256, -1 gives -1, and adding 256 before the second
  // remainder gives 255.
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  Vec3 old = Get(x, y);
  Set(x, y, old + (colour - old) * alpha);
}

bool EncodeImage(const std::string& fileName, const Image& image, std::vector<uint8_t>& bytes,
                 std::string& error) {
  bytes.clear();
  int ok = 0;
  const void* pixels = image.rgb.data();
  if (EndsWith(fileName, ".png"))
    ok = stbi_write_png_to_func(Append, &bytes, image.width, image.height, 3, pixels,
                                image.width * 3);
  else if (EndsWith(fileName, ".bmp"))
    ok = stbi_write_bmp_to_func(Append, &bytes, image.width, image.height, 3, pixels);
  else if (EndsWith(fileName, ".jpg"))
    ok = stbi_write_jpg_to_func(Append, &bytes, image.width, image.height, 3, pixels, JpegQuality);
  else {
    error = fileName + ": no image format for this file name extension";
    return false;
  }
  if (!ok) {
    error = fileName + ": the image encoder failed";
    return false;
  }
  return true;
}
