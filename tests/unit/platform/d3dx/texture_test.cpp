// Textures from image files: format, size, the mip chain and its texels, and
// the failures, each naming the file and why.
#include <png.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "d3dx_device_test.h"

namespace {

// 4 by 2 pixels, R, G, B, A.
const std::vector<uint8_t> Pixels = {
    255, 0, 0, 255, 0,   255, 0,   255, 0,  0,  255, 128, 255, 255, 255, 0,
    0,   0, 0, 255, 100, 100, 100, 255, 10, 20, 30,  40,  200, 150, 100, 50,
};

// The pixels with only the first `channels` components (1: the red one, as grey).
std::vector<uint8_t> Channels(int channels) {
  std::vector<uint8_t> out;
  // The step of 4 walks whole pixels, so the result is 8 * channels bytes with no padding. With 2
  // channels, red serves as the grey and green as the alpha: the first pixel, 255, 0, 0, 255,
  // becomes white with alpha 0.
  for (size_t i = 0; i < Pixels.size(); i += 4)
    out.insert(out.end(), Pixels.begin() + i, Pixels.begin() + i + channels);
  return out;
}

// Writes Pixels as a 4 by 2 image in the format that the extension of the name selects. The match
// is exact and lower case; a name with another extension writes no file at all.
void WriteImage(const std::string& name, int channels) {
  const std::vector<uint8_t> data = Channels(channels);
  const std::string extension = std::filesystem::path(name).extension();
  // The PNG writer takes the row stride in bytes, here 4 pixels without padding; the BMP and TGA
  // writers expect packed rows and take none.
  if (extension == ".png") stbi_write_png(name.c_str(), 4, 2, channels, data.data(), 4 * channels);
  if (extension == ".bmp") stbi_write_bmp(name.c_str(), 4, 2, channels, data.data());
  if (extension == ".tga") stbi_write_tga(name.c_str(), 4, 2, channels, data.data());
}

using TextureFromFile = D3DXDeviceTest;

TEST_F(TextureFromFile, TakesFormatSizeAndTexelsFromTheFile) {
  struct Case {
    const char* file;
    int channels;
    D3DFORMAT format;
    // D3DCOLOR is 0xAARRGGBB while Pixels holds R, G, B, A, so the third pixel, 0, 0, 255, 128, is
    // expected as 0x800000FF.
    D3DCOLOR firstTexel, thirdTexel;  // (0, 0) and (2, 0)
  };
  // A file with an alpha channel gives A8R8G8B8, one without gives X8R8G8B8 whose top byte reads
  // 0xFF: rgb.png drops the third pixel's alpha of 128 and yields 0xFF0000FF. Grey is repeated in
  // red, green and blue.
  const Case cases[] = {
      {"rgba.png", 4, D3DFMT_A8R8G8B8, 0xFFFF0000, 0x800000FF},
      {"rgb.png", 3, D3DFMT_X8R8G8B8, 0xFFFF0000, 0xFF0000FF},
      {"grey.png", 1, D3DFMT_X8R8G8B8, 0xFFFFFFFF, 0xFF000000},
      {"grey_alpha.png", 2, D3DFMT_A8R8G8B8, 0x00FFFFFF, 0x00000000},
      {"rgb.bmp", 3, D3DFMT_X8R8G8B8, 0xFFFF0000, 0xFF0000FF},
      {"rgba.tga", 4, D3DFMT_A8R8G8B8, 0xFFFF0000, 0x800000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteImage(c.file, c.channels);
    IDirect3DTexture9* texture = nullptr;
    // An ASSERT, since the calls below go through the texture and a failed load must end the test
    // first.
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, c.file, &texture), S_OK) << FailureText();
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.format);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(texture->GetLevelCount(), 3u);  // 4x2, 2x1, 1x1
    EXPECT_EQ(Texel(texture, 0, 0, 0), c.firstTexel);
    EXPECT_EQ(Texel(texture, 0, 2, 0), c.thirdTexel);
    texture->Release();
  }
}

// A 16-bit grey PNG with no gAMA chunk, written with libpng.
void WriteSixteenBitGrey(const char* name, const std::vector<uint16_t>& samples) {
  std::FILE* file = std::fopen(name, "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // The header fields must be set before png_write_info writes them. The image is a single row,
  // one pixel for each sample.
  png_set_IHDR(png, info, static_cast<png_uint_32>(samples.size()), 1, 16, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row;
  // PNG stores 16-bit samples with the high byte first, whatever the host's order: 0x1234 goes out
  // as 0x12, 0x34.
  for (const uint16_t sample : samples)
    row.insert(row.end(), {uint8_t(sample >> 8), uint8_t(sample)});
  png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Their samples scale to 8 bits as they stand, as 8-bit ones are taken.
TEST_F(TextureFromFile, ReadsSixteenBitPngSamplesAsEncodedLikeEightBitOnes) {
  // Each sample is 257 times an 8-bit value, so plain scaling is exact: 0x8080 / 257 = 0x80. A
  // gamma conversion would shift the two middle greys, while black and white would stay the same.
  WriteSixteenBitGrey("grey16.png", {0x8080, 0x4040, 0xFFFF, 0x0000});
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, "grey16.png", &texture), S_OK) << FailureText();
  EXPECT_EQ(Texel(texture, 0, 0, 0), 0xFF808080u);
  EXPECT_EQ(Texel(texture, 0, 1, 0), 0xFF404040u);
  EXPECT_EQ(Texel(texture, 0, 2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Texel(texture, 0, 3, 0), 0xFF000000u);
  texture->Release();
}

// Worked through for the right block of level 0: red is (0 + 255 + 10 + 200) / 4 = 116.25, giving
// 0x74, and alpha is (128 + 0 + 40 + 50) / 4 = 54.5, giving 0x37, so halves round up. Colour is
// not weighted by alpha: the fully transparent white pixel counts in full.
TEST_F(TextureFromFile, FillsEachMipLevelWithTheBoxFilteredLevelAbove) {
  WriteImage("rgba.png", 4);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, "rgba.png", &texture), S_OK) << FailureText();
  // Rounded means of each 2x2 block, then of the two texels of level 1.
  EXPECT_EQ(Texel(texture, 1, 0, 0), 0xFF595919u);
  EXPECT_EQ(Texel(texture, 1, 1, 0), 0x37746AA0u);
  // Both dimensions are not halved here: level 1 is 2x1, so its height stays 1 and two texels are
  // averaged. Alpha is (255 + 55) / 2 = 155, or 0x9B.
  EXPECT_EQ(Texel(texture, 2, 0, 0), 0x9B67625Du);
  texture->Release();
}

// JPEG is lossy, so the colour is compared within 8 steps a channel, on a flat image that has no
// edges to blur. The format has no alpha, so the top byte must be exactly 0xFF. An 8x8 image has
// four levels: 8, 4, 2 and 1.
TEST_F(TextureFromFile, ReadsAJpeg) {
  std::vector<uint8_t> orange(8 * 8 * 3);
  for (size_t i = 0; i < orange.size(); i += 3)
    orange[i] = 240, orange[i + 1] = 120, orange[i + 2] = 0;
  stbi_write_jpg("orange.jpg", 8, 8, 3, orange.data(), 95);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, "orange.jpg", &texture), S_OK) << FailureText();
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  const D3DCOLOR texel = Texel(texture, 0, 3, 3);
  EXPECT_EQ(texel >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), 240, 8);
  EXPECT_NEAR(static_cast<int>((texel >> 8) & 0xFF), 120, 8);
  EXPECT_NEAR(static_cast<int>(texel & 0xFF), 0, 8);
  texture->Release();
}

// A portable float map of 1 by 2 texels, bottom row first, in either byte order.
std::string FloatMap(const char* signature, const std::vector<float>& values, bool littleEndian) {
  // The sign of the scale line tells the reader the byte order: negative means little-endian.
  std::string file = std::string(signature) + "\n1 2\n" + (littleEndian ? "-1.0" : "1.0") + "\n";
  for (const float value : values) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    // Reversing the four bytes gives big-endian output on a little-endian host, which this helper
    // assumes.
    if (!littleEndian) std::swap(bytes[0], bytes[3]), std::swap(bytes[1], bytes[2]);
    // The explicit length matters because floats contain zero bytes; 0.0f is four of them, and a C
    // string append would stop there.
    file.append(bytes, 4);
  }
  return file;
}

// In the PF cases the first three floats are the bottom texel, with blue 0.5 giving 0xBA, and the
// next three the top one, with red 2.0 giving 0xFF. The Pf case has one float a texel, repeated in
// red, green and blue.
TEST_F(TextureFromFile, ReadsFloatMapsTopRowLastWithHdrGamma) {
  struct Case {
    const char* file;
    std::string bytes;
    D3DCOLOR top, bottom;
  };
  // 0.5 maps to 255 * 0.5^(1/2.2) = 186.6, 2.0 clamps to 255.
  const Case cases[] = {
      {"little.pfm", FloatMap("PF", {0, 0, 0.5f, 2.0f, 0, 0}, true), 0xFFFF0000, 0xFF0000BA},
      {"big.pfm", FloatMap("PF", {0, 0, 0.5f, 2.0f, 0, 0}, false), 0xFFFF0000, 0xFF0000BA},
      {"grey.pfm", FloatMap("Pf", {0.5f, 1.0f}, true), 0xFFFFFFFF, 0xFFBABABA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteText(c.file, c.bytes);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, c.file, &texture), S_OK) << FailureText();
    EXPECT_EQ(Texel(texture, 0, 0, 0), c.top);
    EXPECT_EQ(Texel(texture, 0, 0, 1), c.bottom);
    texture->Release();
  }
  // Three floats fill one of the two texels. The header "PF", "1 2", "-1.0" with its line ends
  // takes 12 bytes, so the file has 12 + 12 = 24 bytes where 12 + 2 * 12 = 36 are needed.
  WriteText("short.pfm", FloatMap("PF", {0, 0, 0.5f}, true));
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileA(device, "short.pfm", &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(FailureText(),
            "short.pfm: not an image (PFM: the file ends after 24 bytes, but a 1x2 map needs 36)");
}

TEST_F(TextureFromFile, FindsTheFileThroughABackslashPathInAnotherLetterCase) {
  std::filesystem::create_directories("materials");
  WriteImage("materials/bark.png", 3);
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileA(device, "Materials\\Bark.PNG", &texture), S_OK)
      << FailureText();
  // The check above is an EXPECT, so the test goes on after a failed load and the pointer may
  // still be null here.
  if (texture) texture->Release();
}

TEST_F(TextureFromFile, FailsNamingTheFileAndWhy) {
  WriteText("empty.png", "");
  WriteText("notes.png", "not a picture at all");
  WriteImage("whole.png", 4);
  std::ifstream whole("whole.png", std::ios::binary);
  // 60 bytes hold the 8-byte PNG signature and the 25-byte IHDR chunk, so the file is still
  // recognised as a PNG and fails later, in libpng. The text in notes.png has no signature, and
  // its failure is reported by stb.
  std::string truncated(60, '\0');
  whole.read(truncated.data(), 60);
  WriteText("truncated.png", truncated);
  struct Case {
    const char* file;
    HRESULT result;
    const char* text;  // the start of the failure text
  };
  // A file that cannot be opened gives E_FAIL; one that opens but does not decode gives
  // D3DXERR_INVALIDDATA. The last two texts stop where the decoder's own message begins, so its
  // wording is not pinned.
  const Case cases[] = {
      {"missing.png", E_FAIL, "missing.png: cannot open: No such file or directory"},
      {"empty.png", D3DXERR_INVALIDDATA, "empty.png: not an image (empty file)"},
      {"notes.png", D3DXERR_INVALIDDATA, "notes.png: not an image (stb: "},
      {"truncated.png", D3DXERR_INVALIDDATA, "truncated.png: not an image (libpng: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, c.file, &texture), c.result);
    EXPECT_EQ(texture, nullptr);
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means the
    // text begins with the expected prefix.
    EXPECT_EQ(FailureText().rfind(c.text, 0), 0u) << FailureText();
  }
  // None of the four failures may get as far as asking the device for a texture.
  EXPECT_TRUE(null_platform::LogContaining("CreateTexture").empty());
}

// Only the width limit is lowered, so the 4x2 image is too wide while its height of 2 fits well
// within 4096.
TEST_F(TextureFromFile, RefusesAnImageLargerThanTheDeviceTakesBeforeDecodingIt) {
  null_platform::SetMaxTextureWidth(2);
  WriteImage("wide.png", 4);
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileA(device, "wide.png", &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(FailureText(),
            "wide.png: the image is 4x2, larger than the device's largest texture (2x4096)");
}

// The two calls fail at different stages: CreateTexture before there is a texture, LockRect when
// one already exists and has to be given up. The caller must see the same result in both cases:
// the device's own code, a null pointer and the same text.
TEST_F(TextureFromFile, PassesOnADeviceFailureAndKeepsNothing) {
  WriteImage("rgba.png", 4);
  const char* methods[] = {"CreateTexture", "LockRect"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    null_platform::FailCall(method, 1, E_OUTOFMEMORY);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, "rgba.png", &texture), E_OUTOFMEMORY);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(FailureText(), "rgba.png: cannot create its texture: out of memory");
  }
}

}  // namespace
