/*
 * Ties each mode to its name and its step function through one table, which every lookup here
 * scans.
 */
#include "visibility_modes.h"

#include "frustum_step.h"
#include "occlusion/occlusion.h"
#include "scene/scene.h"

namespace {

HRESULT MarkEveryTreeVisible() {
  for (SceneObject& tree : ObjectList) tree.Visible = true;
  return S_OK;
}

struct ModeEntry {
  Mode mode;
  const char* name;
  HRESULT (*step)();
};

constexpr ModeEntry Entries[] = {
    {Mode::Queries, "queries", RenderOcclusion},
    {Mode::All, "all", MarkEveryTreeVisible},
    {Mode::Frustum, "frustum", MarkTreesInFrustum},
};

const ModeEntry& EntryOf(Mode mode) {
  for (const ModeEntry& entry : Entries) {
    if (entry.mode == mode) return entry;
  }
  // A mode absent from the table falls back to the first entry, queries, so callers always get a
  // usable name and step.
  return Entries[0];
}

}  // namespace

const char* ModeName(Mode mode) { return EntryOf(mode).name; }

// The name must match exactly, case included; when none does, *mode keeps its old value.
bool ModeByName(const std::string& name, Mode* mode) {
  for (const ModeEntry& entry : Entries) {
    if (name == entry.name) {
      *mode = entry.mode;
      return true;
    }
  }
  return false;
}

HRESULT (*VisibilityStepOf(Mode mode))() { return EntryOf(mode).step; }
