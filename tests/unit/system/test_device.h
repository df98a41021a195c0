// A window and a recording device, set into the
// program-wide variables, for tests of code that draws through Device.
#pragma once

#include "app/win32.h"
#include "app/window.h"
#include "gfx/device.h"
#include "occlusion/occlusion.h"
#include "platform/null/null_platform.h"
#include "scene/scene.h"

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
}

inline void OpenTestDevice(WNDPROC procedure = DefWindowProcA) {
  ForgetProgramState();
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = "test";
  RegisterClassExA(&windowClass);
  MainWindow = CreateWindowExA(0, "test", "test", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr,
                               nullptr, nullptr, nullptr);
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  PresentParams = {};
  PresentParams.BackBufferWidth = 1024;
  PresentParams.BackBufferHeight = 768;
  PresentParams.Windowed = TRUE;
  PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  PresentParams.EnableAutoDepthStencil = TRUE;
  PresentParams.AutoDepthStencilFormat = D3DFMT_D16;
  Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, MainWindow,
                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &PresentParams, &Device);
}

inline void CloseTestDevice() {
  if (Device) Device->Release();
  Device = nullptr;
  if (Direct3D) Direct3D->Release();
  Direct3D = nullptr;
  if (MainWindow) DestroyWindow(MainWindow);
  MainWindow = nullptr;
  UnregisterClassA("test", nullptr);
}
