// Debug builds report every pending OpenGL error on standard error, naming
// the device operation after which it was found; release builds check nothing.
#pragma once

#ifdef NDEBUG
inline void CheckGlErrors(const char*) {}
#else
void CheckGlErrors(const char* operation);
#endif
