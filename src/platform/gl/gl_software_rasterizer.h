// The rasterizer thread counts on Mesa's software renderer.
//
// On llvmpipe rasterizer threads make the main scene several times faster,
// but every occlusion count the program waits for has to wake them all (one
// query round costs about 11 µs on a screen without threads and 600-800 µs
// on one with 8, on 15 processors). Each EGL display is a llvmpipe screen of
// its own with the count LP_NUM_THREADS held when the display was
// initialised; so the device draws render-to-surface targets (the occlusion
// target) on a display opened without threads and the back buffer on the
// window's display, opened with SceneRasterizerThreads.
//
// With threads, Mesa 22.3's llvmpipe can free a fence while the last
// rasterizer thread to finish a scene is still unlocking it ("finished" is
// read without the fence's lock); the freed memory is then written to. The
// threaded display therefore holds every fence it flushes until a wait that
// takes the fence's lock has seen it (gl_fence_hold.h). The display without
// threads signals each fence before the call that flushed returns.
//
// A value of LP_NUM_THREADS the user set is left as it is and applies to both
// displays.
#pragma once

namespace occgl {

enum class RasterizerDisplay { Scene, Targets };

// What the current context's driver is, as far as the device's choices go.
// Mesa's software rasterizers (llvmpipe, softpipe) name their vendor
// "Mesa/X.org", also where a driconf force_gl_renderer renames the renderer;
// zink names "Collabora Ltd" and its renderer "zink (<Vulkan device>)".
struct GlDriver {
  // llvmpipe or softpipe: its displays take LP_NUM_THREADS, and its fences
  // are held (gl_fence_hold.h).
  bool softwareRasterizer;
  // llvmpipe by its own renderer string: only there do targets get a display
  // of their own. zink over lavapipe ("zink (llvmpipe ...)") and a renamed
  // llvmpipe run on one context, as a GPU does.
  bool ownTargetsDisplay;
  // GL_TIME_ELAPSED measures the work between begin and end: not on a
  // software rasterizer, nor on zink over lavapipe, whose timer gives about
  // 0.2 ms for 200, 2000 and 20000 full-target draws alike (17, 33 and 326
  // ms of work).
  bool timerMeasures;
};
GlDriver GlDriverOf(const char* vendor, const char* renderer);
GlDriver CurrentGlDriver();

// While it lives, LP_NUM_THREADS holds the program's count for the display
// about to be opened, unless the user set the variable; it is taken away
// again afterwards, so that programs started later do not inherit it.
class RasterizerThreadsWhileOpening {
 public:
  explicit RasterizerThreadsWhileOpening(RasterizerDisplay display);
  ~RasterizerThreadsWhileOpening();
  RasterizerThreadsWhileOpening(const RasterizerThreadsWhileOpening&) = delete;
  RasterizerThreadsWhileOpening& operator=(const RasterizerThreadsWhileOpening&) = delete;

 private:
  bool set_ = false;
};

// The count a display of the kind is opened with: the user's LP_NUM_THREADS
// where it is set (-1 when it is not a number), else the program's.
int RasterizerThreadsOf(RasterizerDisplay display);
bool RasterizerThreadsSetByUser();

// What the latest device runs on, for reports: each display's thread count,
// or -1 for a display it does not have (a GPU has neither, a software
// renderer without a second display has no Targets display).
struct RasterizerDisplays {
  int scene = -1;
  int targets = -1;
};
RasterizerDisplays CurrentRasterizerDisplays();
void NoteRasterizerDisplays(const RasterizerDisplays& displays);

}  // namespace occgl
