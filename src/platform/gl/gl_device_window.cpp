// The back buffer's home: the window's framebuffer, where it can hold the
// frame, or the back buffer's own renderbuffer (gl_device.h says which).
#include <SDL.h>

#include <algorithm>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_surface.h"

namespace occgl {
namespace {

// Bits of a buffer of the bound draw framebuffer (the window's); 0 where
// there is no such buffer.
GLint BitsOf(GLenum attachment, GLenum size) {
  GLint type = GL_NONE, bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_NONE) return 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, size, &bits);
  return bits;
}

}  // namespace

// The window's framebuffer is bound, as on a fresh context.
void GlDevice::LearnWindowFramebuffer() {
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  const GLenum color =
      drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
  windowFits_ = clipControl_ && BitsOf(color, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                BitsOf(color, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                BitsOf(color, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                BitsOf(color, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 0 &&
                BitsOf(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 16;
}

bool GlDevice::WindowCanHoldFrame() const {
  if (!windowFits_ || !swapDiscards_ || !autoDepth_) return false;
  const D3DSURFACE_DESC& desc = backBuffer_->Desc();
  if (desc.Format != D3DFMT_X8R8G8B8) return false;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return UINT(width) == desc.Width && UINT(height) == desc.Height;
}

// Only the window's context has the window's framebuffer; on the other the
// automatic depth buffer has contents of its own anyway.
void GlDevice::HouseBackBuffer(const GlSurface* color, const GlSurface* depth) {
  if (current_ != scene_.get()) return;
  const bool back = color == backBuffer_;
  const bool automaticDepth = depth && depth == autoDepth_;
  bool window = onWindow_;
  if (back && !frameStarted_) {
    frameStarted_ = true;
    window = automaticDepth && WindowCanHoldFrame();
  } else if (back || automaticDepth) {
    window = window && back && automaticDepth;
  }
  if (window != onWindow_) MoveBackBuffer(window);
}

// Colour and depth, turned over, into the framebuffer of the new home.
void GlDevice::MoveBackBuffer(bool toWindow) {
  GlContext& context = *scene_;
  const GLint width = GLint(backBuffer_->Desc().Width), height = GLint(backBuffer_->Desc().Height);
  const GLuint own = FramebufferFor(backBuffer_, autoDepth_);
  context.cache.BindReadFramebuffer(toWindow ? own : 0);
  context.cache.BindDrawFramebufferForBlit(toWindow ? 0 : own);
  context.cache.Scissor(GlRect{0, 0, width, height});
  const GLbitfield depth = autoDepth_ ? GL_DEPTH_BUFFER_BIT : 0;
  glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT | depth,
                    GL_NEAREST);
  onWindow_ = toWindow;
  targetsDirty_ = true;
}

GlRect GlDevice::OnDrawnFramebuffer(const GlRect& rect) const {
  if (!drawsOnWindow_) return rect;
  const GLint height = GLint(backBuffer_->Desc().Height);
  return GlRect{rect.x, height - rect.y - rect.height, rect.width, rect.height};
}

// A frame in flight is still in the window's framebuffer until its swap: it
// is read, then shown. The window's rows come bottom first.
void GlDevice::ReadWindow(const GlFormat& format, unsigned char* pixels) {
  GlContext& context = Switch(*scene_);
  context.cache.BindReadFramebuffer(0);
  const D3DSURFACE_DESC& desc = backBuffer_->Desc();
  context.ReadPixels(GLsizei(desc.Width), GLsizei(desc.Height), format.format, format.type, pixels);
  const size_t pitch = size_t{desc.Width} * format.bytesPerPixel;
  for (size_t top = 0, bottom = desc.Height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels + top * pitch, pixels + (top + 1) * pitch, pixels + bottom * pitch);
  CompleteFrame();
}

}  // namespace occgl
