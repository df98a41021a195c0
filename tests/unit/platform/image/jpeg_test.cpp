// JPEG through libjpeg: a progressive file with stray bytes between its
// segments, as image editors write them, gives libjpeg's own pixels; Adobe
// CMYK files; libjpeg's errors in the failure text.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// After the standard headers: it needs size_t and FILE declared.
#include <jpeglib.h>

#include "d3dx_device_test.h"
#include "texture_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

int Warnings = 0;
void CountWarning(j_common_ptr, int level) { Warnings += level < 0; }

// libjpeg-turbo's own decoding, as B, G, R, A rows; counts its warnings.
Bytes LibjpegPixels(const Bytes& jpeg, int& warnings) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors);
  errors.emit_message = CountWarning;
  Warnings = 0;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  EXPECT_TRUE(info.progressive_mode);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  Bytes pixels(size_t{info.output_width} * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + size_t{info.output_scanline} * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  warnings = Warnings;
  return pixels;
}

Bytes TopLevel(IDirect3DTexture9* texture) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  Bytes out;
  for (UINT row = 0; row < desc.Height; ++row) {
    const auto* start = static_cast<const uint8_t*>(locked.pBits) + locked.Pitch * row;
    out.insert(out.end(), start, start + desc.Width * 4);
  }
  texture->UnlockRect(0);
  return out;
}

using JpegFile = D3DXDeviceTest;

TEST_F(JpegFile, AProgressiveFileWithStrayBytesGivesLibjpegsOwnPixels) {
  const Bytes progressive = fixtures::ProgressiveJpeg(ReadBytes(MATERIALS_DIR "/bark.jpg"));
  const Bytes stray = fixtures::WithStrayBytes(progressive);
  int warnings = 0;
  const Bytes expected = LibjpegPixels(progressive, warnings);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(LibjpegPixels(stray, warnings), expected);
  EXPECT_EQ(warnings, 2);  // one for each place with stray bytes
  WriteBytes("bark.jpg", stray);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, "bark.jpg", &texture), S_OK) << FailureText();
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  EXPECT_TRUE(TopLevel(texture) == expected);
  texture->Release();
}

// Adobe's CMYK stores the inks inverted: 255 is no ink.
TEST_F(JpegFile, ReadsAdobeCmyk) {
  jpeg_error_mgr errors;
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  // No cyan, half magenta, full yellow, no black: orange.
  Bytes row;
  for (int x = 0; x < 8; ++x) row.insert(row.end(), {255, 128, 0, 255});
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  WriteBytes("cmyk.jpg", Bytes(bytes, bytes + size));
  jpeg_destroy_compress(&info);
  std::free(bytes);

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, "cmyk.jpg", &texture), S_OK) << FailureText();
  const Bytes texels = TopLevel(texture);
  EXPECT_NEAR(texels[0], 0, 3);    // blue
  EXPECT_NEAR(texels[1], 128, 3);  // green
  EXPECT_NEAR(texels[2], 255, 3);  // red
  EXPECT_EQ(texels[3], 255);
  texture->Release();
}

TEST_F(JpegFile, FailsWithLibjpegsReason) {
  const Bytes whole = ReadBytes(MATERIALS_DIR "/bark.jpg");
  struct Case {
    const char* file;
    Bytes bytes;
    const char* text;
  };
  const Case cases[] = {
      // The start of image and nothing more: libjpeg supplies the end, and finds no image.
      {"start.jpg",
       {0xFF, 0xD8},
       "start.jpg: not an image (libjpeg: JPEG datastream contains no image)"},
      // A frame header whose length runs past its marker.
      {"bad-length.jpg",
       {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x01},
       "bad-length.jpg: not an image (libjpeg: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(c.file, c.bytes);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, c.file, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(FailureText().rfind(c.text, 0), 0u) << FailureText();
  }
  EXPECT_TRUE(null_platform::LogContaining("CreateTexture").empty());
}

}  // namespace
