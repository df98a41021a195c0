/*
 * Forwards descriptions and locks to a shared image and ties the surface's lifetime to its
 * references. A surface without an owner deletes itself with its last reference. One with an owner
 * retains that owner on its first reference and drops it on its last, leaving its own destruction
 * to the owner.
 */
#include "platform/null/null_surface.h"

#include "platform/null/log_format.h"

namespace null_platform {

NullSurface::NullSurface(const ObjectEntry& entry, std::shared_ptr<Image> image)
    : Recorded(entry, 1), image_(std::move(image)) {}

NullSurface::NullSurface(const ObjectEntry& entry, std::shared_ptr<Image> image, RefCounted& owner)
    : Recorded(entry, 0), image_(std::move(image)), owner_(&owner) {}

HRESULT NullSurface::GetDesc(D3DSURFACE_DESC* desc) {
  CallRecord call(Name(), "GetDesc");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!desc) return call.Return(D3DERR_INVALIDCALL);
  *desc = image_->Desc();
  return S_OK;
}

HRESULT NullSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  CallRecord call(Name(), "LockRect", Args(rect, Hex{flags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  return call.Return(image_->Lock(locked, rect, flags));
}

HRESULT NullSurface::UnlockRect() {
  CallRecord call(Name(), "UnlockRect");
  if (auto injected = call.Injected()) return call.Return(*injected);
  return call.Return(image_->Unlock());
}

void NullSurface::FirstReference() {
  if (owner_) owner_->Retain();
}

void NullSurface::LastReference() {
  if (owner_) {
    // This may destroy the owner and this surface with it, so no member may be touched afterwards.
    owner_->Drop();
  } else {
    delete this;
  }
}

}  // namespace null_platform
