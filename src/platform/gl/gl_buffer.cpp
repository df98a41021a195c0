/*
 * Keeps the bytes of vertex and index buffers in CPU memory and copies them to OpenGL when a
 * context asks for the buffer's name. Lock hands out a pointer into those bytes, and Unlock raises
 * version_ if they may have been written. NameOn compares it with the version noted on that
 * context's GL object and uploads the whole buffer on a mismatch, so contexts catch up
 * independently. The two Direct3D classes forward to a BufferStorage.
 */
#include "platform/gl/gl_buffer.h"

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_fail.h"

namespace occgl {
namespace {
Pool PoolOf(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT ? Pool::BlocksReset : Pool::Survives; }
}  // namespace

BufferStorage::BufferStorage(UINT length, DWORD usage)
    : bytes_(length, 0), dynamic_((usage & D3DUSAGE_DYNAMIC) != 0) {}

GLuint BufferStorage::NameOn(GlContext& context) const {
  MirroredObject& object = context.ObjectOf(this, ObjectKind::Buffer);
  if (object.version != version_) {
    // The copy-write target is not part of vertex array state, so uploading here leaves the bound
    // array's index buffer alone.
    context.cache.BindCopyWriteBuffer(object.name);
    glBufferData(GL_COPY_WRITE_BUFFER, Length(), bytes_.data(),
                 dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    object.version = version_;
    CheckGlErrors("buffer upload");
  }
  return object.name;
}

GLuint BufferStorage::NameIfMadeOn(const GlContext& context) const {
  const MirroredObject* object = context.FindObject(this);
  return object ? object->name : 0;
}

// sizeToLock 0 locks from the offset to the end. D3DLOCK_DISCARD and
// D3DLOCK_NOOVERWRITE only mean something to dynamic buffers; others ignore them.
HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (locked_) return Fail(D3DERR_INVALIDCALL, "Lock: the buffer is locked already");
  // In a buffer of 100 bytes, offset 40 with size 0 locks 60. Offset 100 locks nothing but
  // succeeds.
  if (size == 0 && offset <= Length()) size = Length() - offset;
  // Subtracts from the length instead of adding offset and size, whose 32-bit sum could wrap round
  // and pass.
  if (offset > Length() || size > Length() - offset) {
    return Fail(D3DERR_INVALIDCALL, "Lock: bytes " + std::to_string(offset) + " to " +
                                        std::to_string(uint64_t{offset} + size) +
                                        " leave a buffer of " + std::to_string(Length()));
  }
  locked_ = true;
  lockFlags_ = dynamic_ ? flags : flags & D3DLOCK_READONLY;
  lockSize_ = size;
  *data = bytes_.data() + offset;
  return S_OK;
}

HRESULT BufferStorage::Unlock() {
  if (!locked_) return Fail(D3DERR_INVALIDCALL, "Unlock: the buffer is not locked");
  locked_ = false;
  // Read-only and empty locks keep the version, which spares each context an upload.
  if (!(lockFlags_ & D3DLOCK_READONLY) && lockSize_ > 0) ++version_;
  return S_OK;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, D3DPOOL pool)
    : DeviceChild(device, PoolOf(pool)), storage_(length, usage) {}

GlVertexBuffer::~GlVertexBuffer() { device_->Forget(this); }

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return storage_.Lock(offset, size, data, flags);
}

HRESULT GlVertexBuffer::Unlock() { return storage_.Unlock(); }

GlIndexBuffer::GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : DeviceChild(device, PoolOf(pool)), storage_(length, usage), format_(format) {}

GlIndexBuffer::~GlIndexBuffer() { device_->Forget(this); }

HRESULT GlIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return storage_.Lock(offset, size, data, flags);
}

HRESULT GlIndexBuffer::Unlock() { return storage_.Unlock(); }

}  // namespace occgl
