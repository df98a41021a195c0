// A vertex or index buffer of the recording device, its bytes in CPU memory.
#pragma once

#include "platform/null/buffer_memory.h"
#include "platform/null/log_format.h"
#include "platform/null/recorded.h"

namespace null_platform {

// Puts the call log and injected results in front of a BufferMemory, which does the locking
// itself. One template serves both interfaces, as they differ here only in the name's kind.
template <class Interface>
class NullBuffer final : public Recorded<Interface> {
 public:
  // kind: "VertexBuffer" or "IndexBuffer".
  NullBuffer(const char* kind, const void* device, UINT length, DWORD usage, D3DPOOL pool)
      : Recorded<Interface>({NextName(kind), device, pool == D3DPOOL_DEFAULT, true}, 1),
        memory_(length, usage) {}

  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override {
    CallRecord call(this->Name(), "Lock", Args(offsetToLock, sizeToLock, Hex{flags}));
    // An injected result returns before memory_ is touched, so neither the lock state nor *data
    // changes.
    if (auto injected = call.Injected()) return call.Return(*injected);
    return call.Return(memory_.Lock(offsetToLock, sizeToLock, data, flags));
  }
  HRESULT Unlock() override {
    CallRecord call(this->Name(), "Unlock");
    if (auto injected = call.Injected()) return call.Return(*injected);
    return call.Return(memory_.Unlock());
  }

 private:
  // Sized once by the constructor, from the buffer's length and usage.
  BufferMemory memory_;
};

using NullVertexBuffer = NullBuffer<IDirect3DVertexBuffer9>;
using NullIndexBuffer = NullBuffer<IDirect3DIndexBuffer9>;

}  // namespace null_platform
