// Inside the platform layer and its tests only.
#pragma once

// How many objects the OpenGL device has handed out and not yet destroyed,
// the Direct3D object and the device included: leak tests compare it before
// and after.
int GlLiveObjectCount();

// Called, when set, just before each swap that puts a frame on the window,
// with the window's context current and its framebuffer holding the frame.
extern void (*GlFrameShowing)();
