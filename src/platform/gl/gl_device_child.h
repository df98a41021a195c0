// An object made by the OpenGL device. It holds a reference to the device,
// so that the GL context outlives it, and, when it is of a kind Reset must
// not find alive, is counted as such while it lives.
#pragma once

#include "platform/gl/gl_device.h"

namespace occgl {

enum class Pool { Survives, BlocksReset };

template <class Interface>
class DeviceChild : public RefCounted<Interface> {
 protected:
  DeviceChild(GlDevice* device, Pool pool) : device_(device), pool_(pool) {
    device_->AddRef();
    if (pool_ == Pool::BlocksReset) device_->CountResetBlocker(+1);
  }
  ~DeviceChild() override {
    if (pool_ == Pool::BlocksReset) device_->CountResetBlocker(-1);
    device_->Release();
  }

  GlDevice* const device_;

 private:
  const Pool pool_;
};

}  // namespace occgl
