/*
 * Keeps one plain, unsynchronized count for the process, moved by RefCounted's constructor and
 * destructor.
 */
#include "platform/gl/gl_object.h"

#include "platform/gl/gl_diagnostics.h"

namespace {
int LiveObjects = 0;
}  // namespace

namespace occgl {
void CountObjectCreated() { ++LiveObjects; }
void CountObjectDestroyed() { --LiveObjects; }
}  // namespace occgl

int GlLiveObjectCount() { return LiveObjects; }
