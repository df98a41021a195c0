/*
 * Hands out a pointer straight into the buffer's bytes and guards it with one flag, so each
 * granted Lock needs an Unlock before the next.
 */
#include "platform/null/buffer_memory.h"

#include <algorithm>

namespace null_platform {

HRESULT BufferMemory::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  const bool dynamic = (usage_ & D3DUSAGE_DYNAMIC) != 0;
  if (!data || locked_) return D3DERR_INVALIDCALL;
  if (!dynamic && (flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))) return D3DERR_INVALIDCALL;
  const size_t end = size_t{offsetToLock} + sizeToLock;
  // In a 16-byte buffer, offset 16 is refused even with size 0.
  if (offsetToLock >= bytes_.size() || end > bytes_.size()) return D3DERR_INVALIDCALL;
  // Fills the whole buffer, not only the locked range.
  if (flags & D3DLOCK_DISCARD) std::fill(bytes_.begin(), bytes_.end(), uint8_t{0xCD});
  locked_ = true;
  *data = bytes_.data() + offsetToLock;
  return S_OK;
}

HRESULT BufferMemory::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

}  // namespace null_platform
