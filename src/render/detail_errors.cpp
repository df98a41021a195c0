/*
 * Finds how much a model's impostor differs from the model by rendering both into a small target
 * and counting unlike pixels. MeasureImpostorError runs MeasureAll over the directions,
 * MeasureDirection over the picture sizes, and the largest result becomes the impostor's error. On
 * the way the device's transforms and the global CameraPosition are overwritten, and they are put
 * back at the end.
 */
#include "render/detail_errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "camera/camera.h"
#include "gfx/device.h"
#include "gfx/release.h"
#include "render/impostors.h"
#include "render/model_views.h"
#include "render/picture_likeness.h"
#include "scene/scene.h"

namespace {

constexpr float Pi = 3.14159265f;
constexpr float Elevations[] = {0.0f, 0.6f, 1.2f};
constexpr int Azimuths = 4;
// One target serves the three sizes, the smaller pictures using its top left corner, so the first
// side listed must stay the largest.
constexpr UINT LargestSide = DetailMeasureSides[0];
constexpr D3DCOLOR Background = 0xFFFF0000;  // the frame's clear colour
// The impostor faces a camera this many framing radii away, as far trees do.
constexpr float ImpostorEyeRadii = 1000.0f;

struct MeasureTarget {
  IDirect3DTexture9* Texture = nullptr;
  IDirect3DSurface9* Surface = nullptr;
  ID3DXRenderToSurface* Target = nullptr;
};

// What one picture is taken from: the direction to the eye, the model's
// middle and the radius framed.
struct MeasureView {
  D3DXVECTOR3 ToEye, Middle;
  float Radius;
};

// After a failure, what was already made stays in target for MeasureAll to release.
HRESULT MakeTarget(MeasureTarget& target) {
  HRESULT result = D3DXCreateTexture(Device, LargestSide, LargestSide, 1, D3DUSAGE_RENDERTARGET,
                                     D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target.Texture);
  if (SUCCEEDED(result)) result = target.Texture->GetSurfaceLevel(0, &target.Surface);
  if (SUCCEEDED(result))
    result = D3DXCreateRenderToSurface(Device, LargestSide, LargestSide, D3DFMT_A8R8G8B8, TRUE,
                                       D3DFMT_D16, &target.Target);
  return result;
}

void ReleaseTarget(MeasureTarget& target) {
  ReleaseObject(target.Target);
  ReleaseObject(target.Surface);
  ReleaseObject(target.Texture);
}

// The orthographic camera looking at the middle from the view's direction.
void SetViewTransforms(const MeasureView& view) {
  const D3DXVECTOR3 forward{-view.ToEye.x, -view.ToEye.y, -view.ToEye.z};
  // The horizontal length of the direction, which would be zero when looking straight up or down.
  // The steepest elevation, 1.2 radians, keeps it near 0.36.
  const float across = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  const D3DXVECTOR3 right{forward.z / across, 0.0f, -forward.x / across};
  // forward cross right, which points up in a left-handed system: forward (0, 0, 1) gives right
  // (1, 0, 0) and up (0, 1, 0).
  const D3DXVECTOR3 up{forward.y * right.z - forward.z * right.y,
                       forward.z * right.x - forward.x * right.z,
                       forward.x * right.y - forward.y * right.x};
  const float r = view.Radius;
  // From two radii away the framed sphere lies between r and 3r ahead, inside the depth range of
  // 0.5r to 3.5r.
  const D3DXVECTOR3 eye{view.Middle.x + 2.0f * r * view.ToEye.x,
                        view.Middle.y + 2.0f * r * view.ToEye.y,
                        view.Middle.z + 2.0f * r * view.ToEye.z};
  const D3DXMATRIX camera = ViewFrom(right, up, forward, eye);
  const D3DXMATRIX projection = OrthoOnto(-r, r, -r, r, 0.5f * r, 3.5f * r);
  Device->SetTransform(D3DTS_VIEW, &camera);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
}

// One picture of `side` texels a side drawn by draw(), into pixels.
template <typename Draw>
bool TakePicture(MeasureTarget& target, UINT side, Draw draw, std::vector<uint32_t>& pixels) {
  const D3DVIEWPORT9 viewport{0, 0, side, side, 0.0f, 1.0f};
  if (FAILED(target.Target->BeginScene(target.Surface, &viewport))) return false;
  // Clears the viewport alone, which is the part of the target this picture uses.
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Background, 1.0f, 0);
  draw();
  target.Target->EndScene(0);
  const RECT rect{0, 0, int32_t(side), int32_t(side)};
  D3DLOCKED_RECT locked{};
  if (FAILED(target.Surface->LockRect(&locked, &rect, D3DLOCK_READONLY))) return false;
  pixels.resize(size_t{side} * side);
  // Copied row by row because the pitch may be larger than side * 4 bytes.
  for (UINT y = 0; y < side; ++y)
    std::memcpy(&pixels[size_t{y} * side],
                static_cast<const uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch,
                size_t{side} * 4);
  target.Surface->UnlockRect();
  return true;
}

// The pixels unlike the other picture's, as the benchmark counts them.
size_t UnlikePixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, UINT side) {
  size_t unlike = 0;
  for (UINT y = 0; y < side; ++y)
    for (UINT x = 0; x < side; ++x) unlike += UnlikeAt(a.data(), b.data(), side, side, x, y);
  return unlike;
}

// The impostor of the model drawn as the frame draws it, facing an eye far
// along the view's direction.
void DrawImpostor(const ModelDetail& detail, const MeasureView& view) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  const float far = ImpostorEyeRadii * view.Radius;
  // Moves the global camera position; MeasureImpostorError restores it once the pictures are done.
  CameraPosition = {view.Middle.x + far * view.ToEye.x, view.Middle.y + far * view.ToEye.y,
                    view.Middle.z + far * view.ToEye.z};
  // A stand-alone object at the origin with an identity matrix, so that it covers the same place
  // as the model's picture.
  SceneObject object{detail.Model, nullptr, {0.0f, 0.0f, 0.0f}, identity, true};
  QueueImpostor(object, detail);
  DrawQueuedImpostors();
}

// The impostor's largest disagreement with the model over one direction's
// pictures, raised into measured.
bool MeasureDirection(MeasureTarget& target, const ModelDetail& detail, const MeasureView& view,
                      float& measured) {
  SetViewTransforms(view);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  std::vector<uint32_t> model, impostor;
  for (UINT side : DetailMeasureSides) {
    if (!TakePicture(
            target, side, [&] { detail.Model->Render(Device, identity); }, model) ||
        !TakePicture(
            target, side, [&] { DrawImpostor(detail, view); }, impostor))
      return false;
    // The picture is 2 * Radius units wide. With a radius of 8 and 64 texels a side, a texel is
    // 0.25 units, and 16 unlike pixels give 0.25 * 4 = 1 unit.
    const float texel = 2.0f * view.Radius / static_cast<float>(side);
    measured = std::max(measured,
                        texel * std::sqrt(static_cast<float>(UnlikePixels(model, impostor, side))));
  }
  return true;
}

bool MeasureAll(const ModelDetail& detail, const CullingView& caller, float& measured) {
  MeasureTarget target;
  // The impostor is prepared first because the pictures draw it; if that fails, no target is made.
  bool done = SUCCEEDED(PrepareImpostor(detail, caller)) && SUCCEEDED(MakeTarget(target));
  const float halfHeight = 0.5f * (detail.Top - detail.Bottom);
  // The radius is that of the sphere holding the whole model: a model radius of 3 and a half
  // height of 4 give 5. ToEye is filled in for each direction below.
  const MeasureView base{{},
                         {0.0f, detail.Bottom + halfHeight, 0.0f},
                         std::sqrt(detail.Radius * detail.Radius + halfHeight * halfHeight)};
  for (int a = 0; done && a < Azimuths; ++a) {
    for (float elevation : Elevations) {
      // Pi / ImpostorViews is half the angle between neighbouring views. The quarter turns added
      // to it stay halfway between views as long as ImpostorViews is a multiple of Azimuths.
      const float azimuth = 2.0f * Pi * static_cast<float>(a) / Azimuths + Pi / ImpostorViews;
      MeasureView view = base;
      view.ToEye = {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                    std::cos(elevation) * std::cos(azimuth)};
      // The break leaves the inner loop, and done, now false, ends the outer one.
      if (!(done = MeasureDirection(target, detail, view, measured))) break;
    }
  }
  ReleaseTarget(target);
  return done;
}

}  // namespace

void MeasureImpostorError(ModelDetail& detail, const CullingView& caller) {
  const D3DXVECTOR3 eye = CameraPosition;
  float measured = 0.0f;
  // A failure discards any partial result. Infinity is never within the pixel limit, so
  // ChooseDetailLevel passes the impostor over.
  if (!MeasureAll(detail, caller, measured)) measured = INFINITY;
  detail.Error[ImpostorLevel] = std::max(detail.Error[ImpostorLevel], measured);
  // Set after a failure too, so the model is not measured again each frame.
  detail.Measured = true;
  CameraPosition = eye;
  SetViewTransforms(caller);
}
