// Surfaces: a level of a texture (its references are the texture's, so a
// surface keeps its texture alive), the device's back buffer and automatic
// depth buffer, and depth buffers the application creates.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_object.h"

namespace occgl {

class GlDevice;
class GlTexture;

class GlSurface final : public RefCounted<IDirect3DSurface9> {
 public:
  // The device's own surfaces neither hold the device nor block Reset; an
  // application's depth buffer does both.
  enum class Owner { Device, Application };

  GlSurface(GlDevice* device, GlTexture* container, UINT level, const D3DSURFACE_DESC& desc);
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
  // Attaches it to the bound framebuffer, as colour 0 or as depth.
  void Attach() const;

 private:
  GlSurface(GlDevice* device, Owner owner, const D3DSURFACE_DESC& desc, GLuint renderbuffer);
  HRESULT ReadBack(D3DLOCKED_RECT* locked, const RECT* rect);

  GlDevice* const device_;
  GlTexture* const container_ = nullptr;
  const UINT level_ = 0;
  const Owner owner_ = Owner::Device;
  const GLuint renderbuffer_ = 0;
  const D3DSURFACE_DESC desc_;
  std::vector<unsigned char> readBack_;  // the last read-back
  bool locked_ = false;
};

}  // namespace occgl
