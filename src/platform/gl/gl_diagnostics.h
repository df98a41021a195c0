// Inside the platform layer and its tests only.
#pragma once

// How many objects the OpenGL device has handed out and not yet destroyed,
// the Direct3D object and the device included: leak tests compare it before
// and after.
int GlLiveObjectCount();
