#include <cstdio>

#include "app/held_input.h"
#include "app/lifecycle.h"
#include "app/slow_start.h"
#include "app/window.h"
#include "frame/frame.h"
#include "scene/start_step.h"

namespace {

void RegisterWindowClass(HMODULE module) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_CLASSDC;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = module;
  windowClass.lpszClassName = WindowClassName;
  RegisterClassExA(&windowClass);
}

// A failed start-up says what failed on one line and ends with status 1;
// the window is never shown.
int StartupFailed(const char* what) {
  const std::string& why = FailureText();
  std::fprintf(stderr, "occlusion-culling: %s failed%s%s\n", what, why.empty() ? "" : ": ",
               why.c_str());
  return 1;
}

// One message handled per turn; a turn that finds the queue empty delivers
// the input held for the frame and renders it, unless that input closed the
// window. The loop ends on the turn that removed the quit message, so no
// frame follows Cleanup.
void RunMessageLoop() {
  MSG msg{};
  while (msg.message != WM_QUIT) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (DeliverHeldInput()) {
      RenderFrame(KeyStateTable);
    }
  }
}

// The window is made with its outer size; a client area asked for is reached
// by adding the frame it got once shown.
void FitClientArea(int width, int height) {
  RECT outer{}, client{};
  GetWindowRect(MainWindow, &outer);
  GetClientRect(MainWindow, &client);
  const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
  const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
  SetWindowPos(MainWindow, nullptr, 0, 0, width + frameWidth, height + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER);
}

// The device, then the scene, watched for a slow start: what failed, or
// null.
const char* StartUp() {
  const SlowStartNotice notice(SlowStartSeconds, stderr);
  NoteStartStep("creating the device");
  if (FAILED(InitDevice())) return "creating the device";
  NoteStartStep("loading the scene");
  if (FAILED(PrepareScene())) return "loading the scene";
  return nullptr;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, char*, int) {
  HMODULE module = GetModuleHandleA(nullptr);
  RegisterWindowClass(module);
  MainWindow = CreateWindowExA(0, WindowClassName, "Occlusion Culling", WS_OVERLAPPEDWINDOW, 0, 0,
                               1024, 768, GetDesktopWindow(), nullptr, module, nullptr);
  int status = 0;
  if (const char* failed = StartUp()) {
    status = StartupFailed(failed);
  } else {
    ShowWindow(MainWindow, SW_SHOWDEFAULT);
    UpdateWindow(MainWindow);
    if (WindowSettings.ClientWidth > 0)
      FitClientArea(WindowSettings.ClientWidth, WindowSettings.ClientHeight);
    RunMessageLoop();
  }
  UnregisterClassA(WindowClassName, module);
  return status;
}
