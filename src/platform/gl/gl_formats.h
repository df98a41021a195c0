// How the Direct3D colour and depth formats the device offers live in OpenGL.
#pragma once

#include <epoxy/gl.h>

#include "gfx/d3d9.h"

namespace occgl {

struct GlFormat {
  GLenum internalFormat;
  GLenum format;  // pixel transfer format and type: the bytes as Direct3D lays them out
  GLenum type;    // (both 0 for the DXT formats, uploaded compressed as they are)
  UINT bytesPerPixel;
};

// Whether the GL samples the DXT formats (EXT_texture_compression_s3tc).
bool CompressedFormatsSampled();

// False for a format a texture or render target cannot have. X8R8G8B8 has
// no alpha channel in GL either, so its alpha reads as 1.
bool ColorFormatOf(D3DFORMAT format, GlFormat* glFormat);

}  // namespace occgl
