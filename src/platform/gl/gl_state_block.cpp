/*
 * Stores a chosen set of device states and plays them back. Each Record method sets a flag in
 * recorded_ and puts the value in values_; only flagged values are ever captured or applied.
 * Capture refreshes them from the device's current states, and Apply sends them through the
 * device's public setters. Textures and buffers are kept alive by a reference that Hold takes and
 * that the destructor gives back.
 */
#include "platform/gl/gl_state_block.h"

#include "platform/gl/gl_buffer.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_texture.h"

namespace occgl {
namespace {

// Makes slot own a reference to object and drops the one it had; either may be null. AddRef comes
// first for the case where both are the same object: a count of 1 goes to 2 and back to 1, while
// the reverse order would destroy it.
template <class T>
void Hold(T*& slot, T* object) {
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

}  // namespace

GlStateBlock::GlStateBlock(GlDevice* device) : DeviceChild(device, Pool::BlocksReset) {}

GlStateBlock::~GlStateBlock() {
  // The template argument is spelled out because T cannot be deduced from nullptr.
  for (GlTexture*& texture : values_.textures) Hold<GlTexture>(texture, nullptr);
  Hold<GlVertexBuffer>(values_.stream.buffer, nullptr);
  Hold<GlIndexBuffer>(values_.indices, nullptr);
}

// There is no range check here, so the caller must pass a state below D3DRS_COUNT, the bound of
// the loops that read it back.
void GlStateBlock::RecordRender(D3DRENDERSTATETYPE state, DWORD value) {
  recorded_.render.set(state);
  values_.render[state] = value;
}

void GlStateBlock::RecordStage(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  recorded_.stage[stage].set(state);
  values_.stage[stage][state] = value;
}

void GlStateBlock::RecordSampler(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) {
  recorded_.sampler[sampler].set(state);
  values_.sampler[sampler][state] = value;
}

// A null texture is recorded too: the flag is set, and Apply then passes null to SetTexture for
// that stage.
void GlStateBlock::RecordTexture(DWORD stage, GlTexture* texture) {
  recorded_.textures.set(stage);
  Hold(values_.textures[stage], texture);
}

// The index is a position in the Transforms table, not a Direct3D transform type; TransformSlot
// finds the matrix for the type listed there.
void GlStateBlock::RecordTransform(TransformIndex index, const D3DMATRIX& matrix) {
  recorded_.transforms.set(index);
  *TransformSlot(values_, Transforms[index]) = matrix;
}

void GlStateBlock::RecordMaterial(const D3DMATERIAL9& material) {
  recorded_.material = true;
  values_.material = material;
}

void GlStateBlock::RecordFvf(DWORD fvf) {
  recorded_.fvf = true;
  values_.fvf = fvf;
}

// The members are copied one by one because assigning the whole struct would replace the buffer
// pointer without adjusting either reference count.
void GlStateBlock::RecordStream(const StreamSource& stream) {
  recorded_.stream = true;
  Hold(values_.stream.buffer, stream.buffer);
  values_.stream.offset = stream.offset;
  values_.stream.stride = stream.stride;
}

void GlStateBlock::RecordIndices(GlIndexBuffer* indices) {
  recorded_.indices = true;
  Hold(values_.indices, indices);
}

void GlStateBlock::RecordViewport(const D3DVIEWPORT9& viewport) {
  recorded_.viewport = true;
  values_.viewport = viewport;
}

void GlStateBlock::RecordScissor(const RECT& rect) {
  recorded_.scissor = true;
  values_.scissor = rect;
}

// Leaves the flags as they are, so a capture never widens the block. If only the texture of stage
// 0 was recorded, Hold swaps that one reference and everything else in values_ stays as it was.
void GlStateBlock::CopyRecorded(const DeviceStates& from) {
  for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
    if (recorded_.render[state]) values_.render[state] = from.render[state];
  }
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    for (DWORD state = 0; state < D3DTSS_COUNT; ++state) {
      if (recorded_.stage[stage][state]) values_.stage[stage][state] = from.stage[stage][state];
    }
    if (recorded_.textures[stage]) Hold(values_.textures[stage], from.textures[stage]);
  }
  for (DWORD sampler = 0; sampler < D3DSAMPLERS; ++sampler) {
    for (DWORD state = 0; state < D3DSAMP_COUNT; ++state) {
      if (recorded_.sampler[sampler][state])
        values_.sampler[sampler][state] = from.sampler[sampler][state];
    }
  }
  for (int index = 0; index < TransformCount; ++index) {
    if (recorded_.transforms[index]) {
      *TransformSlot(values_, Transforms[index]) = *TransformSlot(from, Transforms[index]);
    }
  }
  if (recorded_.material) values_.material = from.material;
  if (recorded_.fvf) values_.fvf = from.fvf;
  // RecordStream sets a flag that is already set, which changes nothing, and takes care of the
  // buffer's reference.
  if (recorded_.stream) RecordStream(from.stream);
  if (recorded_.indices) Hold(values_.indices, from.indices);
  if (recorded_.viewport) values_.viewport = from.viewport;
  if (recorded_.scissor) values_.scissor = from.scissor;
}

HRESULT GlStateBlock::Capture() {
  // Refused before anything is copied, so the block keeps its earlier values.
  if (device_->IsRecording())
    return Fail(D3DERR_INVALIDCALL, "Capture: the device is recording a state block");
  CopyRecorded(device_->States());
  return S_OK;
}

// Works from values_ without changing it, so a block can be applied repeatedly. The results of the
// setters are not checked, and S_OK means only that the device was not recording.
HRESULT GlStateBlock::Apply() {
  if (device_->IsRecording())
    return Fail(D3DERR_INVALIDCALL, "Apply: the device is recording a state block");
  for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
    if (recorded_.render[state])
      device_->SetRenderState(D3DRENDERSTATETYPE(state), values_.render[state]);
  }
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    for (DWORD state = 0; state < D3DTSS_COUNT; ++state) {
      if (recorded_.stage[stage][state]) {
        device_->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state),
                                      values_.stage[stage][state]);
      }
    }
    if (recorded_.textures[stage]) device_->SetTexture(stage, values_.textures[stage]);
  }
  for (DWORD sampler = 0; sampler < D3DSAMPLERS; ++sampler) {
    for (DWORD state = 0; state < D3DSAMP_COUNT; ++state) {
      if (recorded_.sampler[sampler][state]) {
        device_->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(state),
                                 values_.sampler[sampler][state]);
      }
    }
  }
  // Walks the table by position, as RecordTransform stored it, and hands the device the transform
  // type with a pointer into values_.
  for (int index = 0; index < TransformCount; ++index) {
    if (recorded_.transforms[index]) {
      device_->SetTransform(Transforms[index], TransformSlot(values_, Transforms[index]));
    }
  }
  if (recorded_.material) device_->SetMaterial(&values_.material);
  if (recorded_.fvf) device_->SetFVF(values_.fvf);
  // Only stream 0 is kept in a block; buffer, offset and stride share one flag and are set
  // together.
  if (recorded_.stream) {
    device_->SetStreamSource(0, values_.stream.buffer, values_.stream.offset,
                             values_.stream.stride);
  }
  if (recorded_.indices) device_->SetIndices(values_.indices);
  if (recorded_.viewport) device_->SetViewport(&values_.viewport);
  if (recorded_.scissor) device_->SetScissorRect(&values_.scissor);
  return S_OK;
}

}  // namespace occgl
