// BuildAtlas: the glyphs rasterized row by row into a white-on-black image,
// the image converted into the A4R4G4B4 atlas, each character's cell noted in
// the glyph table.
#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "gfx/glyphs.h"
#include "gfx/release.h"
#include "text/atlas_rules.h"
#include "text/texture_font.h"

namespace {

constexpr int LastDrawnGlyph = 126;  // '~'; code 127 has no glyph of its own
constexpr int32_t PointsPerInch = 72;
constexpr int32_t NormalWeight = 400;
constexpr int32_t BoldWeight = 700;

float Ratio(uint32_t pixels, uint32_t size) {
  return static_cast<float>(pixels) / static_cast<float>(size);
}

void ReportOverflow(const TextureFont& font) {
  SetFailureText(std::string("font \"") + font.FaceName + "\" at " +
                 std::to_string(font.PointSize) + " points: its glyphs do not fit a " +
                 std::to_string(font.AtlasWidth) + " by " + std::to_string(font.AtlasHeight) +
                 " atlas");
}

// Draws the characters left to right in rows that wrap at the atlas width,
// each with its margin on both sides, and records their cells. False, with
// the failure text set, when a cell would reach past the atlas.
bool LayOutGlyphs(TextureFont& font, GlyphFont& glyphs, const GlyphImage& image) {
  const uint32_t s = font.CellMargin;
  uint32_t x = s;
  uint32_t y = 0;
  for (int code = FirstGlyph; code <= LastDrawnGlyph; ++code) {
    const GlyphExtent extent = glyphs.Measure(static_cast<char>(code));
    assert(extent.Width >= 0 && extent.Height >= 0);
    const auto cx = static_cast<uint32_t>(extent.Width);
    const auto cy = static_cast<uint32_t>(extent.Height);
    if (x + cx + s > font.AtlasWidth) {
      x = s;
      y = y + cy + 1;
    }
    if (x + cx + s > font.AtlasWidth || y + cy > font.AtlasHeight) {
      ReportOverflow(font);
      return false;
    }
    glyphs.Draw(static_cast<char>(code), image, static_cast<int32_t>(x), static_cast<int32_t>(y));
    font.GlyphTable[code - FirstGlyph] = {Ratio(x - s, font.AtlasWidth), Ratio(y, font.AtlasHeight),
                                          Ratio(x + cx + s, font.AtlasWidth),
                                          Ratio(y + cy, font.AtlasHeight)};
    x = x + cx + 2 * s;
  }
  // DEL passes DrawString's filter like any printable character; it shows the
  // blank cell of the space.
  font.GlyphTable[127 - FirstGlyph] = font.GlyphTable[0];
  return true;
}

HRESULT FillAtlas(IDirect3DTexture9* atlas, const GlyphImage& image) {
  D3DLOCKED_RECT locked{};
  const HRESULT result = atlas->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) return result;
  assert(locked.pBits);
  for (uint32_t r = 0; r < image.Height; ++r) {
    auto* texels = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.pBits) +
                                               static_cast<ptrdiff_t>(r) * locked.Pitch);
    const uint32_t* pixels = image.Pixels + static_cast<size_t>(r) * image.Width;
    for (uint32_t k = 0; k < image.Width; ++k) texels[k] = AtlasTexel(pixels[k]);
  }
  atlas->UnlockRect(0);
  return S_OK;
}

}  // namespace

HRESULT TextureFont::BuildAtlas(IDirect3DDevice9* device) {
  BoundDevice = device;
  AtlasScale = 1.0f;
  AtlasWidth = AtlasHeight = WantedAtlasSide(PointSize);
  D3DCAPS9 caps{};
  HRESULT result = device->GetDeviceCaps(&caps);
  if (FAILED(result)) return result;
  if (AtlasWidth > caps.MaxTextureWidth) {
    AtlasScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(AtlasWidth);
    AtlasWidth = AtlasHeight = caps.MaxTextureWidth;
  }

  ReleaseObject(AtlasTexture);
  result = device->CreateTexture(AtlasWidth, AtlasHeight, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                                 &AtlasTexture, nullptr);
  if (FAILED(result)) return result;

  const auto scaledDpi =
      static_cast<int32_t>(static_cast<float>(Glyphs->ScreenPixelsPerInch()) * AtlasScale);
  const int32_t height = MulDiv(static_cast<int32_t>(PointSize), scaledDpi, PointsPerInch);
  const std::unique_ptr<GlyphFont> glyphs =
      Glyphs->CreateFont(FaceName, height, (StyleFlags & StyleBold) ? BoldWeight : NormalWeight,
                         (StyleFlags & StyleItalic) != 0);
  if (!glyphs) return E_FAIL;

  std::vector<uint32_t> pixels(static_cast<size_t>(AtlasWidth) * AtlasHeight);
  const GlyphImage image{pixels.data(), AtlasWidth, AtlasHeight};
  CellMargin = CellMarginFor(glyphs->Measure(' ').Height);
  if (!LayOutGlyphs(*this, *glyphs, image)) return E_FAIL;
  result = FillAtlas(AtlasTexture, image);
  if (FAILED(result)) return result;
  return CreateDrawResources();
}
