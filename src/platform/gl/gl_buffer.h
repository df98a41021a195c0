// Vertex and index buffers: CPU storage that Lock hands out and Unlock
// uploads to the GL buffer the draws read. A dynamic buffer locked with
// D3DLOCK_DISCARD orphans its GL storage, so refilling it never waits for
// draws still reading the old contents.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_device_child.h"

namespace occgl {

class BufferStorage {
 public:
  BufferStorage(GlStateCache& cache, UINT length, DWORD usage);
  ~BufferStorage();
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  GLuint Name() const { return buffer_; }
  UINT Length() const { return static_cast<UINT>(bytes_.size()); }

 private:
  GlStateCache& cache_;
  std::vector<unsigned char> bytes_;
  GLuint buffer_ = 0;
  bool dynamic_;
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  UINT lockOffset_ = 0, lockSize_ = 0;
};

// Default-pool buffers block Reset while they live.
class GlVertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9> {
 public:
  GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  const BufferStorage& Storage() const { return storage_; }

 private:
  ~GlVertexBuffer() override;
  BufferStorage storage_;
};

class GlIndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9> {
 public:
  GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  const BufferStorage& Storage() const { return storage_; }
  UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
  GLenum IndexType() const {
    return format_ == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  }

 private:
  ~GlIndexBuffer() override;
  BufferStorage storage_;
  D3DFORMAT format_;
};

}  // namespace occgl
