// TextureFont: a bitmap font built at run time. The system's glyph rasterizer
// draws the printable ASCII characters white on black into an image whose
// grey levels become the alpha of a square A4R4G4B4 atlas texture; text is
// then drawn as one textured quad per character, coloured by the vertex
// colour and blended by the atlas alpha.
#pragma once

#include <cstdint>

#include "gfx/d3d9.h"

// Style flags of a TextureFont; other bits have no effect.
constexpr uint32_t StyleBold = 1;       // weight 700 instead of 400
constexpr uint32_t StyleItalic = 2;     // italic
constexpr uint32_t StyleDepthTest = 4;  // text is depth-tested

// Draw flags of DrawString; other bits have no effect.
constexpr uint32_t TextCentreHorizontal = 1;  // centre the first line in the viewport's width
constexpr uint32_t TextCentreVertical = 2;    // centre one line height in the viewport's height
constexpr uint32_t TextSmooth = 8;            // linear filtering instead of nearest texel

// The texture coordinates (0 to 1 across the atlas) of one character's cell,
// margins included.
struct GlyphRect {
  float Left, Top, Right, Bottom;
};

// The characters with a cell: codes 32 to 127, at index code - 32.
constexpr int FirstGlyph = 32;
constexpr int GlyphCount = 96;

// Built with BuildAtlas once the device exists and again after every reset
// (after ReleaseDrawResources and the device's Reset); torn down with
// ReleaseDrawResources and ReleaseAll before it is deleted. DrawString only
// draws on a font whose last BuildAtlas succeeded.
class TextureFont {
 public:
  // Keeps at most the first 79 characters of the face name. Creates nothing.
  TextureFont(const char* faceName, uint32_t pointSize, uint32_t styleFlags);

  // Rasterizes the atlas and the glyph table for the device (not owned, no
  // reference taken), then creates the draw resources. A rebuild replaces the
  // previous atlas. Fails with the device's result, or E_FAIL when no face
  // answers the name or the glyphs do not fit the atlas (the failure text
  // says which).
  HRESULT BuildAtlas(IDirect3DDevice9* device);
  // The vertex buffer and the two state blocks; called by BuildAtlas.
  HRESULT CreateDrawResources();
  // Releases what must not outlive a device reset: the vertex buffer and the
  // state blocks. The atlas stays. A second call does nothing.
  void ReleaseDrawResources();
  // Releases everything and forgets the device; a second call does nothing.
  void ReleaseAll();

  // Draws text with its first line's ink starting at (x, y) in screen pixels,
  // "\n" starting a new line; bytes outside 32 to 127 draw nothing. Must be
  // called inside a scene. Leaves the caller's values of the font's states
  // in place, but not the vertex format, pixel shader or stream source 0.
  // E_FAIL, touching nothing, when the font has no device or no draw
  // resources; S_OK otherwise.
  HRESULT DrawString(float x, float y, D3DCOLOR colour, const char* text, uint32_t flags);

  char FaceName[80];
  uint32_t PointSize;
  uint32_t StyleFlags;
  IDirect3DDevice9* BoundDevice = nullptr;
  IDirect3DTexture9* AtlasTexture = nullptr;
  IDirect3DVertexBuffer9* QuadBuffer = nullptr;
  uint32_t AtlasWidth = 0;
  uint32_t AtlasHeight = 0;  // always AtlasWidth
  // Atlas pixels per screen pixel: below 1 when the device caps the width.
  float AtlasScale = 1.0f;
  GlyphRect GlyphTable[GlyphCount] = {};
  uint32_t CellMargin = 0;                       // atlas pixels left and right of every cell
  IDirect3DStateBlock9* CallerStates = nullptr;  // saves and restores the caller's states
  IDirect3DStateBlock9* FontStates = nullptr;    // sets the font's states
};
