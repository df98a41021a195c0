#include "platform/gl/gl_fence_hold.h"

#include <cstdlib>
#include <cstring>

namespace occgl {
namespace {

// Old enough that its scene has long finished: the wait only takes the lock.
constexpr size_t HeldFences = 64;
// A scene flushes itself inside a draw once its bins pass 36 MB; a triangle
// of the program's meshes takes well under 200 bytes of them.
constexpr size_t TrianglesPerScene = 50000;

bool HoldingSwitchedOff() {
  const char* setting = std::getenv("OCCLUSION_NO_FENCE_HOLD");
  return setting && std::strcmp(setting, "1") == 0;
}

}  // namespace

FenceHold::FenceHold(bool on) : on_(on), hold_(on && !HoldingSwitchedOff()) {}

FenceHold::~FenceHold() {
  while (!held_.empty()) ReleaseOldest();
}

void FenceHold::Mark() {
  if (!on_) return;
  triangles_ = 0;
  ++marks_;
  GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!hold_) {
    glDeleteSync(sync);
    return;
  }
  held_.push_back(sync);
  if (held_.size() > HeldFences) ReleaseOldest();
}

void FenceHold::EndFrame() {
  Mark();
  if (!hold_) return;
  const size_t age = marks_ - lastFrame_;  // of the last frame's sync, in marks
  if (lastFrame_ != 0 && age < held_.size())
    glWaitSync(held_[held_.size() - 1 - age], 0, GL_TIMEOUT_IGNORED);
  lastFrame_ = marks_;
}

void FenceHold::CountTriangles(size_t triangles) {
  if (!on_) return;
  triangles_ += triangles;
  if (triangles_ >= TrianglesPerScene) Mark();
}

void FenceHold::ReleaseOldest() {
  glWaitSync(held_.front(), 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(held_.front());
  held_.pop_front();
}

}  // namespace occgl
