// One GL context of the device and what belongs to it alone: its state
// cache, programs, sampler and white texture, the vertex arrays and
// framebuffers made on it, the holding of its fences, and its object table:
// the GL object it made for each device resource used on it, with the
// version of the resource's contents that object holds.
//
// On a GPU the device has one context. On llvmpipe it has two: the window's,
// for the back buffer, and one on an EGL display of its own for
// render-to-surface targets (gl_software_rasterizer.h). Resources used on
// both get an object on each, made on first use and refreshed when their
// version moves on.
#pragma once

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/d3d9.h"
#include "platform/gl/gl_fence_hold.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_sampler.h"
#include "platform/gl/gl_state_cache.h"

namespace occgl {

class GlVertexBuffer;
class GlSurface;

enum class ObjectKind { Buffer, Texture, Renderbuffer, Query, VertexArray, Framebuffer };

// A resource's GL object on one context; version 0 until its contents are
// first given.
struct MirroredObject {
  GLuint name = 0;
  uint64_t version = 0;
};

class GlContext {
 private:
  struct Handles {
    SDL_GLContext window = nullptr;  // deleted through SDL
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE, read = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    bool ownDisplay = false;  // terminated with the context
    ~Handles();
  };
  // Declared first, so that it goes last, after every GL object of the
  // members below.
  Handles handles_;
  SDL_Window* window_ = nullptr;

 public:
  // The window's context, which SDL has made current.
  GlContext(SDL_Window* window, SDL_GLContext context, int threads);
  // A context on an EGL display of another platform than the window's, made
  // current; null where there is none.
  static std::unique_ptr<GlContext> OnDisplayOfItsOwn();
  ~GlContext();  // makes it current to delete its objects
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes it the thread's current context unless it is already; what the
  // context that was current had queued is flushed (and its fence held).
  void Use();
  bool IsCurrent() const;

  // The resource's object, made (at version 0) on first use; current only.
  MirroredObject& ObjectOf(const void* resource, ObjectKind kind);
  // The resource's object, or null where none was made on this context.
  const MirroredObject* FindObject(const void* resource) const;
  // Forgets the resource and deletes its object: now when the context is
  // current, else the next time it is.
  void DropObject(const void* resource);
  // Deletes a GL object of the context: now when it is current, else the
  // next time it is. The cache forgets it at once.
  void Delete(ObjectKind kind, GLuint name);

  // The calls below flush what the context queued and mark its fence
  // holding first (gl_fence_hold.h); the context must be current.
  //
  // Reads the framebuffer bound for reading, from its first stored row.
  void ReadPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
  void BeginQuery(GLenum target, GLuint query);
  // Whether the query's result is known; with flush GL is told to flush too.
  bool ResultAvailable(GLuint query, bool flush);
  // Sends what is queued to the rasterizer threads, which start on it; a
  // display without them has nothing to start, and nothing is done.
  void Flush();

  FixedFunctionPrograms programs;
  FenceHold fences;
  GlStateCache cache{fences};
  std::unique_ptr<GlSampler> sampler;  // made by the device once current
  GLuint whiteTexture = 0;

  struct VertexArrayKey {
    const GlVertexBuffer* buffer;
    DWORD fvf;
    UINT offset;
    UINT stride;
    auto operator<=>(const VertexArrayKey&) const = default;
  };
  struct VertexArray {
    GLuint name;
    GLuint elementBuffer;
  };
  std::map<VertexArrayKey, VertexArray> vertexArrays;
  VertexArray* boundVertexArray = nullptr;
  std::map<std::pair<const GlSurface*, const GlSurface*>, GLuint> framebuffers;

 private:
  struct Entry {
    MirroredObject object;
    ObjectKind kind;
  };

  explicit GlContext(int threads);
  void DeleteObject(ObjectKind kind, GLuint name);
  void DeletePending();

  std::unordered_map<const void*, Entry> objects_;
  std::vector<std::pair<ObjectKind, GLuint>> pending_;
};

}  // namespace occgl
