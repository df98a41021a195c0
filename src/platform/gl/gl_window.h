// Inside the platform layer only: the SDL window behind a window handle, for
// the OpenGL device that presents into it. The window system
// (platform/sdl) defines them.
#pragma once

#include <SDL.h>

#include <string>

#include "gfx/win32.h"

SDL_Window* SdlWindowOf(HWND window);
// Why the last window creation failed ("cannot open a window: ..."), or empty.
const std::string& WindowCreationFailure();
