/*
 * Builds the whole chain of level images up front, and a surface object for a level only when
 * GetSurfaceLevel first asks for it. Each method opens a CallRecord before anything else; those
 * that return an HRESULT then answer an injected failure ahead of their own checks, and leave the
 * lock rules to Image.
 */
#include "platform/null/null_texture.h"

#include <algorithm>

#include "platform/null/log_format.h"

namespace null_platform {
namespace {

ObjectEntry TextureEntry(const void* device, D3DPOOL pool) {
  return {NextName("Texture"), device, pool == D3DPOOL_DEFAULT, true};
}

}  // namespace

// levels must be the final count: it also sizes surfaces_, whose entries start null, and a shift
// by 32 or more would be undefined.
NullTexture::NullTexture(const void* device, const D3DSURFACE_DESC& top, UINT levels)
    : Recorded(TextureEntry(device, top.Pool), 1), device_(device), surfaces_(levels) {
  for (UINT level = 0; level < levels; ++level) {
    D3DSURFACE_DESC desc = top;
    // Without the lower bound a side would reach 0: 256 by 64 shifted by 7 gives 2 by 0, kept as 2
    // by 1.
    desc.Width = std::max(1u, top.Width >> level);
    desc.Height = std::max(1u, top.Height >> level);
    // Shared with the level's surface, so a lock taken through either one blocks the other.
    levels_.push_back(std::make_shared<Image>(desc));
  }
}

DWORD NullTexture::GetLevelCount() {
  CallRecord call(Name(), "GetLevelCount");
  return static_cast<DWORD>(levels_.size());
}

HRESULT NullTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  CallRecord call(Name(), "GetLevelDesc", Args(level));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (level >= levels_.size() || !desc) return call.Return(D3DERR_INVALIDCALL);
  *desc = levels_[level]->Desc();
  return S_OK;
}

HRESULT NullTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  CallRecord call(Name(), "GetSurfaceLevel", Args(level));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (level >= levels_.size() || !surface) return call.Return(D3DERR_INVALIDCALL);
  if (!surfaces_[level]) {
    ObjectEntry entry{NextName("Surface"), device_, false, false};
    surfaces_[level] = std::make_unique<NullSurface>(entry, levels_[level], *this);
  }
  // The surface starts unreferenced; this is the caller's reference, and through it the surface
  // keeps the texture alive.
  surfaces_[level]->Retain();
  *surface = surfaces_[level].get();
  call.Note(surfaces_[level]->Name());
  return S_OK;
}

HRESULT NullTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  CallRecord call(Name(), "LockRect", Args(level, rect, Hex{flags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (level >= levels_.size()) return call.Return(D3DERR_INVALIDCALL);
  return call.Return(levels_[level]->Lock(locked, rect, flags));
}

HRESULT NullTexture::UnlockRect(UINT level) {
  CallRecord call(Name(), "UnlockRect", Args(level));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (level >= levels_.size()) return call.Return(D3DERR_INVALIDCALL);
  return call.Return(levels_[level]->Unlock());
}

}  // namespace null_platform
