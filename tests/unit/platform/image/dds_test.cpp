// DDS files: each layout against known texels, the file's own mip levels
// kept, DXT decoded where the device samples none, and headers that lie.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "d3dx_device_test.h"
#include "gfx/format_layout.h"
#include "texture_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void WriteDds(const std::string& name, D3DFORMAT format, UINT width, UINT height, UINT levels,
              const Bytes& data) {
  WriteBytes(name, fixtures::DdsBytes(fixtures::DdsHeaderFor(format, width, height, levels), data));
}

// A level as locked, rows packed: what the texture holds of it.
Bytes LevelBytes(IDirect3DTexture9* texture, UINT level, D3DFORMAT format, UINT width,
                 UINT height) {
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  Bytes out;
  const UINT rowBytes = RowBytes(format, width);
  for (UINT row = 0; row < RowCount(format, height); ++row) {
    const auto* start = static_cast<const uint8_t*>(locked.pBits) + locked.Pitch * row;
    out.insert(out.end(), start, start + rowBytes);
  }
  texture->UnlockRect(level);
  return out;
}

// One block, or a row of four texels: what each layout stores for four
// known colours.
struct Layout {
  D3DFORMAT format;
  Bytes first;         // the 4x4 block (DXT) or the row of 4 texels
  D3DCOLOR texels[4];  // (0, 0) to (3, 0), decoded
  D3DFORMAT decodedFormat;
};

// DXT colour endpoints red (F800) and blue (001F): the four-colour palette is
// red, blue, and the thirds between them, indices 0, 1, 2, 3 for the first row.
const Bytes RedBlueColours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Layout Layouts[] = {
    {D3DFMT_A8R8G8B8,
     {0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
     {0x40302010, 0x00000000, 0xFFFFFFFF, 0x04030201},
     D3DFMT_A8R8G8B8},
    {D3DFMT_X8R8G8B8,
     {0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
     {0xFF302010, 0xFF000000, 0xFFFFFFFF, 0xFF030201},
     D3DFMT_X8R8G8B8},
    {D3DFMT_R8G8B8,
     {0x10, 0x20, 0x30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 1, 2, 3},
     {0xFF302010, 0xFF000000, 0xFFFFFFFF, 0xFF030201},
     D3DFMT_X8R8G8B8},
    // 0x8410: 5-bit 16, 6-bit 32, 5-bit 16, widened by repeating the high bits.
    {D3DFMT_R5G6B5,
     {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284},
     D3DFMT_X8R8G8B8},
    {D3DFMT_A1R5G5B5,
     {0x00, 0xFC, 0x1F, 0x00, 0xE0, 0x83, 0xFF, 0x7F},
     {0xFFFF0000, 0x000000FF, 0xFF00FF00, 0x00FFFFFF},
     D3DFMT_A8R8G8B8},
    {D3DFMT_A4R4G4B4,
     {0x21, 0x84, 0x00, 0xF0, 0xFF, 0x0F, 0x0F, 0x00},
     {0x88442211, 0xFF000000, 0x00FFFFFF, 0x000000FF},
     D3DFMT_A8R8G8B8},
    {D3DFMT_DXT1,
     RedBlueColours,
     {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA},
     D3DFMT_A8R8G8B8},
    // Endpoints blue, red: the three-colour mode, its last entry transparent black.
    {D3DFMT_DXT1,
     {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00},
     {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000},
     D3DFMT_A8R8G8B8},
    // Equal endpoints (red, red) are the three-colour mode too: index 3 is
    // how cut-out texels are stored, transparent black.
    {D3DFMT_DXT1,
     {0x00, 0xF8, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00},
     {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0x00000000},
     D3DFMT_A8R8G8B8},
    // Alphas F, 0, 8, 4 for the first row.
    {D3DFMT_DXT3,
     Joined({0x0F, 0x48, 0, 0, 0, 0, 0, 0}, RedBlueColours),
     {0xFFFF0000, 0x000000FF, 0x88AA0055, 0x445500AA},
     D3DFMT_A8R8G8B8},
    // Alpha endpoints 255 and 0, indices 0, 1, 2, 7: 255, 0, 6/7 of 255, 1/7 of it.
    {D3DFMT_DXT5,
     Joined({0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0}, RedBlueColours),
     {0xFFFF0000, 0x000000FF, 0xDAAA0055, 0x245500AA},
     D3DFMT_A8R8G8B8},
    // Alpha endpoints 0x40 and 0x80 (first not above second: the six-alpha
    // mode), indices 0, 1, 6, 7: 0x40, 0x80, then the fixed 0 and 255.
    {D3DFMT_DXT5,
     Joined({0x40, 0x80, 0x88, 0x0F, 0, 0, 0, 0}, RedBlueColours),
     {0x40FF0000, 0x800000FF, 0x00AA0055, 0xFF5500AA},
     D3DFMT_A8R8G8B8},
};

// A level of the layout of width x height whose every block or row of four
// texels is `first`.
Bytes Level(const Layout& layout, UINT width, UINT height) {
  Bytes level;
  const size_t size = size_t{RowBytes(layout.format, width)} * RowCount(layout.format, height);
  while (level.size() < size) level.insert(level.end(), layout.first.begin(), layout.first.end());
  level.resize(size);
  return level;
}

UINT HeightOf(const Layout& layout) { return IsCompressed(layout.format) ? 4 : 1; }

using DdsFile = D3DXDeviceTest;

TEST_F(DdsFile, DecodesASingleLevelOfEachLayoutToKnownTexelsWithTheFullChain) {
  for (const Layout& layout : Layouts) {
    SCOPED_TRACE(layout.format);
    WriteDds("one.dds", layout.format, 4, HeightOf(layout), 1, Level(layout, 4, HeightOf(layout)));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, "one.dds", &texture), S_OK) << FailureText();
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, layout.decodedFormat);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(Texel(texture, 0, x, 0), layout.texels[x]) << x;
    texture->Release();
  }
}

TEST_F(DdsFile, KeepsTheFormatAndEachStoredLevelOfAFileWithMipLevels) {
  for (const Layout& layout : Layouts) {
    if (layout.format == D3DFMT_R8G8B8) continue;  // kept as 32 bits: below
    SCOPED_TRACE(layout.format);
    // 8x8 to 1x1, each level with bytes of its own.
    Bytes data, expected[4];
    for (UINT level = 0; level < 4; ++level) {
      expected[level] = Level(layout, 8 >> level, 8 >> level);
      for (uint8_t& byte : expected[level]) byte = static_cast<uint8_t>(byte + level);
      data.insert(data.end(), expected[level].begin(), expected[level].end());
    }
    WriteDds("mips.dds", layout.format, 8, 8, 4, data);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, "mips.dds", &texture), S_OK) << FailureText();
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, layout.format);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    for (UINT level = 0; level < 4; ++level)
      EXPECT_EQ(LevelBytes(texture, level, layout.format, 8 >> level, 8 >> level), expected[level])
          << "level " << level;
    texture->Release();
  }
}

TEST_F(DdsFile, DecodesEachLevelWhereTheDeviceTakesNoSuchFormat) {
  null_platform::SetCompressedTextures(false);
  const Layout& dxt5 = Layouts[10];
  const Layout& rgb = Layouts[2];
  for (const Layout* layout : {&dxt5, &rgb}) {
    SCOPED_TRACE(layout->format);
    Bytes data;
    for (UINT level = 0; level < 3; ++level) {
      const Bytes bytes = Level(*layout, 4 >> level, 4 >> level);
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
    WriteDds("mips.dds", layout->format, 4, 4, 3, data);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, "mips.dds", &texture), S_OK) << FailureText();
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, layout->decodedFormat);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(Texel(texture, 0, x, 0), layout->texels[x]) << x;
    EXPECT_EQ(Texel(texture, 1, 1, 0), layout->texels[1]);  // the level's own texels, not halved
    texture->Release();
  }
}

TEST_F(DdsFile, RefusesHeadersThatLieNamingTheFileAndWhat) {
  using fixtures::DdsHeader;
  const DdsHeader dxt1 = fixtures::DdsHeaderFor(D3DFMT_DXT1, 8, 8, 4);
  const DdsHeader rgba = fixtures::DdsHeaderFor(D3DFMT_A8R8G8B8, 8, 8, 1);
  const size_t dxt1Bytes = 32 + 8 + 8 + 8, rgbaBytes = 256;
  struct Case {
    const char* what;
    DdsHeader header;
    size_t dataBytes;
    const char* reason;
  };
  auto with = [](DdsHeader h, auto change) {
    change(h);
    return h;
  };
  const Case cases[] = {
      {"header size", with(dxt1, [](DdsHeader& h) { h.size = 100; }), dxt1Bytes,
       "the header says it is 100 bytes with a 32-byte pixel format, not 124 and 32"},
      {"pixel format size", with(dxt1, [](DdsHeader& h) { h.formatSize = 0; }), dxt1Bytes,
       "the header says it is 124 bytes with a 0-byte pixel format, not 124 and 32"},
      {"zero width", with(dxt1, [](DdsHeader& h) { h.width = 0; }), dxt1Bytes,
       "the header gives a size of 0x8"},
      {"wider than the device", with(rgba, [](DdsHeader& h) { h.width = 8192; }), rgbaBytes,
       "the image is 8192x8, larger than the device's largest texture (4096x4096)"},
      {"more levels than the chain", with(dxt1, [](DdsHeader& h) { h.mipMapCount = 5; }), 1000,
       "the header gives 5 mip levels, but a 8x8 image has at most 4"},
      {"shorter than its levels", dxt1, dxt1Bytes - 1,
       "the file ends after 183 bytes, but its 4 mip levels need 184"},
      {"pitch", with(rgba, [](DdsHeader& h) { h.pitchOrLinearSize = 36; }), rgbaBytes,
       "the header gives a pitch of 36 bytes, but a row of 8 texels takes 32"},
      {"linear size", with(dxt1, [](DdsHeader& h) { h.pitchOrLinearSize = 64; }), dxt1Bytes,
       "the header gives the first level 64 bytes, but 8x8 texels take 32"},
      {"compression", with(dxt1, [](DdsHeader& h) { h.fourCC = 0x30315844; }), dxt1Bytes,
       "the compression \"DX10\" is not read (only DXT1, DXT3, DXT5)"},
      {"masks",
       with(rgba,
            [](DdsHeader& h) {
              h.redMask = 0xFF;
              h.blueMask = 0xFF0000;
            }),
       rgbaBytes,
       "the pixel format (32 bits, masks 0x000000FF 0x0000FF00 0x00FF0000 0xFF000000) is not read"},
      {"cube map", with(dxt1, [](DdsHeader& h) { h.caps2 = 0xFE00; }), 6 * dxt1Bytes,
       "a cube map; only 2D textures are read"},
      {"volume",
       with(dxt1,
            [](DdsHeader& h) {
              h.flags |= 0x800000;
              h.depth = 4;
            }),
       4 * dxt1Bytes, "a volume texture; only 2D textures are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("lies.dds", fixtures::DdsBytes(c.header, Bytes(c.dataBytes, 0x55)));
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, "lies.dds", &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(FailureText(), std::string("lies.dds: ") + c.reason);
  }
  WriteBytes("short.dds", Bytes{'D', 'D', 'S', ' ', 124, 0});
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileA(device, "short.dds", &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(FailureText(), "short.dds: a DDS file of 6 bytes, shorter than its header");
  EXPECT_TRUE(null_platform::LogContaining("CreateTexture").empty());
}

}  // namespace
