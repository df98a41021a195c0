/*
 * Loops because several error flags can be pending and glGetError returns and clears one per call.
 */
#include "platform/gl/gl_check.h"

#ifndef NDEBUG
#include <epoxy/gl.h>

#include <cstdio>

void CheckGlErrors(const char* operation) {
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    std::fprintf(stderr, "OpenGL error 0x%04x after %s\n", error, operation);
  }
}
#endif
