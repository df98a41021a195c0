/*
 * Holds the key list as one constant string, which the compiler joins from adjacent literals. It
 * is text only and binds no key, so a changed key needs its line changed here by hand; every line,
 * the last included, ends in a newline.
 */
#include "render/key_help.h"

const char KeyHelpText[] =
    "W / S: slide forward / back\n"
    "A / D: slide left / right\n"
    "J / L: turn left / right\n"
    "I / K: tilt up / down\n"
    "M: write the occlusion buffer to buffer.bmp while held\n"
    "C: next visibility strategy\n"
    "F: freeze / thaw the culling camera\n"
    "B: show / hide the occlusion buffer\n"
    "H: show / hide this help\n"
    "V: show / hide the culled trees (red: hidden by occlusion, orange: outside the frustum)\n"
    "G: show / hide the debug panel\n"
    "P: save a screenshot to screenshot-<n>.png\n"
    "R: start / stop recording the camera path to path-<n>.txt (occlusion-bench --path)\n"
    "Right mouse button held: the mouse turns and tilts the camera\n"
    "Shift held: W / A / S / D and the mouse faster\n"
    "Escape: quit\n";
