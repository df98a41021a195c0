/*
 * Stores a font's settings and releases its device objects in two stages, the draw resources alone
 * or everything.
 */
#include "text/texture_font.h"

#include <cstring>

#include "gfx/release.h"

TextureFont::TextureFont(const char* faceName, uint32_t pointSize, uint32_t styleFlags)
    : PointSize(pointSize), StyleFlags(styleFlags) {
  // strncpy writes no terminator when the name fills the array.
  std::strncpy(FaceName, faceName, sizeof FaceName);
  FaceName[sizeof FaceName - 1] = '\0';
}

void TextureFont::ReleaseDrawResources() {
  ReleaseObject(QuadBuffer);
  ReleaseObject(CallerStates);
  ReleaseObject(FontStates);
}

void TextureFont::ReleaseAll() {
  ReleaseDrawResources();
  ReleaseObject(AtlasTexture);
  BoundDevice = nullptr;
}
