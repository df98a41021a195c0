// The shadow copy of the states: Set* record into a state block while one is
// being recorded, and otherwise only mark what the next draw must apply.
#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_state_block.h"
#include "platform/gl/gl_texture.h"

namespace occgl {
namespace {

// Looks the transform up in the Transforms table. The position found is the index state blocks
// record under, and -1 means the device does not keep that transform.
int TransformIndexOf(D3DTRANSFORMSTATETYPE transform) {
  for (int index = 0; index < TransformCount; ++index) {
    if (Transforms[index] == transform) return index;
  }
  return -1;
}

// The getters return this for a null out pointer too, so the number in the message can be that of
// a valid state.
HRESULT BadState(const char* operation, DWORD state) {
  return Fail(D3DERR_INVALIDCALL, std::string(operation) + ": no state " + std::to_string(state));
}

}  // namespace

// A recorded value goes to the block alone: states_ and the dirty flag stay as they are, so
// recording does not alter what is drawn meanwhile.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= D3DRS_COUNT) return BadState("SetRenderState", state);
  if (recording_) {
    recording_->RecordRender(state, value);
  } else {
    states_.render[state] = value;
    fixedStatesDirty_ = true;
  }
  return S_OK;
}

// Reads the shadow copy and asks GL nothing. During a recording it still gives the device's own
// value, not the one just recorded.
HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || state >= D3DRS_COUNT) return BadState("GetRenderState", state);
  *value = states_.render[state];
  return S_OK;
}

// Stage and state are both checked because they index the two dimensions of states_.stage. No
// dirty flag is raised for a stage state.
HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  if (stage >= D3DTEXTURESTAGES || state >= D3DTSS_COUNT)
    return BadState("SetTextureStageState", state);
  if (recording_) {
    recording_->RecordStage(stage, state, value);
  } else {
    states_.stage[stage][state] = value;
  }
  return S_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
  if (!value || stage >= D3DTEXTURESTAGES || state >= D3DTSS_COUNT)
    return BadState("GetTextureStageState", state);
  *value = states_.stage[stage][state];
  return S_OK;
}

// Any sampler below D3DSAMPLERS is stored and can be read back, whether or not it marks work for
// the next draw.
HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) {
  if (sampler >= D3DSAMPLERS || state >= D3DSAMP_COUNT) return BadState("SetSamplerState", state);
  if (recording_) {
    recording_->RecordSampler(sampler, state, value);
  } else {
    states_.sampler[sampler][state] = value;
    // Sampler 0 alone raises the flag, and the "or" keeps a mark set earlier: after a change to
    // sampler 0, one to sampler 1 leaves it true.
    samplerDirty_ = samplerDirty_ || sampler == 0;
  }
  return S_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) {
  if (!value || sampler >= D3DSAMPLERS || state >= D3DSAMP_COUNT)
    return BadState("GetSamplerState", state);
  *value = states_.sampler[sampler][state];
  return S_OK;
}

// The index serves as the validity test and as the block's key, while the live matrix is found by
// the state itself.
HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  const int index = TransformIndexOf(state);
  if (!matrix || index < 0) return BadState("SetTransform", state);
  if (recording_) {
    recording_->RecordTransform(TransformIndex(index), *matrix);
  } else {
    *TransformSlot(states_, state) = *matrix;
    transformsDirty_ = true;
  }
  return S_OK;
}

// The lookup is there to refuse an unknown transform before TransformSlot is asked for its matrix.
HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix || TransformIndexOf(state) < 0) return BadState("GetTransform", state);
  *matrix = *TransformSlot(states_, state);
  return S_OK;
}

// The material is copied whole, so the caller's structure need not outlive the call.
HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->RecordMaterial(*material);
  } else {
    states_.material = *material;
  }
  return S_OK;
}

// No reference is taken here for the device's slot. It stays valid because Forget clears each slot
// that names a texture being destroyed. Null empties the stage.
HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  if (stage >= D3DTEXTURESTAGES) return BadState("SetTexture", stage);
  GlTexture* ours = static_cast<GlTexture*>(texture);
  if (recording_) {
    recording_->RecordTexture(stage, ours);
  } else {
    states_.textures[stage] = ours;
  }
  return S_OK;
}

// Only the fixed-function pipeline exists: null is the one shader there is,
// and recording it would change nothing.
HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  if (shader) return Fail(D3DERR_INVALIDCALL, "SetPixelShader: pixel shaders are not offered");
  return S_OK;
}

}  // namespace occgl
