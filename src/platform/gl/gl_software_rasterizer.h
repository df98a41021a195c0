// The rasterizer thread count on Mesa's software renderers.
//
// On llvmpipe rasterizer threads make the main scene several times faster
// but make every occlusion count the program waits for wake them all (the
// bench, 300 trees, 15 processors: the visibility pass takes 17 ms without
// threads, 35 ms with 4, 118 ms with 15; the whole frame was fastest with 4).
// But with any thread, Mesa 22.3's llvmpipe can free a fence while the last
// rasterizer thread to finish a scene is still signalling it: "finished" is
// read as count == rank without the fence's lock, so the program's next call
// may recycle the scene and drop the fence's last reference while that
// thread has yet to release the fence's mutex. The freed memory is then
// written to. The program, which waits once per tree, meets this every few
// hundred thousand waits on a loaded machine ("free(): corrupted unsorted
// chunks" in glBeginQuery, reset storm and end-to-end tests). A query holds
// its scene's fence, so alternating two GL queries would keep each fence of
// the pass alive until a later one is seen complete (16 of 16 loaded reset
// storms passed so with two threads, where 5 of 8 aborted); but scenes the
// driver flushes without a query, the main scene's among them, leave nothing
// the program could hold. So a process that has not set LP_NUM_THREADS runs
// llvmpipe without rasterizer threads: every draw is rasterized on the
// program's own thread, and each fence is signalled before the call that
// flushed returns.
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
