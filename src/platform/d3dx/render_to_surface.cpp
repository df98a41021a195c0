// D3DXCreateRenderToSurface: a scene drawn into a given surface and the
// object's own depth buffer, with the device's previous render target, depth
// buffer and viewport put back when the scene ends.
#include <utility>

#include "gfx/d3dx9.h"
#include "platform/d3dx/ref.h"

namespace {

class RenderToSurface : public RefCounted<ID3DXRenderToSurface> {
 public:
  RenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                  Ref<IDirect3DSurface9> depth)
      : device_(device), width_(width), height_(height), format_(format), depth_(std::move(depth)) {
    device_->AddRef();
  }
  ~RenderToSurface() override {
    Drop();
    depth_.Reset();
    device_->Release();
  }

  HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override {
    if (!surface || inScene_ || !Fits(surface)) return D3DERR_INVALIDCALL;
    HRESULT result = Save();
    if (FAILED(result)) {
      Drop();
      return result;
    }
    result = Enter(surface, viewport);
    if (FAILED(result)) {
      Restore();
      return result;
    }
    inScene_ = true;
    return S_OK;
  }

  // The surface is a single level: there are no lower mip levels to filter.
  HRESULT EndScene(DWORD /*mipFilter*/) override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    const HRESULT ended = device_->EndScene();
    const HRESULT restored = Restore();
    return FAILED(ended) ? ended : restored;
  }

 private:
  bool Fits(IDirect3DSurface9* surface) const {
    D3DSURFACE_DESC desc{};
    return SUCCEEDED(surface->GetDesc(&desc)) && desc.Width == width_ && desc.Height == height_ &&
           desc.Format == format_;
  }

  // A device without a depth buffer has none to save: that is restored as none.
  HRESULT Save() {
    HRESULT result = device_->GetRenderTarget(0, savedTarget_.Out());
    if (SUCCEEDED(result) && FAILED(device_->GetDepthStencilSurface(savedDepth_.Out())))
      savedDepth_.Reset();
    if (SUCCEEDED(result)) result = device_->GetViewport(&savedViewport_);
    return result;
  }

  HRESULT Enter(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) {
    HRESULT result = device_->SetRenderTarget(0, surface);
    if (SUCCEEDED(result)) result = device_->SetDepthStencilSurface(depth_.Get());
    if (SUCCEEDED(result)) {
      const D3DVIEWPORT9 whole{0, 0, width_, height_, 0.0f, 1.0f};
      result = device_->SetViewport(viewport ? viewport : &whole);
    }
    if (SUCCEEDED(result)) result = device_->BeginScene();
    return result;
  }

  // Puts back what Save found and lets go of it. The viewport goes last,
  // since setting a render target resets it.
  HRESULT Restore() {
    HRESULT result = device_->SetRenderTarget(0, savedTarget_.Get());
    const HRESULT depth = device_->SetDepthStencilSurface(savedDepth_.Get());
    const HRESULT view = device_->SetViewport(&savedViewport_);
    if (SUCCEEDED(result)) result = FAILED(depth) ? depth : view;
    Drop();
    return result;
  }

  void Drop() {
    savedTarget_.Reset();
    savedDepth_.Reset();
  }

  IDirect3DDevice9* device_;
  UINT width_, height_;
  D3DFORMAT format_;
  Ref<IDirect3DSurface9> depth_;
  Ref<IDirect3DSurface9> savedTarget_;
  Ref<IDirect3DSurface9> savedDepth_;
  D3DVIEWPORT9 savedViewport_{};
  bool inScene_ = false;
};

}  // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                  D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** result) {
  if (!device || !result || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  Ref<IDirect3DSurface9> depth;
  if (depthStencil) {
    const HRESULT created = device->CreateDepthStencilSurface(
        width, height, depthStencilFormat, D3DMULTISAMPLE_NONE, 0, FALSE, depth.Out(), nullptr);
    if (FAILED(created)) return created;
  }
  *result = new RenderToSurface(device, width, height, format, std::move(depth));
  return S_OK;
}
