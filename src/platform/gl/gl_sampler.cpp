/*
 * Translates Direct3D sampler states into the parameters of one GL sampler object. Update converts
 * each state and compares the result with the value last set, so unchanged states cost no GL call.
 * This relies on nothing else changing the object's parameters.
 */
#include "platform/gl/gl_sampler.h"

namespace occgl {
namespace {

// D3DTADDRESS_WRAP and each value without a case here repeat.
GLint WrapOf(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}

// Linear stands for every filter better than point (anisotropic and the rest).
bool Linear(DWORD filter) { return filter >= D3DTEXF_LINEAR; }

// GL packs both filters into one value: linear minification with point mip selection gives
// GL_LINEAR_MIPMAP_NEAREST. Without a mip filter only the base level is read.
GLint MinFilterOf(DWORD minFilter, DWORD mipFilter) {
  const bool linear = Linear(minFilter);
  if (mipFilter == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (Linear(mipFilter)) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

void SetParameter(GLuint sampler, GLenum name, GLint value, GLint& cached) {
  if (cached == value) return;
  cached = value;
  glSamplerParameteri(sampler, name, value);
}

}  // namespace

GlSampler::GlSampler() { glGenSamplers(1, &sampler_); }

GlSampler::~GlSampler() { glDeleteSamplers(1, &sampler_); }

void GlSampler::Update(const DWORD* states) {
  SetParameter(sampler_, GL_TEXTURE_WRAP_S, WrapOf(states[D3DSAMP_ADDRESSU]), wrapS_);
  SetParameter(sampler_, GL_TEXTURE_WRAP_T, WrapOf(states[D3DSAMP_ADDRESSV]), wrapT_);
  SetParameter(sampler_, GL_TEXTURE_MIN_FILTER,
               MinFilterOf(states[D3DSAMP_MINFILTER], states[D3DSAMP_MIPFILTER]), minFilter_);
  SetParameter(sampler_, GL_TEXTURE_MAG_FILTER,
               Linear(states[D3DSAMP_MAGFILTER]) ? GL_LINEAR : GL_NEAREST, magFilter_);
  const D3DCOLOR border = states[D3DSAMP_BORDERCOLOR];
  // D3DCOLOR holds alpha in its top byte, then red, green and blue, while GL takes RGBA floats:
  // 0x80FF0000 becomes (1, 0, 0, 0.502).
  if (border != border_) {
    border_ = border;
    const GLfloat color[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                              (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
    glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, color);
  }
}

}  // namespace occgl
