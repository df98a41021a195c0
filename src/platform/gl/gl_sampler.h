// Sampler 0's Direct3D states as one GL sampler object: addressing, border
// colour and the minification, magnification and mip filters.
#pragma once

#include <epoxy/gl.h>

#include "gfx/d3d9.h"

namespace occgl {

class GlSampler {
 public:
  GlSampler();
  ~GlSampler();
  GlSampler(const GlSampler&) = delete;
  GlSampler& operator=(const GlSampler&) = delete;

  GLuint Name() const { return sampler_; }
  // Sets the GL parameters that differ from the states' translation.
  void Update(const DWORD* samplerStates);

 private:
  GLuint sampler_ = 0;
  // The parameters of a fresh sampler object.
  GLint wrapS_ = GL_REPEAT, wrapT_ = GL_REPEAT;
  GLint minFilter_ = GL_NEAREST_MIPMAP_LINEAR, magFilter_ = GL_LINEAR;
  D3DCOLOR border_ = 0;
};

}  // namespace occgl
