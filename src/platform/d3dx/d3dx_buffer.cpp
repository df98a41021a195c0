/*
 * Backs each buffer with whole max_align_t elements, rounding the byte count up, while size_ keeps
 * the exact size asked for.
 */
#include "platform/d3dx/d3dx_buffer.h"

#include <cassert>
#include <cstdint>

D3DXBufferObject::D3DXBufferObject(size_t size)
    : storage_((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)),
      size_(static_cast<DWORD>(size)) {
  assert(size <= UINT32_MAX);
}

void* D3DXBufferObject::GetBufferPointer() { return storage_.data(); }

DWORD D3DXBufferObject::GetBufferSize() { return size_; }
