// A quad buffer that keeps what every batch wrote: put in place of a font's
// own QuadBuffer, it is handed to the device like any other buffer and holds
// the vertices each Unlock ends.
#pragma once

#include <cstring>
#include <vector>

#include "gfx/d3d9.h"
#include "text/texture_font.h"

struct CapturedVertex {
  float X, Y, Z, Rhw;
  D3DCOLOR Colour;
  float U, V;
  bool operator==(const CapturedVertex& other) const {
    return std::memcmp(this, &other, sizeof other) == 0;
  }
};
static_assert(sizeof(CapturedVertex) == 28);

class CaptureBuffer final : public IDirect3DVertexBuffer9 {
 public:
  std::vector<std::vector<CapturedVertex>> Batches;  // one per Unlock
  std::vector<DWORD> LockFlags;
  bool RefuseLock = false;

  // Replaces the font's quad buffer; the font releases it like its own.
  static CaptureBuffer* Into(TextureFont& font) {
    font.QuadBuffer->Release();
    auto* buffer = new CaptureBuffer;
    font.QuadBuffer = buffer;
    return buffer;
  }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    LockFlags.push_back(flags);
    if (RefuseLock || offset != 0 || size != 0) return D3DERR_INVALIDCALL;
    std::memset(bytes_, Unwritten, sizeof bytes_);
    *data = bytes_;
    return S_OK;
  }
  HRESULT Unlock() override {
    std::vector<CapturedVertex>& batch = Batches.emplace_back();
    for (size_t at = 0; at + sizeof(CapturedVertex) <= sizeof bytes_;
         at += sizeof(CapturedVertex)) {
      if (IsUnwritten(bytes_ + at)) break;
      batch.emplace_back();
      std::memcpy(&batch.back(), bytes_ + at, sizeof(CapturedVertex));
    }
    return S_OK;
  }

 private:
  static constexpr unsigned char Unwritten = 0xCD;
  static bool IsUnwritten(const unsigned char* vertex) {
    for (size_t i = 0; i < sizeof(CapturedVertex); ++i)
      if (vertex[i] != Unwritten) return false;
    return true;
  }
  ULONG refs_ = 1;
  unsigned char bytes_[9600];
};
