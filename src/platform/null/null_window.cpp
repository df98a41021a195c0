// The scripted window system: classes, windows, the message queue the test
// fills, and the messages Windows sends on its own (the WM_SIZE of creation,
// the WM_DESTROY of destruction).
#include <deque>
#include <map>

#include "platform/null/call_log.h"
#include "platform/null/log_format.h"
#include "platform/null/null_platform.h"
#include "platform/null/platform_reset.h"
#include "platform/null/window_record.h"

namespace null_platform {
namespace {

constexpr int DefaultClientWidth = 1008;
constexpr int DefaultClientHeight = 729;
// Windows' frame of an overlapped window: 1024 by 768 outside is 1008 by 729
// inside.
constexpr int FrameWidth = 1024 - DefaultClientWidth;
constexpr int FrameHeight = 768 - DefaultClientHeight;

// All that a reset puts back, apart from the window records. The reset assigns a fresh object, so
// a new field needs no more than its default here.
struct WindowSystem {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, WNDPROC, std::less<>> classes;
  size_t firstWindow = 0;  // the first of AllWindows made since the last reset
  std::deque<MSG> queue;
  bool quitPending = false;
  int quitCode = 0;
  int clientWidth = DefaultClientWidth;
  int clientHeight = DefaultClientHeight;
};

WindowSystem System;
// Every window ever made: a deque keeps the handles stable, and those of
// earlier runs stay (destroyed), so that a handle a test still holds never
// points at freed memory.
std::deque<WindowRecord> AllWindows;
// Kept outside AllWindows, so it is not taken for the program's latest window.
WindowRecord Desktop{"Desktop"};
// Only its address is used, as the handle of the program's module.
const char Module = 0;

// Width in the low 16 bits, height above it: 1008 by 729 gives 0x02D903F0. The mask keeps a width
// beyond 16 bits out of the height.
LPARAM SizeParam(int width, int height) {
  return static_cast<LPARAM>((static_cast<uint32_t>(height) << 16) |
                             (static_cast<uint32_t>(width) & 0xFFFF));
}

// May return a destroyed window; null only while none was made since the last reset.
HWND LastWindow() { return AllWindows.size() > System.firstWindow ? &AllWindows.back() : nullptr; }

// The desktop counts as not alive, so the calls that check this refuse to show, resize or destroy
// it.
bool Alive(HWND window) { return window && window != &Desktop && !window->destroyed; }

}  // namespace

void ClientSize(UINT* width, UINT* height) {
  *width = static_cast<UINT>(System.clientWidth);
  *height = static_cast<UINT>(System.clientHeight);
}

HINSTANCE ModuleHandle() { return const_cast<char*>(&Module); }

void ResetWindowSystem() {
  for (WindowRecord& window : AllWindows) window.destroyed = true;
  System = WindowSystem{};
  // Must follow the assignment above, which sets it to 0; otherwise the windows of earlier runs
  // would count as current.
  System.firstWindow = AllWindows.size();
}

void SetClientSize(int width, int height) {
  System.clientWidth = width;
  System.clientHeight = height;
}

// Without a window the message is stored with a null handle, which PeekMessageA fills in on the
// way out.
void PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  System.queue.push_back(MSG{LastWindow(), message, wParam, lParam, 0, {0, 0}});
}

// The size changes at once, so GetClientRect reports it while the WM_SIZE still waits in the
// queue.
void PostSize(WPARAM kind, int width, int height) {
  SetClientSize(width, height);
  PostWindowMessage(WM_SIZE, kind, SizeParam(width, height));
}

size_t PendingMessageCount() { return System.queue.size(); }

bool WindowShown() {
  HWND window = LastWindow();
  return window && window->shown;
}

bool WindowDestroyed() {
  HWND window = LastWindow();
  return window && window->destroyed;
}

bool ClassRegistered(std::string_view className) {
  return System.classes.find(className) != System.classes.end();
}

}  // namespace null_platform

using null_platform::Args;
using null_platform::CallRecord;
using null_platform::Hex;
using null_platform::System;

HMODULE GetModuleHandleA(const char* moduleName) {
  return moduleName ? nullptr : null_platform::ModuleHandle();
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  CallRecord call("", "RegisterClassExA", Args(windowClass));
  if (call.Injected() || !windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
      null_platform::ClassRegistered(windowClass->lpszClassName)) {
    call.Note("0");
    return 0;
  }
  System.classes[windowClass->lpszClassName] = windowClass->lpfnWndProc;
  // Not 0, since the map holds at least this class. CreateWindowExA looks classes up by name, so
  // the number is not needed again.
  return static_cast<ATOM>(System.classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE instance) {
  CallRecord call("", "UnregisterClassA", Args(className, static_cast<const void*>(instance)));
  if (call.Injected() || !className || System.classes.erase(std::string(className)) == 0) {
    call.Note("FALSE");
    return FALSE;
  }
  return TRUE;
}

HWND GetDesktopWindow() { return &null_platform::Desktop; }

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
  CallRecord call("", "CreateWindowExA",
                  Args(Hex{exStyle}, className, windowName, Hex{style}, x, y, width, height, parent,
                       static_cast<const void*>(menu), static_cast<const void*>(instance),
                       static_cast<const void*>(param)));
  auto found = className ? System.classes.find(std::string_view(className)) : System.classes.end();
  if (call.Injected() || found == System.classes.end()) {
    call.Note("null");
    return nullptr;
  }
  // Serials restart after a reset: with 3 older records firstWindow is 3, and the next window is 3
  // - 3 + 1 = 1.
  const size_t serial = null_platform::AllWindows.size() - System.firstWindow + 1;
  WindowRecord& window = null_platform::AllWindows.emplace_back();
  window.name = "Window#" + std::to_string(serial);
  // A copy, so the window keeps working after its class is unregistered.
  window.procedure = found->second;
  call.Note(window.name);
  // Runs before the handle is returned: the procedure has to use the window it is passed, as the
  // caller's own variable is not set yet. The requested width and height are only logged; the size
  // sent is the scripted one.
  window.procedure(&window, WM_SIZE, SIZE_RESTORED,
                   null_platform::SizeParam(System.clientWidth, System.clientHeight));
  return &window;
}

// Returns whether the window was shown before, so the first successful show answers FALSE, just as
// a failure does.
BOOL ShowWindow(HWND window, int showCommand) {
  CallRecord call("", "ShowWindow", Args(window, showCommand));
  if (call.Injected() || !null_platform::Alive(window)) return FALSE;
  const BOOL wasShown = window->shown;
  window->shown = showCommand != 0;  // SW_HIDE is 0
  return wasShown;
}

BOOL UpdateWindow(HWND window) {
  CallRecord call("", "UpdateWindow", Args(window));
  return !call.Injected() && null_platform::Alive(window);
}

BOOL DestroyWindow(HWND window) {
  CallRecord call("", "DestroyWindow", Args(window));
  if (call.Injected() || !null_platform::Alive(window)) {
    call.Note("FALSE");
    return FALSE;
  }
  window->shown = false;
  // Sent while the window is still alive, so the procedure can use the handle in calls such as
  // GetClientRect.
  window->procedure(window, WM_DESTROY, 0, 0);
  window->destroyed = true;
  // Comes after the procedure, so messages it leads to for this window go too. Those queued with a
  // null handle stay for the next window, and a quit request is kept, as it is a flag and not a
  // queue entry.
  std::erase_if(System.queue, [&](const MSG& msg) { return msg.hwnd == window; });
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  CallRecord call("", "GetClientRect", Args(window));
  if (!rect) return FALSE;
  // Defined even on failure, where Windows leaves it as it was.
  *rect = RECT{0, 0, 0, 0};
  if (call.Injected() || !null_platform::Alive(window)) {
    call.Note("FALSE");
    return FALSE;
  }
  *rect = RECT{0, 0, System.clientWidth, System.clientHeight};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  CallRecord call("", "GetWindowRect", Args(window));
  if (!rect) return FALSE;
  *rect = RECT{0, 0, 0, 0};
  if (call.Injected() || !null_platform::Alive(window)) {
    call.Note("FALSE");
    return FALSE;
  }
  *rect = RECT{0, 0, System.clientWidth + null_platform::FrameWidth,
               System.clientHeight + null_platform::FrameHeight};
  return TRUE;
}

// The window stays at the top-left corner; a new size reaches the window
// procedure at once, as Windows sends its WM_SIZE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  CallRecord call("", "SetWindowPos", Args(window, insertAfter, x, y, width, height, Hex{flags}));
  if (call.Injected() || !null_platform::Alive(window)) {
    call.Note("FALSE");
    return FALSE;
  }
  // Position and insertAfter are only logged, so without a size there is nothing to change and no
  // WM_SIZE.
  if (flags & SWP_NOSIZE) return TRUE;
  // The arguments are the outer size: 816 by 639 leaves a client area of 800 by 600.
  null_platform::SetClientSize(width - null_platform::FrameWidth,
                               height - null_platform::FrameHeight);
  window->procedure(window, WM_SIZE, SIZE_RESTORED,
                    null_platform::SizeParam(System.clientWidth, System.clientHeight));
  return TRUE;
}

// The program asks for every message of its thread; the window and range
// filters are not kept.
BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeFlags) {
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (!System.queue.empty()) {
    *msg = System.queue.front();
    // Only the copy handed out is completed; an entry left in the queue keeps its null handle and
    // is looked up again next time.
    if (!msg->hwnd) msg->hwnd = null_platform::LastWindow();  // queued before it existed
    if (remove) System.queue.pop_front();
    return TRUE;
  }
  // As in Windows, the quit request is answered once the queue is empty.
  if (!System.quitPending) return FALSE;
  *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(System.quitCode), 0, 0, {0, 0}};
  // A peek without PM_REMOVE leaves the request standing; taking it out delivers WM_QUIT once.
  if (remove) System.quitPending = false;
  return TRUE;
}

// Makes no character messages from key messages; a test that needs WM_CHAR queues it itself.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  // Drops WM_QUIT, which has no window, and messages whose window has since been destroyed.
  if (!msg || !null_platform::Alive(msg->hwnd)) return 0;
  return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  // DestroyWindow calls the procedure again with WM_DESTROY before this returns.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

// Only sets the flag, so messages already queued are still delivered first. A second call before
// WM_QUIT is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
  CallRecord call("", "PostQuitMessage", Args(exitCode));
  if (call.Injected()) return;
  System.quitPending = true;
  System.quitCode = exitCode;
}

BOOL SetClipboardTextA(const char* text) {
  CallRecord call("", "SetClipboardTextA", Args(text));
  if (call.Injected()) return FALSE;
  // The text is kept nowhere but in the log entry.
  return text != nullptr;
}
