#include "platform/gl/gl_formats.h"

namespace occgl {

bool ColorFormatOf(D3DFORMAT format, GlFormat* glFormat) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      *glFormat = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
      return true;
    case D3DFMT_X8R8G8B8:
      *glFormat = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
      return true;
    case D3DFMT_A4R4G4B4:
      *glFormat = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
      return true;
    case D3DFMT_R5G6B5:
      *glFormat = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
      return true;
    default:
      return false;
  }
}

}  // namespace occgl
