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
