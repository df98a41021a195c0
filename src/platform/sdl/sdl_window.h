// Inside the platform layer only: the SDL window behind a window handle, for
// the OpenGL device that presents into it.
#pragma once

#include <SDL.h>

#include "app/win32.h"

SDL_Window* SdlWindowOf(HWND window);
