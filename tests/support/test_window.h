// A window of a class of its own and a windowed device on it, for tests on
// either platform: the recording one or OpenGL.
#pragma once

#include "gfx/d3d9.h"
#include "gfx/win32.h"

// The presentation parameters the program creates its device with, at a size.
inline D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return params;
}

// Registers the class with the procedure and creates its hidden window.
inline HWND OpenTestWindow(const char* className, WNDPROC procedure = DefWindowProcA,
                           int width = 1024, int height = 768) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = className;
  RegisterClassExA(&windowClass);
  return CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

inline void CloseTestWindow(HWND window, const char* className) {
  if (window) DestroyWindow(window);
  UnregisterClassA(className, nullptr);
}

// Direct3D and a device on the window, as the program makes them.
inline HRESULT CreateTestDevice(HWND window, D3DPRESENT_PARAMETERS* params, IDirect3D9** direct3D,
                                IDirect3DDevice9** device) {
  *direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!*direct3D) return E_FAIL;
  return (*direct3D)->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, device);
}
