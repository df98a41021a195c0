/*
 * Owns the OpenGL contexts and the GL objects that mirror Direct3D resources on each of them. A
 * context either wraps the window's SDL context or is made on a separate EGL display, and Current
 * records which one GL calls go to. Contexts share no objects, so each maps a resource's address
 * to a GL name of its own, made on first request. Names can be deleted only while their context is
 * current; otherwise they wait in pending_ until Use switches to it. The outgoing context's fences
 * are marked before a switch.
 */
#include "platform/gl/gl_context.h"

#include <cassert>
#include <cstring>

#include "platform/gl/gl_software_rasterizer.h"

namespace occgl {
namespace {

GlContext* Current = nullptr;  // the thread's current context, of whichever device
int OwnDisplayUsers = 0;       // contexts on the display of our own; it goes with the last

// Matches whole words of the space-separated list, so looking for "EGL_EXT_device" does not stop
// at "EGL_EXT_device_enumeration". A null list, which EGL returns when it cannot answer the query,
// counts as having no extensions.
bool HasExtension(const char* extensions, const char* name) {
  if (!extensions) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
      return true;
  }
  return false;
}

EGLDisplay SurfacelessDisplay() {
  if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                    "EGL_MESA_platform_surfaceless"))
    return EGL_NO_DISPLAY;
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Takes the first device that calls itself a software one, among at most 16. EGL_NO_DISPLAY tells
// OnDisplayOfItsOwn to go on to its next candidate.
EGLDisplay SoftwareDeviceDisplay() {
  if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_enumeration"))
    return EGL_NO_DISPLAY;
  EGLDeviceEXT devices[16];
  EGLint count = 0;
  if (!eglQueryDevicesEXT(16, devices, &count)) return EGL_NO_DISPLAY;
  for (EGLint i = 0; i < count; ++i) {
    if (HasExtension(eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS),
                     "EGL_MESA_device_software"))
      return eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
  }
  return EGL_NO_DISPLAY;
}

// Surfaceless displays may offer no config for desktop GL: a context
// without one serves, since it draws only into framebuffer objects.
EGLContext CreateCoreContext(EGLDisplay display) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // eglBindAPI is needed because EGL creates OpenGL ES contexts by default. The no-config
  // extension permits EGL_NO_CONFIG_KHR below, and the surfaceless one lets the context be made
  // current without a surface.
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") ||
      !HasExtension(extensions, "EGL_KHR_no_config_context") || !eglBindAPI(EGL_OPENGL_API))
    return EGL_NO_CONTEXT;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
}

}  // namespace

// A count not known (-1) may be any: its fences are held too.
GlContext::GlContext(int threads) : fences(threads != 0) {}

// The SDL context must already be current on this thread: the EGL handles are read from the
// current state. Where SDL does not use EGL, the display stays EGL_NO_DISPLAY and Use switches
// through SDL instead.
GlContext::GlContext(SDL_Window* window, SDL_GLContext context, int threads) : GlContext(threads) {
  window_ = window;
  handles_.window = context;
  // On EGL the device switches with eglMakeCurrent both ways, since SDL's
  // record of the current context would not see a switch to our own.
  handles_.display = eglGetCurrentDisplay();
  if (handles_.display != EGL_NO_DISPLAY) {
    handles_.draw = eglGetCurrentSurface(EGL_DRAW);
    handles_.read = eglGetCurrentSurface(EGL_READ);
    handles_.context = eglGetCurrentContext();
  }
  Current = this;
}

// The window's display must be EGL: a GLX context and an EGL one do not
// switch back and forth. Two displays of one platform are one display, so the
// candidates are of platforms the window does not use.
std::unique_ptr<GlContext> GlContext::OnDisplayOfItsOwn() {
  const EGLDisplay windowDisplay = eglGetCurrentDisplay();
  if (windowDisplay == EGL_NO_DISPLAY) return nullptr;
  for (EGLDisplay (*candidate)() : {SurfacelessDisplay, SoftwareDeviceDisplay}) {
    const EGLDisplay display = candidate();
    if (display == EGL_NO_DISPLAY || display == windowDisplay) continue;
    {
      // The scope ends right after eglInitialize, so the object covers the opening of the display
      // and nothing later.
      const RasterizerThreadsWhileOpening threads(RasterizerDisplay::Targets);
      if (!eglInitialize(display, nullptr, nullptr)) continue;
    }
    // Counted only after eglInitialize succeeded, and matched by ownDisplay below: the Handles
    // destructor takes the count back even when no context can be made.
    ++OwnDisplayUsers;
    std::unique_ptr<GlContext> context(
        new GlContext(RasterizerThreadsOf(RasterizerDisplay::Targets)));
    context->handles_.display = display;
    context->handles_.ownDisplay = true;
    EGLContext& made = context->handles_.context;
    made = CreateCoreContext(display);
    // Marked while the old context is still current, before eglMakeCurrent takes it away, as Use
    // does.
    if (Current && made != EGL_NO_CONTEXT) Current->fences.Mark();
    if (made == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, made)) {
      if (made != EGL_NO_CONTEXT) eglDestroyContext(display, made);
      // With no context left in the handles, the GlContext destructor returns early and makes no
      // GL calls; only the display count is given back.
      made = EGL_NO_CONTEXT;  // the window's context stays current
      continue;
    }
    Current = context.get();
    return context;
  }
  return nullptr;
}

GlContext::~GlContext() {
  if (!handles_.window && handles_.context == EGL_NO_CONTEXT) return;  // never made
  // GL names mean something only on their own context, so it has to be current before anything is
  // deleted. The context itself goes later, when handles_ is destroyed after this body.
  Use();
  for (auto& [resource, entry] : objects_) DeleteObject(entry.kind, entry.object.name);
  DeletePending();
  for (auto& [key, vertexArray] : vertexArrays) glDeleteVertexArrays(1, &vertexArray.name);
  for (auto& [key, framebuffer] : framebuffers) glDeleteFramebuffers(1, &framebuffer);
  if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
  // Released here, while the context is still there and current.
  sampler.reset();
  // A stale pointer would make the next Use mark the fences of a destroyed context.
  if (Current == this) Current = nullptr;
}

GlContext::Handles::~Handles() {
  if (window) {
    SDL_GL_DeleteContext(window);
  } else if (context != EGL_NO_CONTEXT) {
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
  }
  // Contexts on displays of their own share one count: with two of them, destroying the first
  // leaves 1 and the display open, and the second brings it to 0 and terminates it.
  if (ownDisplay && --OwnDisplayUsers == 0) eglTerminate(display);
}

bool GlContext::IsCurrent() const { return Current == this; }

void GlContext::Use() {
  if (Current == this) return;
  if (Current) Current->fences.Mark();
  if (handles_.display != EGL_NO_DISPLAY) {
    eglMakeCurrent(handles_.display, handles_.draw, handles_.read, handles_.context);
  } else {
    SDL_GL_MakeCurrent(window_, handles_.window);
  }
  Current = this;
  // Current is set first, so the waiting names are deleted on the context they belong to.
  DeletePending();
}

// The address is the key, so a resource must be dropped before its memory can serve another, or
// the newcomer would inherit the old GL object. The kind counts only on the first call for a
// resource; later calls return the object already made.
MirroredObject& GlContext::ObjectOf(const void* resource, ObjectKind kind) {
  assert(IsCurrent());
  auto [entry, made] = objects_.try_emplace(resource, Entry{{}, kind});
  if (!made) return entry->second.object;
  GLuint& name = entry->second.object.name;
  switch (kind) {
    case ObjectKind::Buffer:
      glGenBuffers(1, &name);
      break;
    case ObjectKind::Texture:
      glGenTextures(1, &name);
      break;
    case ObjectKind::Renderbuffer:
      glGenRenderbuffers(1, &name);
      break;
    case ObjectKind::Query:
      glGenQueries(1, &name);
      break;
    case ObjectKind::VertexArray:
    case ObjectKind::Framebuffer:
      assert(false && "the device makes these itself");
      break;
  }
  return entry->second.object;
}

const MirroredObject* GlContext::FindObject(const void* resource) const {
  const auto found = objects_.find(resource);
  return found == objects_.end() ? nullptr : &found->second.object;
}

void GlContext::DropObject(const void* resource) {
  const auto found = objects_.find(resource);
  if (found == objects_.end()) return;
  // Copied because erasing destroys the entry that found points to.
  const Entry entry = found->second;
  objects_.erase(found);
  Delete(entry.kind, entry.object.name);
}

// The cache forgets the name at once, even when the deletion itself has to wait. GL may give a
// deleted name out again, and a cache that still held it could take the new object for bound
// already.
void GlContext::Delete(ObjectKind kind, GLuint name) {
  if (kind == ObjectKind::Buffer) cache.ForgetBuffer(name);
  if (kind == ObjectKind::Texture) cache.ForgetTexture(name);
  if (kind == ObjectKind::VertexArray) cache.ForgetVertexArray(name);
  if (kind == ObjectKind::Framebuffer) cache.ForgetFramebuffer(name);
  if (IsCurrent()) {
    DeleteObject(kind, name);
  } else {
    pending_.emplace_back(kind, name);
  }
}

void GlContext::DeleteObject(ObjectKind kind, GLuint name) {
  fences.Mark();
  switch (kind) {
    case ObjectKind::Buffer:
      glDeleteBuffers(1, &name);
      break;
    case ObjectKind::Texture:
      glDeleteTextures(1, &name);
      break;
    case ObjectKind::Renderbuffer:
      glDeleteRenderbuffers(1, &name);
      break;
    case ObjectKind::Query:
      glDeleteQueries(1, &name);
      break;
    case ObjectKind::VertexArray:
      glDeleteVertexArrays(1, &name);
      break;
    case ObjectKind::Framebuffer:
      glDeleteFramebuffers(1, &name);
      break;
  }
}

void GlContext::ReadPixels(GLsizei width, GLsizei height, GLenum format, GLenum type,
                           void* pixels) {
  fences.Mark();
  glReadPixels(0, 0, width, height, format, type, pixels);
}

void GlContext::BeginQuery(GLenum target, GLuint query) {
  fences.Mark();
  glBeginQuery(target, query);
}

// Asks whether the result is there and not for the result itself, which would wait for the GPU.
// With flush set, the commands queued so far are sent off first.
bool GlContext::ResultAvailable(GLuint query, bool flush) {
  fences.Mark();
  if (flush) glFlush();
  GLuint available = GL_FALSE;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
  return available == GL_TRUE;
}

void GlContext::Flush() { fences.Mark(); }

void GlContext::DeletePending() {
  // Calls DeleteObject directly, since Delete has already cleared these names from the cache.
  for (const auto& [kind, name] : pending_) DeleteObject(kind, name);
  pending_.clear();
}

}  // namespace occgl
