// The OpenGL state one context is in, so that a call that would change
// nothing is skipped. It starts at the state of a fresh context; every GL
// state change of the device goes through it. The changes that flush what
// the context queued mark its fence holding first (gl_fence_hold.h).
#pragma once

#include <epoxy/gl.h>

#include "platform/gl/gl_fence_hold.h"

namespace occgl {

struct GlRect {
  GLint x, y;
  GLsizei width, height;
  bool operator==(const GlRect&) const = default;
};

class GlStateCache {
 public:
  // The holding of the context's fences; it must outlive the cache.
  explicit GlStateCache(FenceHold& fences) : fences_(fences) {}

  void Enable(GLenum capability, bool on);
  void BlendFunc(GLenum source, GLenum destination);
  void BlendEquation(GLenum mode);
  void DepthFunc(GLenum function);
  void DepthMask(bool write);
  // Bits as D3DRS_COLORWRITEENABLE: red 1, green 2, blue 4, alpha 8.
  void ColorMask(unsigned mask);
  void CullFace(GLenum face);
  void FrontFace(GLenum winding);
  void PolygonMode(GLenum mode);
  void Viewport(const GlRect& rect);
  void Scissor(const GlRect& rect);
  void DepthRange(float nearZ, float farZ);
  // glClipControl with Direct3D's depth range, zero to one; GL 4.5 or
  // ARB_clip_control only.
  void ClipOrigin(GLenum origin);
  void ClearColor(unsigned argb);
  void ClearDepth(float depth);

  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vertexArray);
  void BindTexture(GLuint texture);  // GL_TEXTURE_2D on unit 0
  // Binds a texture whose contents are about to be replaced: queued drawing
  // may read it, so the write flushes, and is marked whether or not the
  // binding changes.
  void BindTextureToWrite(GLuint texture);
  void BindSampler(GLuint sampler);  // unit 0
  void BindArrayBuffer(GLuint buffer);
  void BindCopyWriteBuffer(GLuint buffer);  // for uploads: no vertex array holds it
  // A change of draw framebuffer flushes, and is marked.
  void BindDrawFramebuffer(GLuint framebuffer);
  // Binds the framebuffer a blit is about to write: the blit flushes, and is
  // marked whether or not the binding changes.
  void BindDrawFramebufferForBlit(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);

  // GL drops a deleted object from the bindings; so does the cache.
  void ForgetTexture(GLuint texture);
  void ForgetBuffer(GLuint buffer);
  void ForgetVertexArray(GLuint vertexArray);
  void ForgetFramebuffer(GLuint framebuffer);

 private:
  static constexpr GLenum Capabilities[] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST};
  FenceHold& fences_;
  bool enabled_[4] = {};
  GLenum blendSource_ = GL_ONE, blendDestination_ = GL_ZERO;
  GLenum blendEquation_ = GL_FUNC_ADD;
  GLenum depthFunc_ = GL_LESS;
  bool depthMask_ = true;
  unsigned colorMask_ = 0xF;
  GLenum cullFace_ = GL_BACK, frontFace_ = GL_CCW, polygonMode_ = GL_FILL;
  GlRect viewport_{0, 0, -1, -1}, scissor_{0, 0, -1, -1};  // unknown until first set
  float depthNear_ = 0.0f, depthFar_ = 1.0f;
  GLenum clipOrigin_ = 0;  // unknown: a fresh context's depth range is GL's own
  unsigned clearColor_ = 0;
  float clearDepth_ = 1.0f;
  GLuint program_ = 0, vertexArray_ = 0, texture_ = 0, sampler_ = 0;
  GLuint arrayBuffer_ = 0, copyWriteBuffer_ = 0;
  GLuint drawFramebuffer_ = 0, readFramebuffer_ = 0;
};

}  // namespace occgl
