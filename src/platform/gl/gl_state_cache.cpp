/*
 * Compares each requested value with the cached one and calls GL only when they differ. This holds
 * only while the cache matches its context, so that context must be current when a setter runs,
 * and deleting a bound object must be paired with the matching Forget call. Bindings and writes
 * that flush queued work also mark the fence holding before GL is called.
 */
#include "platform/gl/gl_state_cache.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace occgl {
namespace {

// Sets a cached value; true when it changed and GL must be told.
template <class T>
bool Change(T& cached, const T& value) {
  if (cached == value) return false;
  cached = value;
  return true;
}

// Takes the byte at the given bit shift and scales it to 0 to 1: 0xFF804020 with shift 16 gives
// 0x80, 128 / 255 or about 0.502.
float Channel(unsigned argb, int shift) {
  return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
}

}  // namespace

void GlStateCache::Enable(GLenum capability, bool on) {
  // The position in Capabilities is also the index into enabled_, so a capability added to one
  // needs a place in the other.
  const auto* found = std::find(std::begin(Capabilities), std::end(Capabilities), capability);
  assert(found != std::end(Capabilities));
  if (!Change(enabled_[found - std::begin(Capabilities)], on)) return;
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
  // Both factors are compared before either is stored. Two Change calls joined by || would stop at
  // the first difference and leave the second factor stale.
  if (blendSource_ == source && blendDestination_ == destination) return;
  blendSource_ = source;
  blendDestination_ = destination;
  glBlendFunc(source, destination);
}

void GlStateCache::BlendEquation(GLenum mode) {
  if (Change(blendEquation_, mode)) glBlendEquation(mode);
}

void GlStateCache::DepthFunc(GLenum function) {
  if (Change(depthFunc_, function)) glDepthFunc(function);
}

void GlStateCache::DepthMask(bool write) {
  if (Change(depthMask_, write)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlStateCache::ColorMask(unsigned mask) {
  // Higher bits are dropped before comparing, so 0x1F counts as 0xF and causes no extra call.
  if (Change(colorMask_, mask & 0xF)) {
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  }
}

void GlStateCache::CullFace(GLenum face) {
  if (Change(cullFace_, face)) glCullFace(face);
}

void GlStateCache::FrontFace(GLenum winding) {
  if (Change(frontFace_, winding)) glFrontFace(winding);
}

void GlStateCache::PolygonMode(GLenum mode) {
  if (Change(polygonMode_, mode)) glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlStateCache::Viewport(const GlRect& rect) {
  // The cached size starts at -1 by -1, which no valid rectangle equals, so the first call reaches
  // GL. The scissor rectangle starts the same way.
  if (Change(viewport_, rect)) glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GlStateCache::Scissor(const GlRect& rect) {
  if (Change(scissor_, rect)) glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GlStateCache::DepthRange(float nearZ, float farZ) {
  if (depthNear_ == nearZ && depthFar_ == farZ) return;
  depthNear_ = nearZ;
  depthFar_ = farZ;
  glDepthRange(nearZ, farZ);
}

void GlStateCache::ClipOrigin(GLenum origin) {
  // The cached origin starts at 0, which is neither of GL's origins. The first call therefore goes
  // through even for GL's default origin, and sets the zero-to-one depth range with it.
  if (Change(clipOrigin_, origin)) glClipControl(origin, GL_ZERO_TO_ONE);
}

void GlStateCache::ClearColor(unsigned argb) {
  if (Change(clearColor_, argb)) {
    // The packed colour has alpha in its top byte, while GL takes red, green, blue, alpha; hence
    // the shifts 16, 8, 0, 24.
    glClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
  }
}

void GlStateCache::ClearDepth(float depth) {
  if (Change(clearDepth_, depth)) glClearDepth(depth);
}

void GlStateCache::UseProgram(GLuint program) {
  if (Change(program_, program)) glUseProgram(program);
}

void GlStateCache::BindVertexArray(GLuint vertexArray) {
  if (Change(vertexArray_, vertexArray)) glBindVertexArray(vertexArray);
}

void GlStateCache::BindTexture(GLuint texture) {
  if (Change(texture_, texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::BindTextureToWrite(GLuint texture) {
  fences_.Mark();
  BindTexture(texture);
}

void GlStateCache::BindSampler(GLuint sampler) {
  if (Change(sampler_, sampler)) glBindSampler(0, sampler);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (Change(arrayBuffer_, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindCopyWriteBuffer(GLuint buffer) {
  if (Change(copyWriteBuffer_, buffer)) glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
}

void GlStateCache::BindDrawFramebuffer(GLuint framebuffer) {
  if (drawFramebuffer_ == framebuffer) return;
  // Marked only past the early return, as an unchanged binding flushes nothing, and before the
  // bind, which does the flushing.
  fences_.Mark();
  drawFramebuffer_ = framebuffer;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GlStateCache::BindDrawFramebufferForBlit(GLuint framebuffer) {
  fences_.Mark();
  if (Change(drawFramebuffer_, framebuffer)) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GlStateCache::BindReadFramebuffer(GLuint framebuffer) {
  if (Change(readFramebuffer_, framebuffer)) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void GlStateCache::ForgetTexture(GLuint texture) {
  // GL may hand a deleted name out again. If texture 5 stayed cached, binding a new texture 5
  // would be skipped while GL has 0 bound.
  if (texture_ == texture) texture_ = 0;
}

void GlStateCache::ForgetBuffer(GLuint buffer) {
  // One buffer can be bound to both targets, so each is checked by itself.
  if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
  if (copyWriteBuffer_ == buffer) copyWriteBuffer_ = 0;
}

void GlStateCache::ForgetVertexArray(GLuint vertexArray) {
  if (vertexArray_ == vertexArray) vertexArray_ = 0;
}

void GlStateCache::ForgetFramebuffer(GLuint framebuffer) {
  if (drawFramebuffer_ == framebuffer) drawFramebuffer_ = 0;
  if (readFramebuffer_ == framebuffer) readFramebuffer_ = 0;
}

}  // namespace occgl
