// The recording IDirect3D9 and Direct3DCreate9.
#include "platform/null/device_script.h"
#include "platform/null/log_format.h"
#include "platform/null/null_device.h"
#include "platform/null/present_params.h"

namespace null_platform {
namespace {

constexpr const char* Direct3DName = "Direct3D";

class NullDirect3D final : public Recorded<IDirect3D9> {
 public:
  // The object belongs to no device and starts with the one reference that Direct3DCreate9 hands
  // to its caller.
  NullDirect3D() : Recorded({Direct3DName, nullptr, false, true}, 1) {}

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    CallRecord call(Direct3DName, "CreateDevice",
                    Args(adapter, type, focusWindow, Hex{behaviorFlags}, params));
    // An injected failure comes before the argument checks, so the chosen result is returned
    // whatever the arguments, with nothing created or written yet.
    if (auto injected = call.Injected()) return call.Return(*injected);
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !params || !device) {
      return call.Return(D3DERR_INVALIDCALL);
    }
    // Completion works on a copy, so a refusal leaves the caller's structure as it was; on success
    // the completed values are written back.
    D3DPRESENT_PARAMETERS completed = *params;
    if (HRESULT result = CompletePresentParams(completed, focusWindow); FAILED(result)) {
      return call.Return(result);
    }
    *params = completed;
    // A window named in the parameters wins over the focus window.
    HWND window = completed.hDeviceWindow ? completed.hDeviceWindow : focusWindow;
    auto* made = new NullDevice(completed, window);
    *device = made;
    call.Note(made->Name());
    return S_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    CallRecord call(Direct3DName, "GetAdapterDisplayMode", Args(adapter));
    if (auto injected = call.Injected()) return call.Return(*injected);
    if (adapter != D3DADAPTER_DEFAULT || !mode) return call.Return(D3DERR_INVALIDCALL);
    *mode = DisplayMode();
    return S_OK;
  }
};

}  // namespace
}  // namespace null_platform

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  null_platform::CallRecord call("", "Direct3DCreate9", null_platform::Args(sdkVersion));
  // The function can return only a pointer, so the injected HRESULT is dropped and both refusals
  // look alike: a null result, noted as null in the log.
  if (call.Injected() || (sdkVersion != 31 && sdkVersion != 32)) {
    call.Note("null");
    return nullptr;
  }
  auto* made = new null_platform::NullDirect3D();
  call.Note(made->Name());
  return made;
}
