/*
 * Maps a Direct3D colour format to the GL storage format and the transfer layout that lets pixels
 * be uploaded without reordering, and asks the driver whether DXT textures can be sampled.
 */
#include "platform/gl/gl_formats.h"

namespace occgl {

bool CompressedFormatsSampled() {
  return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
}

// Answers for DXT formats without asking whether the GL samples them; that is
// CompressedFormatsSampled's part. On false the output is left untouched.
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
    case D3DFMT_A1R5G5B5:
      *glFormat = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
      return true;
    // DXT1 keeps its one-bit alpha, as Direct3D samples it.
    case D3DFMT_DXT1:
      *glFormat = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0};
      return true;
    case D3DFMT_DXT3:
      *glFormat = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0};
      return true;
    case D3DFMT_DXT5:
      *glFormat = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0};
      return true;
    default:
      return false;
  }
}

}  // namespace occgl
