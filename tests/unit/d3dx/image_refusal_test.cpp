// Image files that must fail, each with one line naming the file and why,
// rather than hang, read out of bounds or load as a picture: headers the
// decoders read differently from what they look like, and files cut short.
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A BMP of 16 by 2 pixels with its height field set to `height`.
Bytes BmpOfHeight(uint32_t height) {
  const std::vector<uint8_t> pixels(16 * 2 * 3, 90);
  stbi_write_bmp("whole.bmp", 16, 2, 3, pixels.data());
  Bytes bmp = ReadBytes("whole.bmp");
  for (int i = 0; i < 4; ++i) bmp[22 + i] = static_cast<uint8_t>(height >> (8 * i));
  return bmp;
}

struct Refusal {
  const char* file;
  Bytes bytes;
  const char* text;  // the failure text after "<file>: "
};

class ImageRefusal : public DeviceTest {
 protected:
  void ExpectRefused(const Refusal& c) {
    SCOPED_TRACE(c.file);
    std::ofstream(c.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, c.file, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(FailureText(), std::string(c.file) + ": " + c.text);
  }
};

TEST_F(ImageRefusal, HeadersReadAsTheDecodersReadThem) {
  // The JPEG fuzz finding with fill bytes before its start marker: libjpeg
  // wants the marker first, and stb's JPEG decoder (whose Huffman tables
  // overflowed on it) is not there to take it.
  Bytes filled = ReadBytes(OCC_FUZZ_REGRESSIONS "/jpeg-huffman-table-over-256-codes-in-header.jpg");
  filled.insert(filled.begin(), {0xFF, 0xFF, 0xFF});
  const Refusal cases[] = {
      // The header ends at a line starting with NUL; a scanline follows that
      // runs past the end of the file, where the decoder spins for ever.
      {"nul-line.hdr",
       FromText(std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\0\n-Y 1 +X 8\n\x02\x02\x00\x08", 50)),
       "not an image (an HDR scanline runs past the end of the file)"},
      {"filled.jpg", filled, "not an image (stb: unknown image type)"},
      // A whole 1 by 1 GIF: not a format textures are read from.
      {"dot.gif",
       Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
             0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
             0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B},
       "not an image (stb: unknown image type)"},
      {"lowest-height.bmp", BmpOfHeight(0x80000000u),
       "not an image (its header gives a size of 16x-2147483648)"},
  };
  for (const Refusal& c : cases) ExpectRefused(c);
}

}  // namespace
