// The glyph rasterizer the font atlas is drawn with: the system's view of the
// operating system's font service. src/platform/glyphs/ implements it with
// FreeType and fontconfig; tests may put their own in its place.
#pragma once

#include <cstdint>
#include <memory>

// A 32-bit image, rows top-down with no gap between them, blue in the low
// byte of each pixel.
struct GlyphImage {
  uint32_t* Pixels;
  uint32_t Width;
  uint32_t Height;
};

// One character's measure, whole pixels: its advance width, and the font's
// line height (ascent plus descent), the same for every character.
struct GlyphExtent {
  int32_t Width;
  int32_t Height;
};

class GlyphFont {
 public:
  virtual ~GlyphFont() = default;
  virtual GlyphExtent Measure(char character) = 0;
  // Draws the character anti-aliased, white on black, with the top-left of
  // its cell at (x, y); the coverage of each pixel becomes its grey level.
  // What falls outside the image is clipped.
  virtual void Draw(char character, const GlyphImage& image, int32_t x, int32_t y) = 0;
};

class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // The screen's vertical pixels per inch.
  virtual int32_t ScreenPixelsPerInch() = 0;
  // The installed face that best answers the name, at a character height
  // (not cell height) of `height` pixels, weight 400 or 700. Null, with the
  // failure text naming the face, when none does.
  virtual std::unique_ptr<GlyphFont> CreateFont(const char* faceName, int32_t height,
                                                int32_t weight, bool italic) = 0;
};

// The rasterizer the font builds with; FreeType's unless a test swaps it.
extern GlyphRasterizer* Glyphs;
