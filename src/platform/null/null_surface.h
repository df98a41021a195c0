// A surface of the recording device: a depth-stencil surface the program
// made, a level of a texture, or the back buffer or depth buffer of a device.
#pragma once

#include <memory>

#include "platform/null/image.h"
#include "platform/null/recorded.h"

namespace null_platform {

class NullSurface final : public Recorded<IDirect3DSurface9> {
 public:
  // A surface of its own, alive while referenced; the caller holds the first
  // reference.
  NullSurface(const ObjectEntry& entry, std::shared_ptr<Image> image);
  // A part of owner: it starts unreferenced, holds a reference on its owner
  // while it is referenced itself, and is destroyed with its owner.
  NullSurface(const ObjectEntry& entry, std::shared_ptr<Image> image, RefCounted& owner);
  ~NullSurface() override = default;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  // The texture or device it is a part of, or null.
  const RefCounted* Owner() const { return owner_; }
  Image& Pixels() { return *image_; }

 private:
  void FirstReference() override;
  void LastReference() override;

  std::shared_ptr<Image> image_;
  RefCounted* owner_ = nullptr;
};

}  // namespace null_platform
