// The recording device: it logs every call, remembers every state, keeps
// the pixels and bytes of its resources in CPU memory, and draws nothing.
#pragma once

#include <memory>

#include "platform/null/device_state.h"
#include "platform/null/null_surface.h"
#include "platform/null/recorded.h"

namespace null_platform {

class NullDevice final : public Recorded<IDirect3DDevice9> {
 public:
  // params are complete (see CompletePresentParams).
  NullDevice(const D3DPRESENT_PARAMETERS& params, HWND window);
  ~NullDevice() override;

  // Refuses (D3DERR_INVALIDCALL, with a failure text naming the object)
  // while a D3DPOOL_DEFAULT resource, query or state block of the device
  // lives, or while the program holds a reference on the back buffer or the
  // depth buffer. A refused reset leaves the device lost: Present answers
  // D3DERR_DEVICELOST until a reset succeeds.
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  // A rectangle with left above right or top above bottom is refused.
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT GetScissorRect(RECT* rect) override;

  // Draw calls outside BeginScene and EndScene are refused, as are nested
  // scenes and a Present inside a scene.
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override;
  // Fills the render target's pixels in the viewport (and rectangles) with
  // the colour; refuses a depth or stencil clear without a depth buffer.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) override;

  // Sizes above the capabilities are refused.
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

  // The device holds a reference on the render target and depth surface it
  // draws to, as Direct3D 9 does.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

  HRESULT SetFVF(DWORD fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                          UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  // Only null, the fixed-function pipeline, is accepted.
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;

  // While recording, the state calls go into the block only.
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

  // For the state blocks and queries of the device.
  bool Recording() const { return recording_ != nullptr; }
  bool Lost() const { return lost_; }
  DeviceState& State() { return state_; }

 private:
  struct PendingBlock {
    DeviceState state;
    StateMask mask;
  };

  // Back buffer, depth buffer and states as a new device has them.
  void Build(const D3DPRESENT_PARAMETERS& params);
  std::string ResetBlockerName() const;
  void Bind(NullSurface*& slot, NullSurface* surface);
  // Applies a state change to the device, or records it into the block.
  template <class Change>
  void Write(Change change);

  HWND window_;
  std::unique_ptr<NullSurface> backBuffer_;
  std::unique_ptr<NullSurface> depthBuffer_;
  NullSurface* renderTarget_ = nullptr;
  NullSurface* depthStencil_ = nullptr;
  DeviceState state_;
  std::unique_ptr<PendingBlock> recording_;
  bool inScene_ = false;
  bool lost_ = false;
};

template <class Change>
void NullDevice::Write(Change change) {
  if (recording_) {
    change(recording_->state, recording_->mask);
  } else {
    StateMask unused;
    change(state_, unused);
  }
}

}  // namespace null_platform
