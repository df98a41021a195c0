// Through libpng's simplified writing interface, into memory, which keeps
// its errors in the image record rather than printing them.
#include "platform/image/png_writer.h"

#include <png.h>

namespace {

// The destructor frees what libpng still holds for the image on each way out of EncodePng, failed
// or not.
struct PngWrite {
  png_image image{};
  PngWrite() { image.version = PNG_IMAGE_VERSION; }
  ~PngWrite() { png_image_free(&image); }
};

}  // namespace

bool EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra,
               std::vector<uint8_t>& png, std::string& reason) {
  PngWrite write;
  write.image.width = width;
  write.image.height = height;
  write.image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  // PNG_FORMAT_RGB wants red first while the source has blue first, so a pixel of bytes 10, 20,
  // 30, x comes out as 30, 20, 10 and its fourth byte is dropped.
  for (size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3) {
    rgb[o] = bgra[i + 2];
    rgb[o + 1] = bgra[i + 1];
    rgb[o + 2] = bgra[i];
  }
  png_alloc_size_t size = 0;
  const auto stride = static_cast<png_int_32>(width * 3);
  // With no buffer given, libpng only stores in size the room the encoded file needs, which the
  // second call then fills.
  if (!png_image_write_to_memory(&write.image, nullptr, &size, 0, rgb.data(), stride, nullptr)) {
    reason = std::string("cannot encode PNG: ") + write.image.message;
    return false;
  }
  png.resize(size);
  if (!png_image_write_to_memory(&write.image, png.data(), &size, 0, rgb.data(), stride, nullptr)) {
    reason = std::string("cannot encode PNG: ") + write.image.message;
    return false;
  }
  // The second call leaves in size the number of bytes it wrote, so the vector ends exactly where
  // the file does.
  png.resize(size);
  return true;
}
