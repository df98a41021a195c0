// The device's shadow copy of every state a Set* call can change, and which
// of them a state block recorded.
#pragma once

#include <bitset>

#include "gfx/d3d9.h"

namespace occgl {

class GlTexture;
class GlVertexBuffer;
class GlIndexBuffer;

struct StreamSource {
  GlVertexBuffer* buffer;
  UINT offset;
  UINT stride;
};

struct DeviceStates {
  DWORD render[D3DRS_COUNT];
  DWORD stage[D3DTEXTURESTAGES][D3DTSS_COUNT];
  DWORD sampler[D3DSAMPLERS][D3DSAMP_COUNT];
  GlTexture* textures[D3DTEXTURESTAGES];
  D3DMATRIX world, view, projection;
  D3DMATERIAL9 material;
  DWORD fvf;
  StreamSource stream;
  GlIndexBuffer* indices;
  D3DVIEWPORT9 viewport;
  RECT scissor;
};

// Direct3D 9's values on a new or reset device: D3DRS_ZENABLE is on only with
// an automatic depth buffer, the viewport covers the back buffer, transforms
// are identity, the material is all zero and nothing is bound; the viewport
// and the scissor rectangle cover the back buffer.
DeviceStates DefaultStates(bool autoDepthStencil, UINT width, UINT height);

// The slot of a transform the device keeps, or null for one it does not.
D3DMATRIX* TransformSlot(DeviceStates& states, D3DTRANSFORMSTATETYPE transform);
const D3DMATRIX* TransformSlot(const DeviceStates& states, D3DTRANSFORMSTATETYPE transform);

enum TransformIndex { WorldTransform, ViewTransform, ProjectionTransform, TransformCount };
constexpr D3DTRANSFORMSTATETYPE Transforms[TransformCount] = {D3DTS_WORLD, D3DTS_VIEW,
                                                              D3DTS_PROJECTION};

struct RecordedStates {
  std::bitset<D3DRS_COUNT> render;
  std::bitset<D3DTSS_COUNT> stage[D3DTEXTURESTAGES];
  std::bitset<D3DSAMP_COUNT> sampler[D3DSAMPLERS];
  std::bitset<D3DTEXTURESTAGES> textures;
  std::bitset<TransformCount> transforms;
  bool material = false;
  bool fvf = false;
  bool stream = false;
  bool indices = false;
  bool viewport = false;
  bool scissor = false;
};

}  // namespace occgl
