/*
 * Implements the device's life cycle, scene, clear, target and draw calls without drawing
 * anything. Build sets up the surfaces and default state for both the constructor and Reset, and
 * later calls check themselves against what it left: the bound targets, inScene_ and lost_. Most
 * calls only record and validate; Clear is the one that changes pixels. A failed Reset marks the
 * device lost, and Present reports that until a Reset succeeds.
 */
#include "platform/null/null_device.h"

#include <algorithm>

#include "platform/null/device_script.h"
#include "platform/null/log_format.h"
#include "platform/null/present_params.h"

namespace null_platform {
namespace {

constexpr const char* DeviceName = "Device";

// The name is fixed rather than numbered, so the surfaces keep the same names in the log after a
// Reset rebuilds them.
std::unique_ptr<NullSurface> OwnSurface(const char* name, const void* device, RefCounted& owner,
                                        const D3DSURFACE_DESC& desc) {
  return std::make_unique<NullSurface>(ObjectEntry{name, device, false, false},
                                       std::make_shared<Image>(desc), owner);
}

D3DVIEWPORT9 Covering(const D3DSURFACE_DESC& desc) { return {0, 0, desc.Width, desc.Height, 0, 1}; }

bool Within(const D3DVIEWPORT9& viewport, const D3DSURFACE_DESC& target) {
  // Adding in 64 bits stops a wrap: X = 0xFFFFFFFF with Width = 2 would sum to 1 in 32 bits and
  // pass. A NaN depth fails too, as its comparisons are false.
  return uint64_t{viewport.X} + viewport.Width <= target.Width &&
         uint64_t{viewport.Y} + viewport.Height <= target.Height && viewport.MinZ >= 0.0f &&
         viewport.MinZ <= viewport.MaxZ && viewport.MaxZ <= 1.0f;
}

// A viewport at 100, 100 of size 200 x 200 and a rectangle {0, 0, 150, 400} give {100, 100, 150,
// 300}. Without overlap the right edge falls at or before the left, or the bottom at or above the
// top, and Image::Fill then writes nothing.
RECT Intersection(const D3DVIEWPORT9& viewport, const D3DRECT* rect) {
  RECT area{static_cast<int32_t>(viewport.X), static_cast<int32_t>(viewport.Y),
            static_cast<int32_t>(viewport.X + viewport.Width),
            static_cast<int32_t>(viewport.Y + viewport.Height)};
  if (rect) {
    area = {std::max(area.left, rect->x1), std::max(area.top, rect->y1),
            std::min(area.right, rect->x2), std::min(area.bottom, rect->y2)};
  }
  return area;
}

}  // namespace

// Takes the parameters as they come; the completing step that Reset performs is not done here, so
// the sizes and formats must already be final.
NullDevice::NullDevice(const D3DPRESENT_PARAMETERS& params, HWND window)
    : Recorded({DeviceName, nullptr, false, true}, 1), window_(window) {
  Build(params);
}

NullDevice::~NullDevice() {
  // Gives back the references held on surfaces that belong to other objects. For the device's own
  // surfaces Bind only clears the slot.
  Bind(renderTarget_, nullptr);
  Bind(depthStencil_, nullptr);
}

void NullDevice::Build(const D3DPRESENT_PARAMETERS& params) {
  // Both slots must be emptied while the old surfaces still exist, because Bind asks the old
  // surface for its owner and the assignments below destroy the device's own ones.
  Bind(renderTarget_, nullptr);
  Bind(depthStencil_, nullptr);
  const UINT width = params.BackBufferWidth, height = params.BackBufferHeight;
  backBuffer_ =
      OwnSurface("BackBuffer", this, *this,
                 {params.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                  params.MultiSampleType, params.MultiSampleQuality, width, height});
  // Without an automatic depth buffer in the new parameters, the one from before must not survive.
  depthBuffer_.reset();
  if (params.EnableAutoDepthStencil) {
    depthBuffer_ = OwnSurface(
        "DepthBuffer", this, *this,
        {params.AutoDepthStencilFormat, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
         params.MultiSampleType, params.MultiSampleQuality, width, height});
  }
  // Plain assignments are enough: the slots are null by now, and the device takes no reference on
  // its own surfaces.
  renderTarget_ = backBuffer_.get();
  depthStencil_ = depthBuffer_.get();
  state_ = DefaultState(params.EnableAutoDepthStencil, width, height);
  // An unfinished state block recording is thrown away, since it was begun on the state just
  // replaced.
  recording_.reset();
  inScene_ = false;
  lost_ = false;
}

// Returns the name of something still in use that forbids a Reset, or an empty string. Binding
// takes no reference on the device's own surfaces, so a count above 0 there comes from elsewhere,
// for example from a GetRenderTarget result not yet released.
std::string NullDevice::ResetBlockerName() const {
  if (backBuffer_->References() > 0) return backBuffer_->Name();
  if (depthBuffer_ && depthBuffer_->References() > 0) return depthBuffer_->Name();
  return ResetBlocker(this);
}

void NullDevice::Bind(NullSurface*& slot, NullSurface* surface) {
  // The device's own surfaces hold the device while referenced; it takes no
  // reference on them itself.
  if (surface && surface->Owner() != this) surface->Retain();
  if (slot && slot->Owner() != this) slot->Drop();
  slot = surface;
}

HRESULT NullDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  CallRecord call(DeviceName, "Reset", Args(params));
  if (auto injected = call.Injected()) return call.Return(*injected);
  const std::string blocker = ResetBlockerName();
  if (!blocker.empty()) SetFailureText("Device.Reset: " + blocker + " is still alive");
  // Works on a copy, so a failed Reset leaves the caller's structure unchanged. On success the
  // completed values are written back.
  D3DPRESENT_PARAMETERS completed = params ? *params : D3DPRESENT_PARAMETERS{};
  if (!params || !blocker.empty() || FAILED(CompletePresentParams(completed, window_))) {
    // From here Present returns D3DERR_DEVICELOST until Build clears the flag. An injected failure
    // returns earlier and does not set it.
    lost_ = true;
    return call.Return(D3DERR_INVALIDCALL);
  }
  *params = completed;
  Build(completed);
  return S_OK;
}

HRESULT NullDevice::GetDeviceCaps(D3DCAPS9* caps) {
  CallRecord call(DeviceName, "GetDeviceCaps");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!caps) return call.Return(D3DERR_INVALIDCALL);
  *caps = Caps();
  return S_OK;
}

HRESULT NullDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  CallRecord call(DeviceName, "GetDisplayMode", Args(swapChain));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // There is one swap chain, number 0.
  if (swapChain != 0 || !mode) return call.Return(D3DERR_INVALIDCALL);
  *mode = DisplayMode();
  return S_OK;
}

HRESULT NullDevice::GetViewport(D3DVIEWPORT9* viewport) {
  CallRecord call(DeviceName, "GetViewport");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!viewport) return call.Return(D3DERR_INVALIDCALL);
  *viewport = state_.viewport;
  return S_OK;
}

HRESULT NullDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  CallRecord call(DeviceName, "SetViewport", Args(viewport));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Measured against the bound render target, which may be smaller than the back buffer.
  // renderTarget_ needs no null check: Build binds the back buffer and SetRenderTarget refuses
  // null.
  if (!viewport || !Within(*viewport, renderTarget_->Pixels().Desc())) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  Write([&](DeviceState& state, StateMask& mask) {
    state.viewport = *viewport;
    mask.viewport = true;
  });
  return S_OK;
}

HRESULT NullDevice::SetScissorRect(const RECT* rect) {
  CallRecord call(DeviceName, "SetScissorRect", Args(rect));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Reversed edges are refused, but an empty rectangle passes, and so does one reaching beyond the
  // target.
  if (!rect || rect->left > rect->right || rect->top > rect->bottom)
    return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& state, StateMask& mask) {
    state.scissor = *rect;
    mask.scissor = true;
  });
  return S_OK;
}

HRESULT NullDevice::GetScissorRect(RECT* rect) {
  CallRecord call(DeviceName, "GetScissorRect");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!rect) return call.Return(D3DERR_INVALIDCALL);
  *rect = state_.scissor;
  return S_OK;
}

HRESULT NullDevice::BeginScene() {
  CallRecord call(DeviceName, "BeginScene");
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Scenes do not nest: a second BeginScene fails and leaves the first one open.
  if (inScene_) return call.Return(D3DERR_INVALIDCALL);
  inScene_ = true;
  return S_OK;
}

HRESULT NullDevice::EndScene() {
  CallRecord call(DeviceName, "EndScene");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!inScene_) return call.Return(D3DERR_INVALIDCALL);
  inScene_ = false;
  return S_OK;
}

HRESULT NullDevice::Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) {
  CallRecord call(DeviceName, "Present", Args(source, dest, window, dirty));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // An open scene is reported before a lost device, so D3DERR_DEVICELOST appears only outside a
  // scene.
  if (inScene_) return call.Return(D3DERR_INVALIDCALL);
  return call.Return(lost_ ? D3DERR_DEVICELOST : S_OK);
}

HRESULT NullDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) {
  CallRecord call(DeviceName, "Clear",
                  Args(count, RectList{count, rects}, Hex{flags}, Hex{color}, z, stencil));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Depth and stencil clears are only checked against the bound surface; no depth values are
  // written.
  const bool depthCleared = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // D3DFMT_D16, the one depth format kept, has no stencil.
  if ((count > 0 && !rects) || (depthCleared && !depthStencil_) || (flags & D3DCLEAR_STENCIL)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  if (flags & D3DCLEAR_TARGET) {
    Image& target = renderTarget_->Pixels();
    // A count of 0 clears the whole viewport. Otherwise each rectangle is cut to the viewport
    // first, so pixels outside it keep their colour.
    if (count == 0) target.Fill(Intersection(state_.viewport, nullptr), color);
    for (DWORD i = 0; i < count; ++i) target.Fill(Intersection(state_.viewport, &rects[i]), color);
  }
  return S_OK;
}

HRESULT NullDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  CallRecord call(DeviceName, "SetRenderTarget", Args(index, surface));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // The cast is unchecked, so a surface passed in must be a NullSurface. The same holds in
  // SetDepthStencilSurface.
  auto* target = static_cast<NullSurface*>(surface);
  if (index != 0 || !target || !(target->Pixels().Desc().Usage & D3DUSAGE_RENDERTARGET)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  Bind(renderTarget_, target);
  // Viewport and scissor are reset to the whole new target: going from 1920 x 1080 to 256 x 256
  // makes both cover 256 x 256, where the old viewport would reach past the edge. This writes
  // state_ directly, so a state block being recorded does not pick it up.
  state_.viewport = Covering(target->Pixels().Desc());
  const D3DSURFACE_DESC& desc = target->Pixels().Desc();
  state_.scissor = {0, 0, int32_t(desc.Width), int32_t(desc.Height)};
  return S_OK;
}

HRESULT NullDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  CallRecord call(DeviceName, "GetRenderTarget", Args(index));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (index != 0 || !surface) return call.Return(D3DERR_INVALIDCALL);
  // The caller receives a reference of its own and has to release it; for the back buffer, Reset
  // fails until then.
  renderTarget_->Retain();
  *surface = renderTarget_;
  call.Note(renderTarget_->Name());
  return S_OK;
}

HRESULT NullDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  CallRecord call(DeviceName, "SetDepthStencilSurface", Args(surface));
  if (auto injected = call.Injected()) return call.Return(*injected);
  auto* depth = static_cast<NullSurface*>(surface);
  // Null is allowed and unbinds the depth buffer, after which a Clear with D3DCLEAR_ZBUFFER is
  // refused.
  if (depth && !(depth->Pixels().Desc().Usage & D3DUSAGE_DEPTHSTENCIL)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  Bind(depthStencil_, depth);
  return S_OK;
}

HRESULT NullDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  CallRecord call(DeviceName, "GetDepthStencilSurface");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!surface) return call.Return(D3DERR_INVALIDCALL);
  *surface = depthStencil_;
  if (!depthStencil_) return call.Return(D3DERR_NOTAVAILABLE);
  depthStencil_->Retain();
  call.Note(depthStencil_->Name());
  return S_OK;
}

HRESULT NullDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  CallRecord call(DeviceName, "DrawPrimitive", Args(type, startVertex, primitiveCount));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Drawing needs an open scene and nothing else; the vertex range is recorded but not compared
  // with the bound streams.
  return call.Return(inScene_ ? S_OK : D3DERR_INVALIDCALL);
}

HRESULT NullDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount) {
  CallRecord call(DeviceName, "DrawIndexedPrimitive",
                  Args(type, baseVertexIndex, minIndex, numVertices, startIndex, primitiveCount));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Needs a bound index buffer besides the open scene. Only its address is tested, and the index
  // range is just recorded.
  return call.Return(inScene_ && state_.indices ? S_OK : D3DERR_INVALIDCALL);
}

}  // namespace null_platform
