// A window and a recording device, set into the
// program-wide variables, for tests of code that draws through Device.
#pragma once

#include "app/win32.h"
#include "app/window.h"
#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "gfx/device.h"
#include "occlusion/occlusion.h"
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
