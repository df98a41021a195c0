/*
 * Implements surfaces of two kinds. A texture level passes its references, its GL name and its
 * drawing marks to its container, while a renderbuffer counts its own references and gets GL
 * storage on each context when first attached there. Locks are routed by usage instead: render
 * targets are read back into memory, depth buffers are refused, and other surfaces lock through
 * the container.
 */
#include "platform/gl/gl_surface.h"

#include <algorithm>

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_lock.h"

namespace occgl {

GlSurface::GlSurface(GlDevice* device, SurfaceContainer* container, UINT level,
                     const D3DSURFACE_DESC& desc)
    : device_(device), container_(container), level_(level), desc_(desc) {}

GlSurface::GlSurface(GlDevice* device, Owner owner, const D3DSURFACE_DESC& desc, GLenum storage)
    : device_(device), owner_(owner), storage_(storage), desc_(desc) {
  // The application may let go of the device first, so its surface holds a reference that the
  // destructor gives back.
  if (owner_ == Owner::Application) {
    device_->AddRef();
    device_->CountResetBlocker(+1);
  }
}

HRESULT GlSurface::CreateRenderbuffer(GlDevice* device, Owner owner, const D3DSURFACE_DESC& desc,
                                      GlSurface** surface) {
  GlFormat color{};
  const bool depth = desc.Format == D3DFMT_D16;
  if (!depth && !ColorFormatOf(desc.Format, &color)) {
    return Fail(D3DERR_INVALIDCALL,
                "surface format " + std::to_string(desc.Format) + " is not supported");
  }
  // The caller's usage is replaced, because IsDepth and IsRenderTarget read it later to choose the
  // attachment and the way of locking.
  D3DSURFACE_DESC kept = desc;
  kept.Usage = depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
  *surface = new GlSurface(device, owner, kept,
                           depth ? GLenum(GL_DEPTH_COMPONENT16) : color.internalFormat);
  return S_OK;
}

GlSurface::~GlSurface() {
  // Forget comes before Release, as that may drop the last reference to the device.
  device_->Forget(this);
  if (owner_ == Owner::Application) {
    device_->CountResetBlocker(-1);
    device_->Release();
  }
}

ULONG GlSurface::AddRef() { return container_ ? container_->AddRef() : RefCounted::AddRef(); }

ULONG GlSurface::Release() { return container_ ? container_->Release() : RefCounted::Release(); }

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return S_OK;
}

void GlSurface::Attach(GlContext& context) {
  // The surface must suit the attachment point: depth usage goes to the depth attachment,
  // everything else to colour 0.
  const GLenum attachment = IsDepth() ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
  if (container_) {
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D,
                           container_->NameOn(context), static_cast<GLint>(level_));
    return;
  }
  MirroredObject& renderbuffer = context.ObjectOf(this, ObjectKind::Renderbuffer);
  // Version 0 means this context's renderbuffer has a name but no storage yet. Setting it to 1
  // keeps later attaches from allocating again, which would discard the contents.
  if (renderbuffer.version == 0) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer.name);
    glRenderbufferStorage(GL_RENDERBUFFER, storage_, static_cast<GLsizei>(desc_.Width),
                          static_cast<GLsizei>(desc_.Height));
    renderbuffer.version = 1;
    CheckGlErrors("surface creation");
  }
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer.name);
}

void GlSurface::MarkDrawn(GlContext& context) {
  // A renderbuffer has nothing to mark, since its contents are not shared between contexts.
  if (container_) container_->MarkDrawn(context);
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  if (IsDepth()) return Fail(D3DERR_INVALIDCALL, "LockRect: a depth buffer cannot be locked");
  // A texture level that is a render target does not go to the container but on to the read-back
  // below, and UnlockRect makes the same choice.
  if (!IsRenderTarget()) return container_->LockRect(level_, locked, rect, flags);
  if (locked_) return Fail(D3DERR_INVALIDCALL, "LockRect: the surface is locked already");
  if (!(flags & D3DLOCK_READONLY)) {
    return Fail(D3DERR_INVALIDCALL,
                "LockRect: a render target locks for reading only (D3DLOCK_READONLY)");
  }
  return ReadBack(locked, rect);
}

HRESULT GlSurface::UnlockRect() {
  if (!IsDepth() && !IsRenderTarget()) return container_->UnlockRect(level_);
  if (!locked_) return Fail(D3DERR_INVALIDCALL, "UnlockRect: the surface is not locked");
  locked_ = false;
  return S_OK;
}

HRESULT GlSurface::ReadBack(D3DLOCKED_RECT* locked, const RECT* rect) {
  GlFormat format{};
  ColorFormatOf(desc_.Format, &format);
  size_t offset = 0;
  // The rectangle is checked before anything is read or stored, so a refused lock leaves the
  // surface unlocked and the previous read-back intact.
  if (!LockOffset(rect, desc_.Width, desc_.Height, format.bytesPerPixel, &offset)) {
    return Fail(D3DERR_INVALIDCALL, "LockRect: the rectangle is not inside the surface");
  }
  // The whole surface is read even for a small rectangle, so the pitch is that of a full row: 640
  // pixels of 4 bytes give 2560.
  const size_t pitch = size_t{desc_.Width} * format.bytesPerPixel;
  readBack_.resize(pitch * desc_.Height);
  device_->ReadTarget(this, format, readBack_.data());
  CheckGlErrors("LockRect");
  locked->Pitch = static_cast<INT>(pitch);
  // The pointer leads into readBack_, which the surface owns; the next read-back may move or
  // overwrite it. The locked_ flag prevents that while a lock is open.
  locked->pBits = readBack_.data() + offset;
  locked_ = true;
  return S_OK;
}

}  // namespace occgl
