// Vertex and index buffers: CPU storage that Lock hands out; each context
// that draws from a buffer gives its GL buffer the bytes when they have
// changed since. The upload respecifies the GL storage, so refilling a
// buffer never waits for draws still reading the old contents.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_device_child.h"

namespace occgl {

class BufferStorage {
 public:
  BufferStorage(UINT length, DWORD usage);
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  // Its GL buffer on the context, which must be current, made and given the
  // latest bytes where needed.
  GLuint NameOn(GlContext& context) const;
  // Its GL buffer on the context, or 0 where none was made.
  GLuint NameIfMadeOn(const GlContext& context) const;
  UINT Length() const { return static_cast<UINT>(bytes_.size()); }

 private:
  std::vector<unsigned char> bytes_;
  uint64_t version_ = 1;  // of the bytes; GL buffers of an older one are stale
  bool dynamic_;
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  UINT lockSize_ = 0;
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
