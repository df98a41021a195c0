/*
 * Picks a level of detail for each visible object from its projected error. ChooseDetailLevels
 * feeds each object's last level back into ChooseDetailLevel, so DetailState must persist between
 * frames for the margin against flicker to work.
 */
#include "render/detail_choice.h"

#include <cmath>

#include "camera/camera.h"
#include "gfx/device.h"
#include "scene/scene.h"

DetailSettingsRecord DetailSettings;
DetailStateRecord DetailState{};

namespace {

bool Within(float error, float distance, float pixelsPerUnit, float maxPixels) {
  // Multiplied out to avoid dividing by distance, which may be zero.
  return error * pixelsPerUnit <= maxPixels * distance;
}

}  // namespace

int ChooseDetailLevel(const float error[DetailLevelCount], int current, float distance,
                      float pixelsPerUnit, float maxPixels) {
  // Level 0 needs no test, so there is always a level to fall back on.
  int allowed = 0;
  for (int k = 1; k < DetailLevelCount; ++k)
    if (Within(error[k], distance, pixelsPerUnit, maxPixels)) allowed = k;
  if (current > allowed) return allowed;
  // With a limit of 1 pixel and a hysteresis of 0.25 this is 0.8: a coarser level at 0.9 pixels is
  // allowed but not yet taken.
  const float coarserLimit = maxPixels / (1.0f + DetailHysteresis);
  for (int k = allowed; k > current; --k)
    if (Within(error[k], distance, pixelsPerUnit, coarserLimit)) return k;
  return current;
}

float PixelsPerUnit(const D3DXMATRIX& projection, UINT backBufferHeight) {
  return 0.5f * static_cast<float>(backBufferHeight) * projection._22;
}

void ChooseDetailLevels(const CullingView& camera) {
  // Levels already chosen survive the resize; added objects start at 0. Hidden objects keep their
  // last level.
  DetailState.Levels.resize(ObjectList.size(), 0);
  for (int& count : DetailState.Drawn) count = 0;
  const float pixelsPerUnit = PixelsPerUnit(camera.Projection, PresentParams.BackBufferHeight);
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    const SceneObject& object = ObjectList[i];
    if (!object.Visible) continue;
    const ModelDetail* detail = DetailOf(object.Mesh);
    if (!detail) continue;
    const float middle = 0.5f * (detail->Bottom + detail->Top);
    const float dx = object.Position.x - CameraPosition.x;
    const float dy = object.Position.y + middle - CameraPosition.y;
    const float dz = object.Position.z - CameraPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    DetailState.Levels[i] = static_cast<uint8_t>(ChooseDetailLevel(
        detail->Error, DetailState.Levels[i], distance, pixelsPerUnit, DetailSettings.MaxPixels));
  }
}

void ForgetDetailLevels() { DetailState = {}; }

void ToggleDetailLevels() {
  DetailSettings.On = !DetailSettings.On;
  if (DetailSettings.On) ForgetDetailLevels();
}
