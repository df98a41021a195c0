// The formats with no reference decoder at hand, through stb_image.
#include <stb_image.h>

#include <climits>
#include <memory>

#include "platform/d3dx/hdr_scanlines.h"
#include "platform/d3dx/image_decoders.h"

namespace {

// Reads stb's most recent failure text, so call it straight after the stb call that failed.
std::string StbFailure() { return NotAnImage("stb", stbi_failure_reason()); }

}  // namespace

bool DecodeWithStb(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
                   std::string& reason) {
  // stb takes the length as an int, so a file of exactly 2 GiB, 2147483648 bytes, is already one
  // byte too long.
  if (bytes.size() > INT_MAX) {
    reason = "not an image (file too large)";
    return false;
  }
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Gets the size without decoding the pixels, so an image over the limits is refused before
  // memory is spent on it.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    reason = StbFailure();
    return false;
  }
  if (!CheckImageSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), limits, reason))
    return false;
  if (HdrScanlinesRunPastEnd(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
    reason = "not an image (an HDR scanline runs past the end of the file)";
    return false;
  }
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) {
    reason = StbFailure();
    return false;
  }
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  // The load expands every pixel to four channels, but channels still holds the file's own count:
  // 2 is grey with alpha, 4 is RGBA.
  image.hasAlpha = channels == 2 || channels == 4;
  image.bgra.resize(size_t{image.width} * image.height * 4);
  // stb gives R, G, B, A and the image holds B, G, R, A: an opaque red 255, 0, 0, 255 becomes 0,
  // 0, 255, 255.
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    image.bgra[i] = rgba.get()[i + 2];
    image.bgra[i + 1] = rgba.get()[i + 1];
    image.bgra[i + 2] = rgba.get()[i];
    image.bgra[i + 3] = image.hasAlpha ? rgba.get()[i + 3] : 255;
  }
  return true;
}
