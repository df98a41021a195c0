// The resource creation of the recording device.
#include "gfx/format_layout.h"
#include "gfx/mip_chain_length.h"
#include "platform/null/device_script.h"
#include "platform/null/log_format.h"
#include "platform/null/null_buffer.h"
#include "platform/null/null_device.h"
#include "platform/null/null_query.h"
#include "platform/null/null_texture.h"

namespace null_platform {
namespace {

constexpr const char* DeviceName = "Device";

// The usage and pool combinations Direct3D 9 refuses.
bool UsageFits(DWORD usage, D3DPOOL pool) {
  // Render targets and depth-stencil surfaces must lie in the default pool; dynamic resources may
  // lie in any pool but the managed one.
  const bool needsDefault = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  return !(needsDefault && pool != D3DPOOL_DEFAULT) && !(dynamic && pool == D3DPOOL_MANAGED);
}

// The size limits come from the script's caps, so a test that lowers the width limit makes wider
// textures fail here. A format whose layout has zero bytes per block is refused, as are
// depth-stencil textures and compressed render targets.
bool TextureFits(UINT width, UINT height, DWORD usage, D3DFORMAT format) {
  const D3DCAPS9 caps = Caps();
  return width > 0 && height > 0 && width <= caps.MaxTextureWidth &&
         height <= caps.MaxTextureHeight && LayoutOf(format).blockBytes != 0 &&
         !(usage & D3DUSAGE_DEPTHSTENCIL) &&
         !(IsCompressed(format) && (usage & D3DUSAGE_RENDERTARGET));
}

}  // namespace

HRESULT NullDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  HANDLE* shared) {
  // The record opens before any check, so refused calls are logged too, with the arguments as they
  // were passed.
  CallRecord call(DeviceName, "CreateTexture",
                  Args(width, height, levels, Hex{usage}, format, pool));
  // An injected result comes before the argument checks and ends the call: no object is made and
  // the caller's pointer is left untouched.
  if (auto injected = call.Injected()) return call.Return(*injected);
  // This test precedes the other checks, so with compressed textures switched off a DXT request
  // gets D3DERR_NOTAVAILABLE even if its size is also wrong. A null texture pointer still falls
  // through to D3DERR_INVALIDCALL.
  if (texture && IsCompressed(format) && !CompressedTextures())
    return call.Return(D3DERR_NOTAVAILABLE);
  // A level count of 0 passes, as it asks for the whole chain; a count above the full chain length
  // is refused.
  if (!texture || shared || !TextureFits(width, height, usage, format) || !UsageFits(usage, pool) ||
      levels > FullChainLength(width, height)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  const D3DSURFACE_DESC top{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width,
                            height};
  // The 0 is replaced by the real count here, so the texture is built with its actual number of
  // levels.
  auto* made = new NullTexture(this, top, levels ? levels : FullChainLength(width, height));
  *texture = made;
  // Success is logged by the new object's name, which ties this entry to later ones, so the call
  // returns S_OK directly rather than through Return.
  call.Note(made->Name());
  return S_OK;
}

HRESULT NullDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
  CallRecord call(DeviceName, "CreateVertexBuffer", Args(length, Hex{usage}, Hex{fvf}, pool));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // These checks come before the allocation, so a refused call leaves the caller's pointer as it
  // was. A length of 0 is refused, and the fvf is logged but neither checked nor handed on.
  if (!buffer || shared || length == 0 || !UsageFits(usage, pool)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  auto* made = new NullVertexBuffer("VertexBuffer", this, length, usage, pool);
  *buffer = made;
  call.Note(made->Name());
  return S_OK;
}

HRESULT NullDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  CallRecord call(DeviceName, "CreateIndexBuffer", Args(length, Hex{usage}, format, pool));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Only the two index formats are accepted; a texture format here is an invalid call.
  const bool indexFormat = format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32;
  if (!buffer || shared || length == 0 || !indexFormat || !UsageFits(usage, pool)) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  auto* made = new NullIndexBuffer("IndexBuffer", this, length, usage, pool);
  *buffer = made;
  call.Note(made->Name());
  return S_OK;
}

HRESULT NullDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                                              BOOL discard, IDirect3DSurface9** surface,
                                              HANDLE* shared) {
  CallRecord call(DeviceName, "CreateDepthStencilSurface",
                  Args(width, height, format, multiSample, quality, discard));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // D16 is the one depth format this device makes. The size is checked only against zero, not
  // against the texture limits of the caps.
  if (!surface || shared || width == 0 || height == 0 || format != D3DFMT_D16) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  // Usage and pool are fixed here, not chosen by the caller, and they are a pair UsageFits would
  // accept, so it is not asked.
  const D3DSURFACE_DESC desc{
      format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality, width,
      height};
  auto* made =
      new NullSurface({NextName("Surface"), this, true, true}, std::make_shared<Image>(desc));
  *surface = made;
  call.Note(made->Name());
  return S_OK;
}

HRESULT NullDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  CallRecord call(DeviceName, "CreateQuery", Args(type));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // The type is judged before the pointer, so a call with a null pointer still learns that a type
  // is unsupported. An injected result, returned earlier, answers such a call as well.
  if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT &&
      type != D3DQUERYTYPE_TIMEELAPSED) {
    return call.Return(D3DERR_NOTAVAILABLE);
  }
  // Without a pointer, the call only asks whether the type is supported.
  if (!query) return S_OK;
  auto* made = new NullQuery(*this, type);
  *query = made;
  call.Note(made->Name());
  return S_OK;
}

}  // namespace null_platform
