// A window and a recording device, set into the
// program-wide variables, for tests of code that draws through Device.
#pragma once

#include <cstring>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "frame/stats_overlay.h"
#include "gfx/device.h"
#include "gfx/win32.h"
#include "occlusion/occlusion.h"
#include "platform/null/device_state.h"
#include "platform/null/null_device.h"
#include "platform/null/null_platform.h"
#include "scene/scene.h"
#include "test_window.h"

// A fresh start of the recording platform and of the program-wide variables,
// as a new process has them. Objects a test left alive are forgotten.
inline void ForgetProgramState() {
  null_platform::Reset();
  MainWindow = nullptr;
  Direct3D = nullptr;
  Device = nullptr;
  OcclusionTarget = {};
  TerrainMesh = SkyboxMesh = TreeMesh = TreeBoundingMesh = nullptr;
  SceneModels.clear();
  SceneSettings = {};
  OverlayFont = nullptr;
  ObjectList.clear();
  CameraPosition = CameraRotation = {};
  CameraStart = {false, {}, {}};
  WindowSettings = {0, 0};
  DisplaySettings = {false, false};
}

inline void OpenTestDevice(WNDPROC procedure = DefWindowProcA) {
  ForgetProgramState();
  MainWindow = OpenTestWindow("test", procedure);
  PresentParams = WindowedParams(1024, 768);
  CreateTestDevice(MainWindow, &PresentParams, &Direct3D, &Device);
}

inline void CloseTestDevice() {
  if (Device) Device->Release();
  Device = nullptr;
  if (Direct3D) Direct3D->Release();
  Direct3D = nullptr;
  CloseTestWindow(MainWindow, "test");
  MainWindow = nullptr;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every value the device remembers, field by field.
inline bool SameState(const null_platform::DeviceState& a, const null_platform::DeviceState& b) {
  for (UINT i = 0; i < null_platform::StreamCount; ++i) {
    const null_platform::StreamSource &s = a.stream[i], &t = b.stream[i];
    if (s.buffer != t.buffer || s.offset != t.offset || s.stride != t.stride) return false;
  }
  return a.render == b.render && a.stage == b.stage && a.sampler == b.sampler &&
         a.texture == b.texture && SameBytes(a.transform, b.transform) &&
         SameBytes(a.viewport, b.viewport) && SameBytes(a.scissor, b.scissor) &&
         SameBytes(a.material, b.material) && a.fvf == b.fvf && a.indices == b.indices &&
         a.pixelShader == b.pixelShader;
}

inline null_platform::DeviceState& RecordedState() {
  return static_cast<null_platform::NullDevice*>(Device)->State();
}
