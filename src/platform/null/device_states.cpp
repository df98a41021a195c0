// The state calls of the recording device, and its state blocks.
#include "platform/null/log_format.h"
#include "platform/null/null_device.h"
#include "platform/null/null_state_block.h"

namespace null_platform {
namespace {

constexpr const char* DeviceName = "Device";

}  // namespace

// The state calls below share one order. CallRecord takes the arguments first, so refused calls
// are recorded too; an injected result then ends the call before any check or change; the
// arguments are checked next, and only then is a value stored.
HRESULT NullDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  CallRecord call(DeviceName, "SetTransform", Args(state, matrix));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (state >= TransformCount || !matrix) return call.Return(D3DERR_INVALIDCALL);
  // The lambda stores into the state that Write passes in and marks the value in the mask that
  // goes with it. Using state_ here instead would bypass Write's choice of target.
  Write([&](DeviceState& s, StateMask& mask) {
    s.transform[state] = *matrix;
    mask.transform.set(state);
  });
  return S_OK;
}

// The getters read the device's own state_, not the copy that BeginStateBlock makes for a
// recording. The record holds the state asked for, not the output pointer.
HRESULT NullDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  CallRecord call(DeviceName, "GetTransform", Args(state));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (state >= TransformCount || !matrix) return call.Return(D3DERR_INVALIDCALL);
  *matrix = state_.transform[state];
  return S_OK;
}

HRESULT NullDevice::SetMaterial(const D3DMATERIAL9* material) {
  CallRecord call(DeviceName, "SetMaterial", Args(material));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (!material) return call.Return(D3DERR_INVALIDCALL);
  // The material is copied whole, so the caller's structure need not outlive the call. One flag
  // marks all of it.
  Write([&](DeviceState& s, StateMask& mask) {
    s.material = *material;
    mask.material = true;
  });
  return S_OK;
}

HRESULT NullDevice::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  CallRecord call(DeviceName, "SetTexture", Args(stage, texture));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // The limit is D3DSAMPLERS rather than D3DTEXTURESTAGES, as the texture array has one slot per
  // sampler. A null texture passes and clears the slot.
  if (stage >= D3DSAMPLERS) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    s.texture[stage] = texture;
    mask.texture.set(stage);
  });
  return S_OK;
}

HRESULT NullDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  CallRecord call(DeviceName, "SetRenderState", Args(state, value));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Only the index is checked; the value is stored as given, even one that Direct3D does not
  // define for that state.
  if (state >= D3DRS_COUNT) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    s.render[state] = value;
    mask.render.set(state);
  });
  return S_OK;
}

HRESULT NullDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  CallRecord call(DeviceName, "GetRenderState", Args(state));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (state >= D3DRS_COUNT || !value) return call.Return(D3DERR_INVALIDCALL);
  *value = state_.render[state];
  return S_OK;
}

HRESULT NullDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  CallRecord call(DeviceName, "SetTextureStageState", Args(stage, state, value));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Both indexes must be checked before the lambda runs: the nested arrays do no bounds check of
  // their own, and bitset::set throws on a position out of range.
  if (stage >= D3DTEXTURESTAGES || state >= D3DTSS_COUNT) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    s.stage[stage][state] = value;
    mask.stage[stage].set(state);
  });
  return S_OK;
}

HRESULT NullDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD* value) {
  CallRecord call(DeviceName, "GetTextureStageState", Args(stage, state));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // The output pointer is tested together with the indexes, so a refused call leaves *value
  // untouched.
  if (stage >= D3DTEXTURESTAGES || state >= D3DTSS_COUNT || !value) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  *value = state_.stage[stage][state];
  return S_OK;
}

HRESULT NullDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) {
  CallRecord call(DeviceName, "SetSamplerState", Args(sampler, state, value));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (sampler >= D3DSAMPLERS || state >= D3DSAMP_COUNT) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    s.sampler[sampler][state] = value;
    mask.sampler[sampler].set(state);
  });
  return S_OK;
}

HRESULT NullDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) {
  CallRecord call(DeviceName, "GetSamplerState", Args(sampler, state));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (sampler >= D3DSAMPLERS || state >= D3DSAMP_COUNT || !value) {
    return call.Return(D3DERR_INVALIDCALL);
  }
  *value = state_.sampler[sampler][state];
  return S_OK;
}

// Any FVF code is accepted, and the record shows it in hexadecimal.
HRESULT NullDevice::SetFVF(DWORD fvf) {
  CallRecord call(DeviceName, "SetFVF", Args(Hex{fvf}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  Write([&](DeviceState& s, StateMask& mask) {
    s.fvf = fvf;
    mask.fvf = true;
  });
  return S_OK;
}

HRESULT NullDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                    UINT stride) {
  CallRecord call(DeviceName, "SetStreamSource", Args(stream, buffer, offset, stride));
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (stream >= StreamCount) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    // Buffer, offset and stride are replaced together under one mask bit, so a state block cannot
    // hold one without the others. A null buffer unbinds the stream.
    s.stream[stream] = {buffer, offset, stride};
    mask.stream.set(stream);
  });
  return S_OK;
}

// Null is accepted and unbinds the buffer, after which DrawIndexedPrimitive fails.
HRESULT NullDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  CallRecord call(DeviceName, "SetIndices", Args(buffer));
  if (auto injected = call.Injected()) return call.Return(*injected);
  Write([&](DeviceState& s, StateMask& mask) {
    s.indices = buffer;
    mask.indices = true;
  });
  return S_OK;
}

HRESULT NullDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  // The cast selects the overload for plain pointers, which writes "null" or a fixed word instead
  // of looking up an object name.
  CallRecord call(DeviceName, "SetPixelShader", Args(static_cast<const void*>(shader)));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Only the fixed-function pipeline is supported, so null is the one shader accepted. It still
  // marks the mask, which lets a state block record the unbinding.
  if (shader) return call.Return(D3DERR_INVALIDCALL);
  Write([&](DeviceState& s, StateMask& mask) {
    s.pixelShader = nullptr;
    mask.pixelShader = true;
  });
  return S_OK;
}

HRESULT NullDevice::BeginStateBlock() {
  CallRecord call(DeviceName, "BeginStateBlock");
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Recordings do not nest. A second Begin fails and leaves the first one running.
  if (recording_) return call.Return(D3DERR_INVALIDCALL);
  // The recording starts from a copy of the whole current state with an empty mask, so nothing
  // counts as recorded until a setter marks it.
  recording_ = std::make_unique<PendingBlock>(PendingBlock{state_, {}});
  return S_OK;
}

HRESULT NullDevice::EndStateBlock(IDirect3DStateBlock9** block) {
  CallRecord call(DeviceName, "EndStateBlock");
  if (auto injected = call.Injected()) return call.Return(*injected);
  // A null block is refused before recording_ is touched, so the recording stays open and a later
  // EndStateBlock can still finish it.
  if (!recording_ || !block) return call.Return(D3DERR_INVALIDCALL);
  // The block is built from recording_, so it has to exist before the reset on the next line frees
  // that data.
  auto* made = new NullStateBlock(*this, recording_->mask, recording_->state);
  recording_.reset();
  *block = made;
  // Puts the new block's name in the record, as the arguments do not show which object came out.
  call.Note(made->Name());
  return S_OK;
}

}  // namespace null_platform
