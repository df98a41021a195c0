// The test side of the recording platform: the call log, failure injection,
// the live-object count, the scripted window and the settable clock. Unit
// tests link occ_platform_null instead of the OpenGL platform and drive the
// system through these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/d3d9.h"
#include "gfx/win32.h"

// Objects of the recording device that are alive: the IDirect3D9, devices,
// textures, buffers, depth-stencil surfaces, queries and state blocks. The
// surfaces of a texture or of a device are parts of their owner and are not
// counted; a reference held on one keeps its owner alive.
int NullLiveObjectCount();

namespace null_platform {

// Puts everything back as a fresh process has it: empty log, no injected
// failures, default settings, no windows or classes, empty queue, clock at 0.
// Objects still alive are forgotten (no longer counted), not destroyed.
void Reset();

// The call log: one entry per call, in call order, written when the call
// begins (calls it makes itself follow it):
//
//   <object>.<Method>(<arguments>) -> <outcome>
//
// object: "Direct3D", "Device", or kind#serial with serials counted per kind
//   from 1 (Texture#1, Surface#1, VertexBuffer#1, IndexBuffer#1, Query#1,
//   StateBlock#1, Window#1); the device's own surfaces are BackBuffer and
//   DepthBuffer. Free functions (Direct3DCreate9, the window system) have no
//   object part: "ShowWindow(Window#1, 10)".
// arguments: out-pointers and shared handles are left out, and a call without
//   arguments has no parentheses ("Texture#2.Release", "Device.BeginScene").
//   Integers and enumerations in decimal; flags, usages, FVFs, colours and
//   masks in hex (0x1, 0xFFC8C8C8); floats with %g; null pointers "null";
//   objects by name, with "(released)" after one that no longer lives;
//   strings as they are; records (matrix, viewport, material, rectangles,
//   presentation parameters, window class) as their fields in declaration
//   order, space-separated in braces: "{0 0 320 240 0 1}".
// outcome (" -> " and it) only where there is one: the name of the object a
//   call hands out ("-> Texture#3", "-> null" when it hands out none), else
//   the result's name when it is not S_OK ("-> S_FALSE",
//   "-> D3DERR_INVALIDCALL").
//
// Logged: every call on every recording object, including AddRef and
// Release; Direct3DCreate9; and the window-system calls the program makes
// about its class and window (RegisterClassExA, UnregisterClassA,
// CreateWindowExA, ShowWindow, UpdateWindow, DestroyWindow, GetClientRect,
// GetWindowRect, SetWindowPos, PostQuitMessage) and SetClipboardTextA. Not
// logged: the message queue (PeekMessageA, TranslateMessage,
// DispatchMessageA, DefWindowProcA), GetModuleHandleA, GetDesktopWindow and
// the clock, which a loop calls over and over.
const std::vector<std::string>& Log();
void ClearLog();
std::vector<std::string> LogWithPrefix(std::string_view prefix);
std::vector<std::string> LogContaining(std::string_view text);
// The index of the first entry equal to call at or after from, or -1.
int FindCall(std::string_view call, size_t from = 0);

// The nth next call (1: the very next) of the method or function of that
// name, on any object ("CreateTexture", "Reset", "GetData",
// "Direct3DCreate9", "CreateWindowExA"), returns result and does nothing
// else: it creates nothing and changes no state. Functions that return a
// pointer or a BOOL instead return null or FALSE. AddRef and Release cannot
// be made to fail.
void FailCall(std::string_view method, int nth, HRESULT result);

// Device settings, read when a device is created or asked.
void SetMaxTextureWidth(DWORD width);  // default 4096; MaxTextureHeight stays 4096
// Whether the device takes DXT textures (default yes): without them
// CreateTexture refuses those formats with D3DERR_NOTAVAILABLE.
void SetCompressedTextures(bool supported);
// Each occlusion query ended with D3DISSUE_END takes the next count of the
// script; once it is used up, the default count (1 pixel unless set).
void ScriptOcclusionCounts(std::vector<DWORD> counts);
void SetOcclusionCount(DWORD count);
// How many times GetData answers S_FALSE after each end before the result
// is there (default 0).
void SetPendingPolls(int polls);
// The time in nanoseconds each timer query (D3DQUERYTYPE_TIMEELAPSED) ended
// after this delivers (default 0).
void SetElapsedTime(UINT64 nanoseconds);

// The window system. The client size is what GetClientRect reports and what
// creation sends in its WM_SIZE; default 1008 by 729, the client area of the
// 1024 by 768 window with its frame.
void SetClientSize(int width, int height);
// Queue a message for the most recently created window; PeekMessageA takes
// them out one at a time, in order. A message queued while no window exists
// goes to the window made next, so that a test can fill the queue before the
// program starts.
void PostWindowMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sets the client size and queues the WM_SIZE of that change.
void PostSize(WPARAM kind, int width, int height);
size_t PendingMessageCount();
// The most recently created window: shown by ShowWindow (and not hidden or
// destroyed since), destroyed by DestroyWindow.
bool WindowShown();
bool WindowDestroyed();
bool ClassRegistered(std::string_view className);

// The clock: QueryPerformanceCounter counts TicksPerSecond ticks a second
// from the time set here.
constexpr LONGLONG TicksPerSecond = 1000000;
void SetTime(double seconds);
void AdvanceTime(double seconds);
// Every QueryPerformanceCounter call moves the clock on by this much after
// it is read (default 0: the clock stands still).
void SetTimeStepPerRead(double seconds);

}  // namespace null_platform
