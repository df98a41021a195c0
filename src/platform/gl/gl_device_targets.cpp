// Render targets, depth buffers, the viewport and Clear. Each (colour, depth)
// pair gets one framebuffer, made on first use and kept until either goes.
#include <algorithm>
#include <cstdio>

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_state_block.h"
#include "platform/gl/gl_surface.h"

namespace occgl {
namespace {

// Takes the new reference before dropping the old one. If the surface already held is set again
// and has a count of 1, it goes 1, 2, 1; the other order would reach 0 and destroy it. Null leaves
// the slot empty.
template <class T>
void Replace(T*& held, T* surface) {
  if (surface) surface->AddRef();
  if (held) held->Release();
  held = surface;
}

}  // namespace

// Targets hold their top row first: a Direct3D rectangle is the GL one.
GlRect GlDevice::GlRectOf(int left, int top, int right, int bottom) {
  // Turns edges into origin and size: 10, 20, 110, 70 becomes x 10, y 20, width 100, height 50.
  // Right and bottom are exclusive.
  return GlRect{left, top, right - left, bottom - top};
}

GlRect GlDevice::ViewportArea() const {
  const D3DVIEWPORT9& viewport = states_.viewport;
  return GlRectOf(int(viewport.X), int(viewport.Y), int(viewport.X + viewport.Width),
                  int(viewport.Y + viewport.Height));
}

// The viewport, cut down to the scissor rectangle when that test is on. In a 640 x 480 viewport, a
// scissor from 600 to 700 across gives 600 to 640. One from 700 to 800 misses it: right would be
// 640, so it is raised to left, 700, and the width is 0. Without that the width would be negative,
// which glScissor rejects.
GlRect GlDevice::ScissorArea() const {
  const GlRect area = ViewportArea();
  if (!states_.render[D3DRS_SCISSORTESTENABLE]) return area;
  const RECT& scissor = states_.scissor;
  const int left = std::max(area.x, int(scissor.left));
  const int top = std::max(area.y, int(scissor.top));
  const int right = std::max(left, std::min(area.x + area.width, int(scissor.right)));
  const int bottom = std::max(top, std::min(area.y + area.height, int(scissor.bottom)));
  return GlRectOf(left, top, right, bottom);
}

// The cache is kept per context because GL does not share framebuffer objects between contexts.
// Depth may be null and is part of the key, so a colour surface can have one framebuffer with
// depth for drawing and another without for reading.
GLuint GlDevice::FramebufferFor(GlSurface* color, GlSurface* depth) {
  GlContext& context = *current_;
  const std::pair<const GlSurface*, const GlSurface*> key{color, depth};
  const auto found = context.framebuffers.find(key);
  if (found != context.framebuffers.end()) return found->second;
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  context.cache.BindDrawFramebuffer(framebuffer);
  // The new framebuffer has displaced the one draws go to. When the call comes from
  // BindForReading, this flag makes the next ApplyTargets bind the right one again.
  targetsDirty_ = true;
  color->Attach(context);
  if (depth) depth->Attach(context);
#ifndef NDEBUG
  const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    std::fprintf(stderr, "framebuffer incomplete: 0x%04x\n", status);
#endif
  // The entry holds plain pointers and no references. Forget(GlSurface*) must remove it before
  // either surface's address can be used again.
  context.framebuffers.emplace(key, framebuffer);
  return framebuffer;
}

// Brings the current context in line with the targets, viewport and scissor. The caller must have
// chosen the context first, since the work goes to current_.
void GlDevice::ApplyTargets() {
  GlContext& context = *current_;
  if (targetsDirty_) {
    HouseBackBuffer(renderTarget_, depthStencil_);
    drawsOnWindow_ = OnWindow(renderTarget_, depthStencil_);
    const GLuint framebuffer = drawsOnWindow_ ? 0 : FramebufferFor(renderTarget_, depthStencil_);
    context.cache.BindDrawFramebuffer(framebuffer);
    // The window's framebuffer has its bottom row first and the other targets their top row first,
    // so the clip origin changes with the destination to keep the picture upright.
    if (clipControl_) context.cache.ClipOrigin(drawsOnWindow_ ? GL_UPPER_LEFT : GL_LOWER_LEFT);
    // Cleared last, because FramebufferFor raises the flag when it makes a framebuffer.
    targetsDirty_ = false;
  }
  const D3DVIEWPORT9& viewport = states_.viewport;
  // These are set on every call, outside the flag: SetViewport and SetScissorRect mark nothing
  // dirty and rely on it.
  context.cache.Viewport(OnDrawnFramebuffer(ViewportArea()));
  context.cache.Scissor(OnDrawnFramebuffer(ScissorArea()));
  context.cache.DepthRange(viewport.MinZ, viewport.MaxZ);
}

// May bind a new draw framebuffer on the way, when the surface has none for reading yet. A caller
// that also needs a draw framebuffer binds it afterwards, as BlitBackBuffer does.
void GlDevice::BindForReading(GlSurface* surface) {
  const bool window = onWindow_ && surface == backBuffer_;
  current_->cache.BindReadFramebuffer(window ? 0 : FramebufferFor(surface, nullptr));
}

// Targets hold their top row first, so GL's rows are Direct3D's.
void GlDevice::ReadTarget(GlSurface* surface, const GlFormat& format, unsigned char* pixels) {
  if (onWindow_ && surface == backBuffer_) {
    ReadWindow(format, pixels);
    return;
  }
  // Present may have left a frame flushed but not shown; it goes on the window before the read.
  CompleteFrame();
  GlContext& context = UseContextOf(surface);
  BindForReading(surface);
  context.ReadPixels(GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height), format.format,
                     format.type, pixels);
}

// Takes a reference on the target and resets viewport and scissor to its full size, so a viewport
// meant to be smaller must be set after the target. A refused surface leaves the old target in
// place.
HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0)
    return Fail(D3DERR_INVALIDCALL, "SetRenderTarget: only render target 0 is offered");
  GlSurface* target = static_cast<GlSurface*>(surface);
  if (!target || !target->IsRenderTarget()) {
    return Fail(D3DERR_INVALIDCALL,
                "SetRenderTarget: render target 0 must be a render-target surface");
  }
  Replace(renderTarget_, target);
  targetsDirty_ = true;
  states_.viewport = D3DVIEWPORT9{0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
  states_.scissor = RECT{0, 0, int32_t(target->Desc().Width), int32_t(target->Desc().Height)};
  return S_OK;
}

// The caller receives a reference of its own and must release it. A lost device has no target to
// give.
HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (!surface || index != 0)
    return Fail(D3DERR_INVALIDCALL, "GetRenderTarget: only render target 0 is offered");
  if (Lost()) return RefuseLost("GetRenderTarget");
  renderTarget_->AddRef();
  *surface = renderTarget_;
  return S_OK;
}

// Null is allowed and means drawing without a depth buffer.
HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  GlSurface* depth = static_cast<GlSurface*>(surface);
  if (depth && !depth->IsDepth())
    return Fail(D3DERR_INVALIDCALL, "SetDepthStencilSurface: not a depth buffer");
  Replace(depthStencil_, depth);
  targetsDirty_ = true;
  return S_OK;
}

// The out pointer is written before the test, so it is null when the call fails for want of a
// depth buffer.
HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = depthStencil_;
  if (!depthStencil_)
    return Fail(D3DERR_INVALIDCALL, "GetDepthStencilSurface: no depth buffer is set");
  depthStencil_->AddRef();
  return S_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  // Recording comes first, so a viewport can be recorded on a lost device and is not measured
  // against the current target.
  if (recording_) {
    recording_->RecordViewport(*viewport);
    return S_OK;
  }
  if (Lost()) return RefuseLost("SetViewport");
  const D3DSURFACE_DESC& target = renderTarget_->Desc();
  // The sums are made in 64 bits. With X at 4294967295 and a width of 2, a 32-bit sum would wrap
  // to 1 and pass.
  if (viewport->Width == 0 || viewport->Height == 0 ||
      uint64_t{viewport->X} + viewport->Width > target.Width ||
      uint64_t{viewport->Y} + viewport->Height > target.Height) {
    return Fail(D3DERR_INVALIDCALL, "SetViewport: the viewport leaves the render target");
  }
  states_.viewport = *viewport;
  return S_OK;
}

HRESULT GlDevice::SetScissorRect(const RECT* rect) {
  // Equal edges pass: an empty rectangle is valid and lets nothing be drawn while the scissor test
  // is on. The target's size is not checked, as ScissorArea clips to the viewport later.
  if (!rect || rect->left > rect->right || rect->top > rect->bottom)
    return Fail(D3DERR_INVALIDCALL, "SetScissorRect: no rectangle, or one turned inside out");
  if (recording_) {
    recording_->RecordScissor(*rect);
    return S_OK;
  }
  states_.scissor = *rect;
  return S_OK;
}

HRESULT GlDevice::GetScissorRect(RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = states_.scissor;
  return S_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = states_.viewport;
  return S_OK;
}

// The viewport, or the given rectangles clipped to it; the colour write mask
// and depth write state do not apply to a clear.
HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD) {
  if (Lost()) return RefuseLost("Clear");
  if (count > 0 && !rects)
    return Fail(D3DERR_INVALIDCALL, "Clear: rectangles counted but not given");
  if (flags & D3DCLEAR_STENCIL)
    return Fail(D3DERR_INVALIDCALL, "Clear: the depth buffer has no stencil");
  if ((flags & D3DCLEAR_ZBUFFER) && !depthStencil_)
    return Fail(D3DERR_INVALIDCALL, "Clear: no depth buffer is set");
  // With neither colour nor depth asked for, the call succeeds before any context is switched.
  if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))) return S_OK;
  // The context must be chosen before the cache is touched, since each context has a cache of its
  // own.
  GlContext& context = UseDrawingContext();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // glClear obeys the colour and depth masks, so both are opened here whatever the render states
    // say.
    context.cache.ColorMask(0xF);
    context.cache.ClearColor(color);
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    context.cache.DepthMask(true);
    context.cache.ClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  fixedStatesDirty_ = true;  // the masks go back at the next draw
  // Must come before the clears: it binds the framebuffer they act on, and it sets the scissor
  // that they then replace with their own.
  ApplyTargets();
  if (flags & D3DCLEAR_TARGET) renderTarget_->MarkDrawn(context);
  if (count == 0) {
    // The scissor test is enabled for good in PrepareContext, so this rectangle is what bounds
    // glClear, which ignores the viewport.
    context.cache.Scissor(OnDrawnFramebuffer(ViewportArea()));
    glClear(mask);
  }
  const D3DVIEWPORT9& viewport = states_.viewport;
  for (DWORD index = 0; index < count; ++index) {
    // A rectangle from 600 to 700 across in a 640-wide viewport at 0 clears 600 to 640.
    const int left = std::max(rects[index].x1, int(viewport.X));
    const int top = std::max(rects[index].y1, int(viewport.Y));
    const int right = std::min(rects[index].x2, int(viewport.X + viewport.Width));
    const int bottom = std::min(rects[index].y2, int(viewport.Y + viewport.Height));
    // A rectangle wholly outside the viewport ends up with its edges crossed, such as left 700 and
    // right 640, and is skipped. The last scissor set stays until the next ApplyTargets.
    if (left >= right || top >= bottom) continue;
    context.cache.Scissor(OnDrawnFramebuffer(GlRectOf(left, top, right, bottom)));
    glClear(mask);
  }
  CheckGlErrors("Clear");
  return S_OK;
}

}  // namespace occgl
