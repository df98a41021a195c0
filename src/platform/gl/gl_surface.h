// Surfaces: a level of a texture (its references are the texture's, so a
// surface keeps its texture alive), the device's back buffer and automatic
// depth buffer, and depth buffers the application creates.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_object.h"

namespace occgl {

class GlDevice;
class GlContext;

// What a texture level's surface asks of its texture, which holds its
// references and its locks, and whose GL texture holds its pixels.
class SurfaceContainer : public IDirect3DTexture9 {
 public:
  // Its GL texture on the context, which must be current, made and brought
  // up to date where needed.
  virtual GLuint NameOn(GlContext& context) = 0;
  // A draw or clear into level 0 on the context moved the contents on.
  virtual void MarkDrawn(GlContext& context) = 0;
};

class GlSurface final : public RefCounted<IDirect3DSurface9> {
 public:
  // The device's own surfaces neither hold the device nor block Reset; an
  // application's depth buffer does both.
  enum class Owner { Device, Application };

  GlSurface(GlDevice* device, SurfaceContainer* container, UINT level, const D3DSURFACE_DESC& desc);
  // A renderbuffer of desc's size: D3DFMT_D16 for a depth buffer, else a
  // colour render target.
  static HRESULT CreateRenderbuffer(GlDevice* device, Owner owner, const D3DSURFACE_DESC& desc,
                                    GlSurface** surface);
  ~GlSurface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  bool IsDepth() const { return (desc_.Usage & D3DUSAGE_DEPTHSTENCIL) != 0; }
  bool IsRenderTarget() const { return (desc_.Usage & D3DUSAGE_RENDERTARGET) != 0; }
  // Attaches it to the bound draw framebuffer of the context, which must be
  // current, as colour 0 or as depth. A renderbuffer is made on each context
  // that uses it, its contents that context's own.
  void Attach(GlContext& context);
  // A draw or clear into it on the context.
  void MarkDrawn(GlContext& context);

 private:
  GlSurface(GlDevice* device, Owner owner, const D3DSURFACE_DESC& desc, GLenum storage);
  HRESULT ReadBack(D3DLOCKED_RECT* locked, const RECT* rect);

  GlDevice* const device_;
  SurfaceContainer* const container_ = nullptr;
  const UINT level_ = 0;
  const Owner owner_ = Owner::Device;
  const GLenum storage_ = 0;  // a renderbuffer's internal format; 0 for a texture level
  const D3DSURFACE_DESC desc_;
  std::vector<unsigned char> readBack_;  // the last read-back
  bool locked_ = false;
};

}  // namespace occgl
