// Keeps the fences of a context on a threaded llvmpipe display alive until
// they are safe to free.
//
// Mesa 22.3's llvmpipe frees a scene's fence when it recycles the scene,
// having read "signalled" without the fence's lock, while the rasterizer
// thread that signalled it may still be unlocking it. A GL sync object holds
// a reference to the fence of the last scene flushed (glFenceSync flushes),
// and glWaitSync takes the fence's lock before it returns; so a sync made at
// each point where the context flushes, and deleted only after glWaitSync,
// leaves the last reference of every fence to a free that no thread can race.
// (glClientWaitSync and glGetSynciv test the fence without the lock.)
//
// The marks are made where the calls that flush on such a context are: the
// context's own (gl_context.h: a switch to another context, a deletion, a
// read-back, a query's begin and the read of its count, the flush of a frame
// Present leaves in flight) and its state cache's (gl_state_cache.h: a change
// of draw framebuffer, the binding for the blit that puts the frame on the
// window, and a texture write; a buffer's upload respecifies its storage and
// flushes nothing); the end of each frame, before the swap; and every so
// many triangles, so that no scene fills up and flushes inside a draw.
//
// OCCLUSION_NO_FENCE_HOLD=1 in the environment makes the same flushes but
// deletes each sync at once: the control of tools/scripts/fence-storm.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <deque>

namespace occgl {

class FenceHold {
 public:
  // Off for a display without rasterizer threads: nothing to hold.
  explicit FenceHold(bool on);
  ~FenceHold();  // its context must be current
  FenceHold(const FenceHold&) = delete;
  FenceHold& operator=(const FenceHold&) = delete;

  bool On() const { return on_; }
  // The marks made so far.
  size_t Marks() const { return marks_; }
  // Flushes and holds the fence of what was queued so far; its context must
  // be current.
  void Mark();
  // Counts triangles queued; marks once a scene holds enough of them.
  void CountTriangles(size_t triangles);
  // Marks the end of a frame, then waits (taking the fence's lock) until the
  // frame before it is rasterized: the rasterizer threads never fall more
  // than a frame behind, so llvmpipe keeps no more scenes, and no more
  // memory, when the machine is loaded. (Without holding there is no sync
  // left to wait on, and no wait.)
  void EndFrame();

 private:
  void ReleaseOldest();

  bool on_;
  bool hold_;
  size_t triangles_ = 0;
  std::deque<GLsync> held_;
  size_t marks_ = 0;      // with holding, also the syncs held so far
  size_t lastFrame_ = 0;  // marks_ at the end of the last frame; 0 before the first
};

}  // namespace occgl
