/*
 * Keeps a texture's contents and mirrors them into a GL texture on each context that uses it. A
 * lockable texture holds CPU pixels per level: applications write them between LockRect and
 * UnlockRect, and NameOn sends them to a context whose recorded version differs from the
 * texture's. Other textures have no such pixels, so their contents move by drawing, ReadLevel0 and
 * UploadLevel0. One version counter, starting at 1, ties these paths together; a context's record
 * at 0 means its GL texture has no storage yet.
 */
#include "platform/gl/gl_texture.h"

#include <algorithm>
#include <string>

#include "gfx/format_layout.h"
#include "gfx/mip_chain_length.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_lock.h"
#include "platform/gl/gl_surface.h"

namespace occgl {
namespace {

// Default-pool textures (render targets among them) do not survive Reset.
Pool PoolOf(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT ? Pool::BlocksReset : Pool::Survives; }

std::string Where(UINT width, UINT height) {
  return "CreateTexture " + std::to_string(width) + " x " + std::to_string(height) + ": ";
}

// Zero levels passes, since it asks for the full chain, which Create fills in. The zero-size test
// comes before the chain length is worked out, so that only real sizes reach FullChainLength.
HRESULT Validate(UINT width, UINT height, UINT levels, DWORD usage, D3DPOOL pool, GLint maxSize) {
  const std::string where = Where(width, height);
  if (width == 0 || height == 0)
    return Fail(D3DERR_INVALIDCALL, where + "a texture needs a width and a height");
  if (width > static_cast<UINT>(maxSize) || height > static_cast<UINT>(maxSize)) {
    return Fail(D3DERR_INVALIDCALL, where + "larger than the device's " + std::to_string(maxSize));
  }
  if (levels > FullChainLength(width, height))
    return Fail(D3DERR_INVALIDCALL, where + "more levels than the mip chain has");
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    return Fail(D3DERR_INVALIDCALL, where + "depth textures are not supported");
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) {
    return Fail(D3DERR_INVALIDCALL, where + "a render target must be in D3DPOOL_DEFAULT");
  }
  if (pool == D3DPOOL_SCRATCH)
    return Fail(D3DERR_INVALIDCALL, where + "scratch textures are not supported");
  return S_OK;
}

}  // namespace

HRESULT GlTexture::Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
  // The result is cleared before any check can fail, so a caller that passed a valid pointer finds
  // null after every later failure.
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const HRESULT valid = Validate(width, height, levels, usage, pool, device->MaxTextureSize());
  if (FAILED(valid)) return valid;
  GlFormat glFormat{};
  if (IsCompressed(format) && (usage & D3DUSAGE_RENDERTARGET))
    return Fail(D3DERR_INVALIDCALL, Where(width, height) + "a render target cannot be DXT");
  if (IsCompressed(format) && !CompressedFormatsSampled()) {
    return Fail(D3DERR_NOTAVAILABLE,
                Where(width, height) + "this GL has no EXT_texture_compression_s3tc for DXT");
  }
  if (!ColorFormatOf(format, &glFormat)) {
    return Fail(D3DERR_INVALIDCALL,
                Where(width, height) + "format " + std::to_string(format) + " is not supported");
  }
  const D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width,
                             height};
  *texture =
      new GlTexture(device, desc, glFormat, levels == 0 ? FullChainLength(width, height) : levels);
  CheckGlErrors("CreateTexture");
  return S_OK;
}

// Sizes halve per level and stop at 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1, the shifted
// height being 0 from the third level on. Pixels start as zeros and are never resized afterwards,
// so pointers handed out by LockRect stay valid for the texture's life.
GlTexture::GlTexture(GlDevice* device, const D3DSURFACE_DESC& desc, const GlFormat& format,
                     UINT levels)
    : DeviceChild(device, PoolOf(desc.Pool)), desc_(desc), format_(format), levels_(levels) {
  for (UINT level = 0; level < levels; ++level) {
    Level& entry = levels_[level];
    entry.width = std::max<UINT>(1, desc.Width >> level);
    entry.height = std::max<UINT>(1, desc.Height >> level);
    if (Lockable()) entry.pixels.assign(LevelBytes(level), 0);
  }
}

// Rows of texels, or of blocks for DXT.
size_t GlTexture::LevelBytes(UINT level) const {
  const Level& entry = levels_[level];
  if (IsCompressed(desc_.Format))
    return size_t{RowBytes(desc_.Format, entry.width)} * RowCount(desc_.Format, entry.height);
  // Widening the first factor makes the whole product size_t arithmetic rather than 32-bit UINT
  // arithmetic.
  return size_t{entry.width} * entry.height * format_.bytesPerPixel;
}

GlTexture::~GlTexture() {
  // The texture owns these surfaces outright; levels whose surface was never requested hold null,
  // which delete ignores.
  for (Level& level : levels_) delete level.surface;
  device_->Forget(this);
  CheckGlErrors("texture Release");
}

// The record is brought to the current version even when a texture without CPU pixels was stale
// and nothing was copied. Ask StaleOn before calling this, because afterwards it answers false for
// the context.
GLuint GlTexture::NameOn(GlContext& context) {
  MirroredObject& object = context.ObjectOf(this, ObjectKind::Texture);
  if (object.version == 0) {
    Allocate(context, object.name);
  } else if (object.version != version_ && Lockable()) {
    Upload(context, object.name);
  }
  object.version = version_;
  return object.name;
}

void GlTexture::Allocate(GlContext& context, GLuint name) {
  context.cache.BindTexture(name);
  for (UINT level = 0; level < levels_.size(); ++level) {
    const Level& entry = levels_[level];
    const auto width = static_cast<GLsizei>(entry.width),
               height = static_cast<GLsizei>(entry.height);
    // Null makes GL reserve storage with undefined contents, which is what a texture without CPU
    // pixels gets until something is drawn or copied into it.
    const void* pixels = entry.pixels.empty() ? nullptr : entry.pixels.data();
    if (IsCompressed(desc_.Format)) {
      glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format_.internalFormat,
                             width, height, 0, static_cast<GLsizei>(LevelBytes(level)), pixels);
    } else {
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                   static_cast<GLint>(format_.internalFormat), width, height, 0, format_.format,
                   format_.type, pixels);
    }
  }
  // GL's default maximum level is far above a short chain's end; without this limit, a texture
  // with fewer levels than the full chain would be incomplete under mipmapped filtering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_.size() - 1));
  CheckGlErrors("texture creation");
}

// An upload to a texture the context's queued drawing reads flushes it.
void GlTexture::Upload(GlContext& context, GLuint name) {
  // NameOn comes here only for lockable textures whose storage exists, so each level has pixels
  // and the sub-image calls can overwrite it in place. All levels are sent, whichever one changed.
  context.cache.BindTextureToWrite(name);
  for (UINT level = 0; level < levels_.size(); ++level) {
    const Level& entry = levels_[level];
    const auto width = static_cast<GLsizei>(entry.width),
               height = static_cast<GLsizei>(entry.height);
    if (IsCompressed(desc_.Format)) {
      glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, width, height,
                                format_.internalFormat, static_cast<GLsizei>(entry.pixels.size()),
                                entry.pixels.data());
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, width, height, format_.format,
                      format_.type, entry.pixels.data());
    }
  }
  CheckGlErrors("texture upload");
}

// A context with no record of the texture counts as stale.
bool GlTexture::StaleOn(const GlContext& context) const {
  const MirroredObject* object = context.FindObject(this);
  return !object || object->version != version_;
}

// Raises the version and gives it to the drawing context alone, leaving the others stale: with
// both at 1, drawing on one makes it 2 while the other stays at 1. NameOn must have run on this
// context first, as the nonzero version recorded here stops it from allocating storage.
void GlTexture::MarkDrawn(GlContext& context) {
  ++version_;
  context.ObjectOf(this, ObjectKind::Texture).version = version_;
  drawnOn_ = &context;
}

// Repeated calls give the same surface, and no reference is added here; GetSurfaceLevel adds one
// for its caller.
GlSurface* GlTexture::LevelSurface(UINT level) {
  Level& entry = levels_[level];
  if (!entry.surface) entry.surface = new GlSurface(device_, this, level, LevelDesc(level));
  return entry.surface;
}

// The result refers to a buffer that the next call overwrites, so use it before reading again. The
// size assumes an uncompressed format, which Create guarantees for render targets.
const std::vector<unsigned char>& GlTexture::ReadLevel0(GlContext& context) {
  copied_.resize(size_t{levels_[0].width} * levels_[0].height * format_.bytesPerPixel);
  context.ReadPixels(static_cast<GLsizei>(levels_[0].width),
                     static_cast<GLsizei>(levels_[0].height), format_.format, format_.type,
                     copied_.data());
  return copied_;
}

void GlTexture::UploadLevel0(GlContext& context, const std::vector<unsigned char>& pixels) {
  // NameOn runs first, allocating the storage on first use and recording the current version; the
  // write below then supplies the contents that version stands for. The pixels must cover all of
  // level 0 in this texture's format, as their size is not checked.
  context.cache.BindTextureToWrite(NameOn(context));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(levels_[0].width),
                  static_cast<GLsizei>(levels_[0].height), format_.format, format_.type,
                  pixels.data());
  CheckGlErrors("render-target texture copy");
}

DWORD GlTexture::GetLevelCount() { return static_cast<DWORD>(levels_.size()); }

D3DSURFACE_DESC GlTexture::LevelDesc(UINT level) const {
  D3DSURFACE_DESC desc = desc_;
  desc.Width = levels_[level].width;
  desc.Height = levels_[level].height;
  return desc;
}

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
  *desc = LevelDesc(level);
  return S_OK;
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface || level >= levels_.size()) return D3DERR_INVALIDCALL;
  GlSurface* made = LevelSurface(level);
  made->AddRef();  // a reference on the texture
  *surface = made;
  return S_OK;
}

// Render targets and default-pool textures that are not dynamic live only
// on the GL side, as in Direct3D, where they cannot be locked.
bool GlTexture::Lockable() const {
  // This test comes first, so a render target stays unlockable even with the dynamic flag.
  if (desc_.Usage & D3DUSAGE_RENDERTARGET) return false;
  return desc_.Pool != D3DPOOL_DEFAULT || (desc_.Usage & D3DUSAGE_DYNAMIC) != 0;
}

// Each level takes one lock at a time, though different levels may be locked together. A failed
// call leaves the level's lock state as it was.
HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
  Level& entry = levels_[level];
  if (!Lockable()) return Fail(D3DERR_INVALIDCALL, "LockRect: this texture has no memory to lock");
  if (entry.locked) return Fail(D3DERR_INVALIDCALL, "LockRect: the level is locked already");
  size_t offset = 0;
  if (IsCompressed(desc_.Format)) {
    if (rect) return Fail(D3DERR_INVALIDCALL, "LockRect: a DXT level locks whole");
    locked->Pitch = static_cast<INT>(RowBytes(desc_.Format, entry.width));
  } else if (!LockOffset(rect, entry.width, entry.height, format_.bytesPerPixel, &offset)) {
    return Fail(D3DERR_INVALIDCALL, "LockRect: the rectangle is not inside the level");
  } else {
    // The pitch is that of the whole level even for a partial rectangle: at 64 texels of 4 bytes
    // it is 256, however narrow the rectangle.
    locked->Pitch = static_cast<INT>(entry.width * format_.bytesPerPixel);
  }
  locked->pBits = entry.pixels.data() + offset;
  entry.locked = true;
  entry.readOnly = (flags & D3DLOCK_READONLY) != 0;
  return S_OK;
}

HRESULT GlTexture::UnlockRect(UINT level) {
  if (level >= levels_.size() || !levels_[level].locked) {
    return Fail(D3DERR_INVALIDCALL, "UnlockRect: the level is not locked");
  }
  levels_[level].locked = false;
  // Only a writable lock makes the contexts' copies stale: a version going from 1 to 2 makes
  // NameOn upload wherever 1 is recorded. Writes made during a lock do not trigger an upload by
  // themselves; this step does.
  if (!levels_[level].readOnly) ++version_;
  return S_OK;
}

}  // namespace occgl
