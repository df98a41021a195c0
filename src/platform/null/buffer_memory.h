// The bytes of a vertex or index buffer, in CPU memory, with the lock rules
// of Direct3D 9.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3d9.h"

namespace null_platform {

class BufferMemory {
 public:
  BufferMemory(UINT length, DWORD usage) : usage_(usage), bytes_(length) {}

  // sizeToLock 0 locks from the offset to the end. Refuses
  // (D3DERR_INVALIDCALL) a second lock, a range past the end, and
  // D3DLOCK_DISCARD or D3DLOCK_NOOVERWRITE on a buffer that is not dynamic.
  // D3DLOCK_DISCARD hands out fresh storage: the old bytes are overwritten
  // with 0xCD, so that code relying on them shows.
  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags);
  HRESULT Unlock();

 private:
  DWORD usage_;
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

}  // namespace null_platform
