/* The image decoder compiled into the texture fuzzer itself, so that its
   branches guide the fuzzer and its memory accesses are checked; the
   program uses the same code from the shared stb library. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
