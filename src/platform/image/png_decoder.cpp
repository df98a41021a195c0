// PNG through libpng's simplified reading interface, which keeps its errors
// and warnings in the image record rather than printing them.
#include <png.h>

#include "platform/image/image_decoders.h"

namespace {

// Frees what libpng holds for the image, however the read ended.
struct PngRead {
  png_image image{};
  PngRead() { image.version = PNG_IMAGE_VERSION; }
  ~PngRead() { png_image_free(&image); }
};

}  // namespace

bool DecodePng(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
               std::string& reason) {
  PngRead read;
  if (!png_image_begin_read_from_memory(&read.image, bytes.data(), bytes.size())) {
    reason = NotAnImage("libpng", read.image.message);
    return false;
  }
  if (!CheckImageSize(read.image.width, read.image.height, limits, reason)) return false;
  // 16-bit samples with no gAMA or sRGB chunk are taken as encoded the way
  // 8-bit ones are, not as linear light, as image editors write them.
  read.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // A tRNS chunk counts as alpha, as it does for libpng.
  image.hasAlpha = (read.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  read.image.format = PNG_FORMAT_BGRA;
  image.width = read.image.width;
  image.height = read.image.height;
  image.bgra.resize(PNG_IMAGE_SIZE(read.image));
  if (!png_image_finish_read(&read.image, nullptr, image.bgra.data(), 0, nullptr)) {
    reason = NotAnImage("libpng", read.image.message);
    return false;
  }
  return true;
}
