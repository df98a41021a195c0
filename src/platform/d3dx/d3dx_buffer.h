// A block of memory handed out through ID3DXBuffer, aligned for any record.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/d3dx/ref.h"

class D3DXBufferObject : public RefCounted<ID3DXBuffer> {
 public:
  explicit D3DXBufferObject(size_t size);
  void* GetBufferPointer() override;
  DWORD GetBufferSize() override;

 private:
  std::vector<std::max_align_t> storage_;
  DWORD size_;
};
