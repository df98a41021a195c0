// Image files that must fail, each with one line naming the file and why,
// rather than hang, read out of bounds or load as a picture: headers the
// decoders read differently from what they look like, and files cut short.
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "d3dx_device_test.h"
#include "texture_fixtures.h"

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

// An image of 17 by 9 pixels (rows that need padding) of the kind the
// name's extension says, as stb writes it; TGA with and without run lengths.
Bytes Written(const std::string& name, bool runLengths = false) {
  std::vector<uint8_t> pixels(17 * 9 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 5);
  stbi_write_tga_with_rle = runLengths;
  if (name.ends_with(".bmp")) stbi_write_bmp(name.c_str(), 17, 9, 3, pixels.data());
  if (name.ends_with(".tga")) stbi_write_tga(name.c_str(), 17, 9, 3, pixels.data());
  if (name.ends_with(".png")) stbi_write_png(name.c_str(), 17, 9, 3, pixels.data(), 17 * 3);
  stbi_write_tga_with_rle = 1;
  return ReadBytes(name);
}

Bytes Without(Bytes bytes, size_t last) {
  bytes.resize(bytes.size() - last);
  return bytes;
}

struct Refusal {
  const char* file;
  Bytes bytes;
  const char* text;  // the failure text after "<file>: "
};

class ImageRefusal : public D3DXDeviceTest {
 protected:
  // Writes the file and loads it as a texture, which it lets go of again.
  HRESULT Load(const char* file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result = D3DXCreateTextureFromFileA(device, file, &texture);
    EXPECT_EQ(texture != nullptr, SUCCEEDED(result));
    if (texture) texture->Release();
    return result;
  }

  // A text that ends in ": " is the line's start: the library's own words follow.
  void ExpectRefused(const Refusal& c) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Load(c.file, c.bytes), D3DXERR_INVALIDDATA);
    const std::string line = std::string(c.file) + ": " + c.text;
    if (line.ends_with(": "))
      EXPECT_EQ(FailureText().rfind(line, 0), 0u) << FailureText();
    else
      EXPECT_EQ(FailureText(), line);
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
       FromText(
           std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\0\n-Y 1 +X 8\n\x02\x02\x00\x08", 50)),
       "not an image (an HDR scanline runs past the end of the file)"},
      {"filled.jpg", filled, "not an image (stb: unknown image type)"},
      // A whole 1 by 1 GIF: not a format textures are read from.
      {"dot.gif", Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                        0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                        0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B},
       "not an image (stb: unknown image type)"},
      {"lowest-height.bmp", BmpOfHeight(0x80000000u),
       "not an image (its header gives a size of 16x-2147483648)"},
      // The decoder's int would overflow on the width, found past two comments.
      {"wide.pgm", FromText("P5\n# a\n#b\r 3000000000 1 255\n\x01"),
       "not an image (a number in its PGM or PPM header has more than 9 digits)"},
      {"deep.ppm", FromText(std::string("P6 1 1 65535\n\x10\x00\x40\x00\xC0\x00", 19)),
       "not an image (PGM and PPM files of 16-bit samples are not read)"},
  };
  for (const Refusal& c : cases) ExpectRefused(c);
  // Comments, nine digits and 8-bit samples are fine.
  EXPECT_EQ(Load("commented.pgm", FromText(std::string("P5\n# a\n#b\r 2 000000001 255\n\x01\x02"))),
            S_OK)
      << FailureText();
}

TEST_F(ImageRefusal, FilesCutShortOfTheirPixels) {
  const Bytes bark = ReadBytes(MATERIALS_DIR "/bark.jpg");
  const Bytes progressive = fixtures::ProgressiveJpeg(bark);
  const Bytes bmp = Written("whole.bmp"), tga = Written("whole.tga"),
              packed = Written("packed.tga", true), png = Written("whole.png");
  const char* endedEarly = "not an image (libjpeg: Premature end of JPEG file)";
  const char* pixelsMissing = "not an image (the file ends before its pixels do)";
  const Refusal cases[] = {
      {"half.jpg", Bytes(bark.begin(), bark.begin() + bark.size() / 2), endedEarly},
      {"no-end-marker.jpg", Without(bark, 2), endedEarly},
      // Cut inside a later scan.
      {"progressive-cut.jpg", Without(progressive, progressive.size() / 4), endedEarly},
      {"short.bmp", Without(bmp, 4), pixelsMissing},
      {"headers-only.bmp", Bytes(bmp.begin(), bmp.begin() + 30), pixelsMissing},
      {"short.tga", Without(tga, 1), pixelsMissing},
      {"header-cut.tga", Bytes(tga.begin(), tga.begin() + 17), pixelsMissing},
      {"short-packed.tga", Without(packed, 1), pixelsMissing},
      {"half.png", Bytes(png.begin(), png.begin() + png.size() / 2), "not an image (libpng: "},
      {"short.ppm", FromText("P6\n2 2\n255\n" + std::string(11, '\x40')), pixelsMissing},
      {"short.pgm", FromText("P5 # grey\n2 2 255 \x01\x02\x03"), pixelsMissing},
  };
  for (const Refusal& c : cases) ExpectRefused(c);
  // Whole, each loads; so does a BMP whose last row goes without its padding.
  const Refusal whole[] = {
      {"bark.jpg", bark, ""},
      {"progressive.jpg", progressive, ""},
      {"whole.bmp", bmp, ""},
      {"unpadded.bmp", Without(bmp, 1), ""},
      {"whole.tga", tga, ""},
      {"packed.tga", packed, ""},
      {"whole.ppm", FromText("P6\n2 2\n255\n" + std::string(12, '\x40')), ""},
      {"whole.pgm", FromText("P5 # grey\n2 2 255 \x01\x02\x03\x04"), ""},
  };
  for (const Refusal& c : whole)
    EXPECT_EQ(Load(c.file, c.bytes), S_OK) << c.file << ": " << FailureText();
}

}  // namespace
