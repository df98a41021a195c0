// The window system stand-in on SDL2: one class registry, windows backed by
// SDL windows, and SDL events turned into the messages of the window
// procedure.
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/gl/gl_software_rasterizer.h"
#include "platform/gl/gl_window.h"
#include "platform/sdl/held_stderr.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/x_display.h"

struct WindowRecord {
  SDL_Window* window;  // null once the window is destroyed
  WNDPROC procedure;
};

namespace {

std::map<std::string, WNDPROC> WindowClasses;
std::deque<MSG> PostedMessages;  // messages the program posted itself
// Every window ever made: a handle stays valid memory after its window is
// destroyed, so that calls with a handle the program still holds fail as
// Windows' do on a destroyed window, rather than read freed memory.
std::deque<WindowRecord> AllWindows;
WindowRecord* OnlyWindow = nullptr;
std::string CreationFailure;  // why the last CreateWindowExA failed
int ModuleHandle = 0;

LPARAM PackSize(int width, int height) {
  return static_cast<LPARAM>((width & 0xFFFF) | ((height & 0xFFFF) << 16));
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window->procedure(window, message, wParam, lParam);
}

WPARAM SizeKind(SDL_Window* window) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  if (flags & SDL_WINDOW_MINIMIZED) return SIZE_MINIMIZED;
  if (flags & SDL_WINDOW_MAXIMIZED) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

MSG SizeMessage(WPARAM kind) {
  int width = 0, height = 0;
  SDL_GetWindowSize(OnlyWindow->window, &width, &height);
  return MSG{OnlyWindow, WM_SIZE, kind, PackSize(width, height), 0, {}};
}

bool TranslateWindowEvent(const SDL_WindowEvent& event, MSG* msg) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      *msg = SizeMessage(SizeKind(OnlyWindow->window));
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      *msg = SizeMessage(SIZE_MINIMIZED);
      return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
      *msg = SizeMessage(SIZE_MAXIMIZED);
      return true;
    case SDL_WINDOWEVENT_RESTORED:
      *msg = SizeMessage(SIZE_RESTORED);
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      *msg = MSG{OnlyWindow, WM_CLOSE, 0, 0, 0, {}};
      return true;
    default:
      return false;
  }
}

// Keys with Alt held become system-key messages, as on Windows.
bool TranslateKeyEvent(const SDL_KeyboardEvent& event, MSG* msg) {
  const WPARAM virtualKey = VirtualKeyOf(event.keysym.sym);
  if (virtualKey == 0) return false;
  const bool down = event.type == SDL_KEYDOWN;
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_MENU;
  UINT message = down ? WM_KEYDOWN : WM_KEYUP;
  if (alt) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  *msg = MSG{OnlyWindow, message, virtualKey, 0, event.timestamp, {}};
  return true;
}

// The buttons and keys a mouse message carries in wParam, as they are now.
WPARAM MouseKeyFlags() {
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  WPARAM flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (SDL_GetModState() & KMOD_SHIFT) flags |= MK_SHIFT;
  return flags;
}

MSG MouseMessage(UINT message, int x, int y, Uint32 time) {
  return MSG{OnlyWindow, message, MouseKeyFlags(), PackSize(x, y), time, {x, y}};
}

// The left and right buttons; the others have no messages here.
bool TranslateButtonEvent(const SDL_MouseButtonEvent& event, MSG* msg) {
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  UINT message = 0;
  if (event.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (event.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (message == 0) return false;
  *msg = MouseMessage(message, event.x, event.y, event.timestamp);
  return true;
}

bool TranslateWheelEvent(const SDL_MouseWheelEvent& event, MSG* msg) {
  if (event.y == 0) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  *msg = MouseMessage(WM_MOUSEWHEEL, x, y, event.timestamp);
  const int turn = event.y * WHEEL_DELTA;
  msg->wParam |= static_cast<WPARAM>(static_cast<uint16_t>(turn)) << 16;
  return true;
}

// Typed text comes as WM_CHAR, one message per character; only the ASCII
// characters of the text are passed on, in the next calls.
std::deque<MSG> TypedCharacters;

bool TranslateTextEvent(const SDL_TextInputEvent& event, MSG* msg) {
  for (const char* c = event.text; *c; ++c) {
    if (static_cast<unsigned char>(*c) < 0x80)
      TypedCharacters.push_back(MSG{OnlyWindow, WM_CHAR, WPARAM(*c), 0, event.timestamp, {}});
  }
  if (TypedCharacters.empty()) return false;
  *msg = TypedCharacters.front();
  TypedCharacters.pop_front();
  return true;
}

// A window-manager close request and SIGINT/SIGTERM (SDL_QUIT) both become
// WM_CLOSE, whose default handling destroys the window.
bool TranslateEvent(const SDL_Event& event, MSG* msg) {
  if (!OnlyWindow) return false;
  switch (event.type) {
    case SDL_QUIT:
      *msg = MSG{OnlyWindow, WM_CLOSE, 0, 0, 0, {}};
      return true;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(event.window, msg);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return TranslateKeyEvent(event.key, msg);
    case SDL_MOUSEMOTION:
      *msg = MouseMessage(WM_MOUSEMOVE, event.motion.x, event.motion.y, event.motion.timestamp);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return TranslateButtonEvent(event.button, msg);
    case SDL_MOUSEWHEEL:
      return TranslateWheelEvent(event.wheel, msg);
    case SDL_TEXTINPUT:
      return TranslateTextEvent(event.text, msg);
    default:
      return false;
  }
}

// Sizes the window so that its outer size, frame included, is the size asked
// for, as Windows' window creation does; the client area becomes smaller. The
// window manager tells the frame only once it has framed the window, so this
// waits a little for it; without a window manager there is no frame.
void FitFrameToOuterSize(SDL_Window* window, int outerWidth, int outerHeight) {
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
        top + left + bottom + right > 0) {
      SDL_SetWindowSize(window, outerWidth - left - right, outerHeight - top - bottom);
      return;
    }
    SDL_Delay(10);
  }
}

bool Alive(HWND window) { return window && window->window; }

// Keeps and sets the failure text; false.
bool CreationFailed(const std::string& why) {
  CreationFailure = "cannot open a window: " + why;
  SetFailureText(CreationFailure);
  return false;
}

// "no display can be reached (DISPLAY=":1")", with WAYLAND_DISPLAY beside
// it where that is set.
std::string NoDisplay() {
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string text = "no display can be reached (";
  text += x ? std::string("DISPLAY=\"") + x + "\"" : "DISPLAY is not set";
  if (wayland) text += std::string(", WAYLAND_DISPLAY=\"") + wayland + "\"";
  return text + ")";
}

// The drivers of the displays the environment names, X first as SDL tries
// them: never SDL's fallback on a driver with no screen, where the program
// would run with nothing shown. A driver asked for by name (SDL_VIDEODRIVER,
// as the headless tests do) is used as asked.
bool OpenVideo() {
  EndOnLostXDisplay();
  const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!chosen) {
    std::string drivers = SDL_getenv("DISPLAY") ? "x11" : "";
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return CreationFailed(NoDisplay());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return CreationFailed(chosen ? SDL_GetError() : NoDisplay());
  EndOnLostXDisplay();  // again, over any handler SDL's X11 driver put in
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) WatchXDisplayForFaults();
  return true;
}

}  // namespace

SDL_Window* SdlWindowOf(HWND window) { return window ? window->window : nullptr; }

const std::string& WindowCreationFailure() { return CreationFailure; }

HMODULE GetModuleHandleA(const char*) { return &ModuleHandle; }

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  WindowClasses[windowClass->lpszClassName] = windowClass->lpfnWndProc;
  return 1;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  const bool known = WindowClasses.erase(className) != 0;
  if (WindowClasses.empty() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return known;
}

HWND GetDesktopWindow() { return nullptr; }

HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  const auto found = WindowClasses.find(className);
  if (found == WindowClasses.end() || OnlyWindow) return nullptr;
  CreationFailure.clear();
  HeldStandardError libraryLines;
  if (!OpenVideo()) return nullptr;
  // The GL display opens with the window: on llvmpipe with the scene's
  // rasterizer threads. On X11 through EGL, so that the device can switch
  // between the window's context and one of another EGL display.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_Window* window = nullptr;
  std::string xError;
  {
    const occgl::RasterizerThreadsWhileOpening threads(occgl::RasterizerDisplay::Scene);
    const XErrorsKept errors;
    window = SDL_CreateWindow(windowName, x, y, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    xError = errors.First();
  }
  if (!window) {
    StopWatchingXDisplay();
    CreationFailed(SDL_GetError() + (xError.empty() ? "" : " (" + xError + ")"));
    return nullptr;
  }
  libraryLines.Release();
  OnlyWindow = &AllWindows.emplace_back(WindowRecord{window, found->second});
  Send(OnlyWindow, WM_SIZE, SIZE_RESTORED, PackSize(width, height));
  return OnlyWindow;
}

BOOL ShowWindow(HWND window, int) {
  if (!Alive(window)) return FALSE;
  int width = 0, height = 0;
  SDL_GetWindowSize(window->window, &width, &height);
  SDL_ShowWindow(window->window);
  FitFrameToOuterSize(window->window, width, height);
  return TRUE;
}

BOOL UpdateWindow(HWND window) { return Alive(window); }

BOOL DestroyWindow(HWND window) {
  if (!Alive(window)) return FALSE;
  Send(window, WM_DESTROY, 0, 0);
  SDL_DestroyWindow(window->window);
  StopWatchingXDisplay();
  window->window = nullptr;
  if (window == OnlyWindow) OnlyWindow = nullptr;
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!Alive(window)) return FALSE;
  SDL_GetWindowSize(window->window, &rect->right, &rect->bottom);
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!window) return FALSE;
  int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(window->window, &x, &y);
  SDL_GetWindowSize(window->window, &width, &height);
  SDL_GetWindowBordersSize(window->window, &top, &left, &bottom, &right);
  *rect = RECT{x - left, y - top, x + width + right, y + height + bottom};
  return TRUE;
}

// SDL sizes and places the client area; the frame the window manager drew
// is taken off the outer rectangle asked for.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  if (!window) return FALSE;
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window->window, &top, &left, &bottom, &right);
  if (!(flags & SWP_NOSIZE))
    SDL_SetWindowSize(window->window, width - left - right, height - top - bottom);
  if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(window->window, x + left, y + top);
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
  for (std::deque<MSG>* queue : {&PostedMessages, &TypedCharacters}) {
    if (queue->empty()) continue;
    *msg = queue->front();
    queue->pop_front();
    return TRUE;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (TranslateEvent(event, msg)) return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg->hwnd || msg->hwnd != OnlyWindow) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void PostQuitMessage(int exitCode) {
  PostedMessages.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {}});
}

BOOL SetClipboardTextA(const char* text) { return SDL_SetClipboardText(text) == 0; }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
  return TRUE;
}
