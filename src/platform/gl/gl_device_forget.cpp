// What a destroyed object leaves: every binding and cache entry that names
// it, and its GL objects on each context.
#include "platform/gl/gl_buffer.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_query.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_texture.h"

namespace occgl {

void GlDevice::Forget(GlTexture* texture) {
  for (GlTexture*& bound : states_.textures) {
    if (bound == texture) bound = nullptr;
  }
  ForEachContext([&](GlContext& context) { context.DropObject(texture); });
}

void GlDevice::Forget(GlVertexBuffer* buffer) {
  if (states_.stream.buffer == buffer) states_.stream.buffer = nullptr;
  ForEachContext([&](GlContext& context) {
    auto& arrays = context.vertexArrays;
    for (auto entry = arrays.begin(); entry != arrays.end();) {
      if (entry->first.buffer != buffer) {
        ++entry;
        continue;
      }
      context.Delete(ObjectKind::VertexArray, entry->second.name);
      entry = arrays.erase(entry);
    }
    context.boundVertexArray = nullptr;
    context.DropObject(&buffer->Storage());
  });
  vertexArrayDirty_ = true;
}

// GL keeps a deleted buffer attached to vertex arrays that are not bound,
// and may hand its name out again: the arrays must bind afresh.
void GlDevice::Forget(GlIndexBuffer* buffer) {
  if (states_.indices == buffer) states_.indices = nullptr;
  ForEachContext([&](GlContext& context) {
    const GLuint name = buffer->Storage().NameIfMadeOn(context);
    for (auto& [key, vertexArray] : context.vertexArrays) {
      if (name != 0 && vertexArray.elementBuffer == name) vertexArray.elementBuffer = 0;
    }
    context.DropObject(&buffer->Storage());
  });
}

void GlDevice::Forget(GlSurface* surface) {
  ForEachContext([&](GlContext& context) {
    auto& framebuffers = context.framebuffers;
    for (auto entry = framebuffers.begin(); entry != framebuffers.end();) {
      if (entry->first.first != surface && entry->first.second != surface) {
        ++entry;
        continue;
      }
      context.Delete(ObjectKind::Framebuffer, entry->second);
      entry = framebuffers.erase(entry);
      targetsDirty_ = true;
    }
    context.DropObject(surface);
  });
}

void GlDevice::Forget(GlQuery* query) {
  if (runningQuery_ == query) query->EndBuilding();
  ForEachContext([&](GlContext& context) { context.DropObject(query); });
}

}  // namespace occgl
