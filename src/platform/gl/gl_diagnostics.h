// Inside the platform layer and its tests only.
#pragma once

// How many objects the OpenGL device has handed out and not yet destroyed,
// the Direct3D object and the device included: leak tests compare it before
// and after.
int GlLiveObjectCount();

// How many frames OpenGL devices have put on their windows so far. Just
// before each swap FrameShowing, when set, is called with the window's
// context current and its framebuffer holding the frame.
long GlFramesShown();
extern void (*GlFrameShowing)();
