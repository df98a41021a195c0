// Creation of textures, buffers, depth buffers and queries.
#include "platform/gl/gl_buffer.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_query.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_texture.h"

namespace occgl {
namespace {

// Runs the checks both buffer creators share. The operation name starts each message, so a failure
// tells which call was refused. The tests run in order and the first that fails decides the
// result: a scratch buffer of length 0 is reported for its length, not its pool.
HRESULT ValidateBuffer(const char* operation, UINT length, DWORD usage, D3DPOOL pool) {
  const std::string where = operation;
  if (length == 0) return Fail(D3DERR_INVALIDCALL, where + ": a buffer needs a length");
  // Direct3D 9 itself rules out this pair of dynamic usage and managed pool. Either one alone
  // passes here.
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) {
    return Fail(D3DERR_INVALIDCALL, where + ": dynamic buffers cannot be managed");
  }
  if (pool == D3DPOOL_SCRATCH)
    return Fail(D3DERR_INVALIDCALL, where + ": scratch buffers are not offered");
  return S_OK;
}

}  // namespace

// Checks nothing itself: the arguments go to GlTexture::Create as they came, and its result is
// returned unchanged. The shared handle is ignored.
HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
  return GlTexture::Create(this, width, height, levels, usage, format, pool, texture);
}

// The unnamed DWORD is Direct3D's vertex format (FVF), which is accepted and not kept: the buffer
// is made from length, usage and pool.
HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE*) {
  // The out pointer is tested and then nulled before the other checks, so a caller whose length or
  // pool is refused finds null there and not a stale pointer.
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  const HRESULT valid = ValidateBuffer("CreateVertexBuffer", length, usage, pool);
  if (FAILED(valid)) return valid;
  *buffer = new GlVertexBuffer(this, length, usage, pool);
  CheckGlErrors("CreateVertexBuffer");
  return S_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The format is settled before the shared checks, as the index size follows from it: 2 bytes for
  // INDEX16, 4 for INDEX32.
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
    return Fail(D3DERR_INVALIDCALL,
                "CreateIndexBuffer: the format must be D3DFMT_INDEX16 or D3DFMT_INDEX32");
  }
  const HRESULT valid = ValidateBuffer("CreateIndexBuffer", length, usage, pool);
  if (FAILED(valid)) return valid;
  *buffer = new GlIndexBuffer(this, length, usage, format, pool);
  CheckGlErrors("CreateIndexBuffer");
  return S_OK;
}

// The multisample quality, the discard flag and the shared handle are unnamed and have no effect.
HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                            IDirect3DSurface9** surface, HANDLE*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (format != D3DFMT_D16)
    return Fail(D3DERR_INVALIDCALL, "CreateDepthStencilSurface: only D3DFMT_D16 is offered");
  if (multiSample != D3DMULTISAMPLE_NONE) {
    return Fail(D3DERR_INVALIDCALL, "CreateDepthStencilSurface: multisampling is not offered");
  }
  // Each side must lie between 1 and GL_MAX_TEXTURE_SIZE, which Initialize read into
  // maxTextureSize_. With a limit of 16384, 16384 x 1 passes and 16385 x 1 is refused.
  if (width == 0 || height == 0 || width > UINT(maxTextureSize_) ||
      height > UINT(maxTextureSize_)) {
    return Fail(D3DERR_INVALIDCALL, "CreateDepthStencilSurface: " + std::to_string(width) + " x " +
                                        std::to_string(height) +
                                        " is not a size the device offers");
  }
  const D3DSURFACE_DESC desc{
      format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, 0, width,
      height};
  // A local of the concrete type is needed because a GlSurface** does not convert to an
  // IDirect3DSurface9**. It starts as null.
  GlSurface* created = nullptr;
  const HRESULT result =
      GlSurface::CreateRenderbuffer(this, GlSurface::Owner::Application, desc, &created);
  *surface = created;
  return result;
}

HRESULT GlDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  // The type is judged before the query pointer, so a caller that passes null to probe for support
  // gets the same refusals as one that wants the object.
  if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_TIMEELAPSED)
    return Fail(D3DERR_NOTAVAILABLE, "CreateQuery: only occlusion and timer queries are offered");
  if (type == D3DQUERYTYPE_TIMEELAPSED && !driver_.timerMeasures)
    return Fail(D3DERR_NOTAVAILABLE, "CreateQuery: a software renderer's timer measures nothing");
  if (type == D3DQUERYTYPE_TIMEELAPSED && targets_)
    return Fail(D3DERR_NOTAVAILABLE,
                "CreateQuery: a timer times one context, and this device draws on two");
  if (!query) return S_OK;  // asks whether the type is offered
  // The timer is tied to the scene's context, the one context left once the test of targets_ has
  // passed.
  if (type == D3DQUERYTYPE_TIMEELAPSED) {
    *query = new GlTimerQuery(this, *scene_);
  } else {
    *query = new GlQuery(this);
  }
  CheckGlErrors("CreateQuery");
  return S_OK;
}

}  // namespace occgl
