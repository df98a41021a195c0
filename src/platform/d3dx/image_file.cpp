#include "platform/d3dx/image_file.h"

#include <climits>
#include <cstdio>
#include <memory>

#include <stb_image.h>

#include "platform/d3dx/hdr_scanlines.h"
#include "platform/d3dx/jpeg_tables.h"

namespace {

// The decoder's reason can quote bytes of the file (an unknown PNG chunk's
// type); those outside printable ASCII are written as \xNN, so that the
// reason stays on one line.
std::string Printable(const char* text) {
  std::string out;
  for (; *text; ++text) {
    const auto byte = static_cast<unsigned char>(*text);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *text;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

std::string NotAnImage() { return "not an image (stb: " + Printable(stbi_failure_reason()) + ")"; }

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

bool CheckSize(int width, int height, uint32_t maxWidth, uint32_t maxHeight, std::string& reason) {
  const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
  if (w > maxWidth || h > maxHeight) {
    reason = "the image is " + SizeText(w, h) + ", larger than the device's largest texture (" +
             SizeText(maxWidth, maxHeight) + ")";
    return false;
  }
  if (w * h > kMaxImagePixels) {
    reason = "the image is " + SizeText(w, h) + ", more than " + std::to_string(kMaxImagePixels) +
             " pixels";
    return false;
  }
  return true;
}

}  // namespace

bool DecodeImage(const std::vector<uint8_t>& bytes, uint32_t maxWidth, uint32_t maxHeight,
                 DecodedImage& image, std::string& reason) {
  if (bytes.empty()) {
    reason = "not an image (empty file)";
    return false;
  }
  if (bytes.size() > INT_MAX) {
    reason = "not an image (file too large)";
    return false;
  }
  if (IsJpeg(bytes) && HasOversizedHuffmanTable(bytes)) {
    reason = "not an image (a JPEG Huffman table of more than 256 codes)";
    return false;
  }
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    reason = NotAnImage();
    return false;
  }
  if (!CheckSize(width, height, maxWidth, maxHeight, reason)) return false;
  if (HdrScanlinesRunPastEnd(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
    reason = "not an image (an HDR scanline runs past the end of the file)";
    return false;
  }
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) {
    reason = NotAnImage();
    return false;
  }
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  image.hasAlpha = channels == 2 || channels == 4;
  image.bgra.resize(size_t{image.width} * image.height * 4);
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    image.bgra[i] = rgba.get()[i + 2];
    image.bgra[i + 1] = rgba.get()[i + 1];
    image.bgra[i + 2] = rgba.get()[i];
    image.bgra[i + 3] = image.hasAlpha ? rgba.get()[i + 3] : 255;
  }
  return true;
}
