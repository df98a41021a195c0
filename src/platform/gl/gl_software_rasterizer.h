// The rasterizer thread count on Mesa's software renderers.
//
// On llvmpipe every occlusion count the program waits for makes all of the
// rasterizer's threads wake and finish, so the visibility pass, which waits
// once per tree, gets slower with every thread, while the main scene gets
// faster. Measured on the program's frame with 300 trees: default threads
// (one per processor, 15) cost about 0.6 ms per tree in the pass; six gave
// the fastest whole frame (about 148 ms against 154 to 240 ms with none).
// But with any rasterizer thread, Mesa 22.3's llvmpipe corrupts its heap
// now and then across the device's resets on a loaded machine (seen in the
// reset storm: about one run in two under load, with 1, 2, 6 or 15 threads;
// never with none, in glBeginQuery's free after many resets). A crash is
// worse than a slower frame, so a process that has not set LP_NUM_THREADS
// runs llvmpipe without rasterizer threads: every draw is rasterized on the
// program's own thread.
//
// llvmpipe reads the variable when the GL display is opened, which the
// window does before any device exists; so it is set while the program
// starts and taken away again once the device's context exists, so that
// programs started later do not inherit it. GPU drivers do not read it;
// a value the user set is left as it is.
#pragma once

namespace occgl {

// Sets LP_NUM_THREADS for the process's start-up unless it is set already.
// Runs once, before main.
void LimitSoftwareRasterizerThreads();
// The count set at start-up, or -1 when the user's setting was kept.
int ChosenSoftwareRasterizerThreads();
// Removes what LimitSoftwareRasterizerThreads set; the device calls it once
// its context exists. A later call does nothing.
void ForgetSoftwareRasterizerThreads();

}  // namespace occgl
