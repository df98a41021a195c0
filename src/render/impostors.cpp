/*
 * Keeps one texture per model with nine pictures of it and draws objects as single textured quads.
 * PrepareImpostor renders the pictures before the main scene; inside it, QueueImpostor picks a
 * tile by the camera's direction and appends six world-space vertices, and DrawQueuedImpostors
 * sends the queues through one shared dynamic buffer. The axes in SetTileTransforms and the
 * corners in QueueImpostor must agree, or objects show a wrong or mirrored side.
 */
#include "render/impostors.h"

#include <cmath>
#include <vector>

#include "camera/camera.h"
#include "gfx/device.h"
#include "gfx/release.h"
#include "render/model_views.h"

namespace {

constexpr float Pi = 3.14159265f;
constexpr int TopTile = ImpostorViews;
// The needles' green, transparent, so that filtering blends towards it.
constexpr D3DCOLOR AtlasClear = 0x00304a24;
constexpr DWORD AtlasAlphaRef = 0x80;  // a texel of the needles kept in the atlas
constexpr DWORD DrawAlphaRef = 0x40;   // an atlas texel drawn
// Above this elevation, seen from the object's middle, the view from above.
constexpr float TopElevation = 55.0f * Pi / 180.0f;

struct ImpostorVertex {  // the layout of D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD ImpostorFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct AtlasRecord {
  const MeshModel* Model;
  IDirect3DTexture9* Texture;
  std::vector<ImpostorVertex> Queue;  // six vertices a queued object
};

struct ImpostorsRecord {
  std::vector<AtlasRecord> Atlases;
  IDirect3DVertexBuffer9* Vertices = nullptr;
  UINT Capacity = 0;  // vertices the buffer holds
};
ImpostorsRecord Impostors;

// The pointer holds only until Atlases grows or is cleared, so use it before the next
// PrepareImpostor or ReleaseImpostors.
AtlasRecord* AtlasOf(const MeshModel* model) {
  for (AtlasRecord& atlas : Impostors.Atlases)
    if (atlas.Model == model) return &atlas;
  return nullptr;
}

// Side view k looks at the axis from the angle 2 pi k / ImpostorViews
// (+z towards +x); its picture's right is the model's (-cos, 0, sin).
void SetTileTransforms(const ModelDetail& detail, int tile) {
  const float r = detail.Radius;
  D3DXMATRIX view, projection;
  if (tile == TopTile) {
    // The eye stands one unit above the top, so the model lies at depths 1 to Top - Bottom + 1,
    // half a unit inside both planes.
    view = ViewFrom({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, detail.Top + 1.0f, 0});
    projection = OrthoOnto(-r, r, -r, r, 0.5f, detail.Top - detail.Bottom + 1.5f);
  } else {
    // Tile 2 of 8 gives 90 degrees: the eye sits at +x, r + 1 from the axis, looks towards -x and
    // has +z on its right.
    const float a = 2.0f * Pi * static_cast<float>(tile) / ImpostorViews;
    const float s = std::sin(a), c = std::cos(a);
    view = ViewFrom({-c, 0, s}, {0, 1, 0}, {-s, 0, -c}, {s * (r + 1.0f), 0, c * (r + 1.0f)});
    // The box is as wide and high as the quad QueueImpostor builds, so a picture squeezed into a
    // square tile gets its proportions back when drawn.
    projection = OrthoOnto(-r, r, detail.Bottom, detail.Top, 0.5f, 2.0f * r + 1.5f);
  }
  Device->SetTransform(D3DTS_VIEW, &view);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
}

// The states the atlas and the quads are drawn with, and back.
struct SavedRenderState {
  D3DRENDERSTATETYPE State;
  DWORD Value;
};
// List each state once: PutBack replays the saved values forwards, so a repeated state would end
// at its first new value instead of the old one.
std::vector<SavedRenderState> SetRenderStates(std::initializer_list<SavedRenderState> states) {
  std::vector<SavedRenderState> saved;
  for (const SavedRenderState& state : states) {
    DWORD old = 0;
    Device->GetRenderState(state.State, &old);
    saved.push_back({state.State, old});
    Device->SetRenderState(state.State, state.Value);
  }
  return saved;
}
void PutBack(const std::vector<SavedRenderState>& saved) {
  for (const SavedRenderState& state : saved) Device->SetRenderState(state.State, state.Value);
}

void DrawTiles(const ModelDetail& detail) {
  const auto saved = SetRenderStates({{D3DRS_ALPHABLENDENABLE, FALSE},
                                      {D3DRS_ALPHATESTENABLE, TRUE},
                                      {D3DRS_ALPHAREF, AtlasAlphaRef},
                                      {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}});
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (int tile = 0; tile <= TopTile; ++tile) {
    // Tiles run in rows of three: tile 5 starts at texel (256, 128), the view from above at (256,
    // 256).
    const D3DVIEWPORT9 viewport{DWORD(tile % 3) * ImpostorTileTexels,
                                DWORD(tile / 3) * ImpostorTileTexels,
                                ImpostorTileTexels,
                                ImpostorTileTexels,
                                0.0f,
                                1.0f};
    Device->SetViewport(&viewport);
    SetTileTransforms(detail, tile);
    detail.Model->Render(Device, identity);
  }
  PutBack(saved);
}

HRESULT RenderAtlas(const ModelDetail& detail, IDirect3DTexture9* texture,
                    const CullingView& caller) {
  ID3DXRenderToSurface* target = nullptr;
  IDirect3DSurface9* surface = nullptr;
  HRESULT result = D3DXCreateRenderToSurface(Device, ImpostorAtlasSide, ImpostorAtlasSide,
                                             D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &target);
  if (SUCCEEDED(result)) result = texture->GetSurfaceLevel(0, &surface);
  if (SUCCEEDED(result)) result = target->BeginScene(surface, nullptr);
  if (SUCCEEDED(result)) {
    // Clears the whole atlas at once; it has to come before DrawTiles, since Clear reaches only
    // the current viewport.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, AtlasClear, 1.0f, 0);
    DrawTiles(detail);
    target->EndScene(0);
  }
  // DrawTiles leaves a tile's transforms on the device; the caller's go back on failure too.
  SetViewTransforms(caller);
  ReleaseObject(surface);
  ReleaseObject(target);
  return result;
}

// Where tile k lies in the atlas, inset by half a texel.
void TileCorners(int tile, float& u0, float& v0, float& u1, float& v1) {
  // Without the inset, filtering at a tile's edge would mix in its neighbour. For tile 1, u runs
  // from 1/3 + 0.0013 = 0.3346 to 0.6654.
  const float half = 0.5f / ImpostorAtlasSide;
  u0 = static_cast<float>(tile % 3) / 3.0f + half;
  v0 = static_cast<float>(tile / 3) / 3.0f + half;
  u1 = u0 + 1.0f / 3.0f - 2.0f * half;
  v1 = v0 + 1.0f / 3.0f - 2.0f * half;
}

// Two triangles from four corners: left top, right top, left bottom, right bottom.
void PushQuad(std::vector<ImpostorVertex>& queue, const D3DXVECTOR3 corner[4], int tile) {
  float u0, v0, u1, v1;
  TileCorners(tile, u0, v0, u1, v1);
  const ImpostorVertex v[4] = {{corner[0].x, corner[0].y, corner[0].z, 0xFFFFFFFF, u0, v0},
                               {corner[1].x, corner[1].y, corner[1].z, 0xFFFFFFFF, u1, v0},
                               {corner[2].x, corner[2].y, corner[2].z, 0xFFFFFFFF, u0, v1},
                               {corner[3].x, corner[3].y, corner[3].z, 0xFFFFFFFF, u1, v1}};
  for (int i : {0, 1, 2, 2, 1, 3}) queue.push_back(v[i]);
}

bool BufferHolds(UINT vertices) {
  if (Impostors.Vertices && Impostors.Capacity >= vertices) return true;
  ReleaseObject(Impostors.Vertices);
  // Growing at least twofold keeps re-creation rare: with room for 600 vertices, a need of 606
  // makes a buffer of 1200.
  Impostors.Capacity = std::max<UINT>(vertices, 2 * Impostors.Capacity);
  if (SUCCEEDED(Device->CreateVertexBuffer(Impostors.Capacity * sizeof(ImpostorVertex),
                                           D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, ImpostorFormat,
                                           D3DPOOL_DEFAULT, &Impostors.Vertices, nullptr)))
    return true;
  Impostors.Capacity = 0;
  return false;
}

void DrawQueue(AtlasRecord& atlas) {
  const UINT count = static_cast<UINT>(atlas.Queue.size());
  void* data = nullptr;
  // Discarding hands out fresh memory, so one buffer serves several atlases in a frame without
  // disturbing draws already issued. On failure this model's impostors are left out of the frame.
  if (!BufferHolds(count) || FAILED(Impostors.Vertices->Lock(0, 0, &data, D3DLOCK_DISCARD))) return;
  std::copy(atlas.Queue.begin(), atlas.Queue.end(), static_cast<ImpostorVertex*>(data));
  Impostors.Vertices->Unlock();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  Device->SetTransform(D3DTS_WORLD, &identity);
  Device->SetTexture(0, atlas.Texture);
  Device->SetFVF(ImpostorFormat);
  Device->SetStreamSource(0, Impostors.Vertices, 0, sizeof(ImpostorVertex));
  Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, count / 3);
}

}  // namespace

HRESULT PrepareImpostor(const ModelDetail& detail, const CullingView& caller) {
  if (AtlasOf(detail.Model)) return S_OK;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTexture(Device, ImpostorAtlasSide, ImpostorAtlasSide, 1,
                               D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture)))
    return E_FAIL;
  if (FAILED(RenderAtlas(detail, texture, caller))) {
    ReleaseObject(texture);
    return E_FAIL;
  }
  // Recorded only once drawn, so a record found by AtlasOf has its pictures, and a model that
  // failed is tried again on the next call.
  Impostors.Atlases.push_back({detail.Model, texture, {}});
  return S_OK;
}

IDirect3DTexture9* ImpostorAtlas(const MeshModel* model) {
  const AtlasRecord* atlas = AtlasOf(model);
  return atlas ? atlas->Texture : nullptr;
}

void QueueImpostor(const SceneObject& object, const ModelDetail& detail) {
  AtlasRecord* atlas = AtlasOf(detail.Model);
  if (!atlas) return;
  const D3DXVECTOR3& p = object.Position;
  const float middle = p.y + 0.5f * (detail.Bottom + detail.Top);
  float dx = CameraPosition.x - p.x, dz = CameraPosition.z - p.z;
  const float across = std::sqrt(dx * dx + dz * dz);
  const float r = detail.Radius;
  if (std::atan2(CameraPosition.y - middle, across) > TopElevation) {
    const float c = std::cos(object.Yaw), s = std::sin(object.Yaw);
    // Turns a model-space offset by the yaw as D3DXMatrixRotationY would; the view from above was
    // drawn unturned, +x to the right and +z up.
    const auto at = [&](float x, float z) {
      return D3DXVECTOR3{p.x + c * x + s * z, middle, p.z - s * x + c * z};
    };
    const D3DXVECTOR3 corner[4] = {at(-r, r), at(r, r), at(-r, -r), at(r, -r)};
    PushQuad(atlas->Queue, corner, TopTile);
    return;
  }
  if (across > 0.0f) dx /= across, dz /= across;
  // Taking the yaw off brings the camera's direction into the model's own frame, where the tiles
  // were drawn. A camera at 100 degrees and a yaw of 10 leave 90 degrees, which is view 2.
  const float angle = std::atan2(dx, dz) - object.Yaw;
  const int view = static_cast<int>(std::lround(angle * ImpostorViews / (2.0f * Pi)));
  // The view can be negative, and % keeps the sign: -1 becomes 7, and 8 becomes 0.
  const int tile = ((view % ImpostorViews) + ImpostorViews) % ImpostorViews;
  // With (dx, dz) = (sin a, cos a) this is the tile's own picture right, (-cos a, 0, sin a), times
  // r. The quad stays upright and turns about the vertical only.
  const D3DXVECTOR3 right{-dz * r, 0.0f, dx * r};
  const float top = p.y + detail.Top, bottom = p.y + detail.Bottom;
  const D3DXVECTOR3 corner[4] = {{p.x - right.x, top, p.z - right.z},
                                 {p.x + right.x, top, p.z + right.z},
                                 {p.x - right.x, bottom, p.z - right.z},
                                 {p.x + right.x, bottom, p.z + right.z}};
  PushQuad(atlas->Queue, corner, tile);
}

void DrawQueuedImpostors() {
  // Filtering averages edge texels with transparent ones, so this threshold is below the atlas's;
  // with the same one, thin parts would shrink.
  const auto saved = SetRenderStates({{D3DRS_ALPHATESTENABLE, TRUE},
                                      {D3DRS_ALPHAREF, DrawAlphaRef},
                                      {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
                                      {D3DRS_CULLMODE, D3DCULL_NONE}});
  for (AtlasRecord& atlas : Impostors.Atlases) {
    if (!atlas.Queue.empty()) DrawQueue(atlas);
    // Emptied even when drawing failed, so that old objects don't pile up into the next frame.
    atlas.Queue.clear();
  }
  PutBack(saved);
}

void ReleaseImpostors() {
  for (AtlasRecord& atlas : Impostors.Atlases) ReleaseObject(atlas.Texture);
  Impostors.Atlases.clear();
  ReleaseObject(Impostors.Vertices);
  Impostors.Capacity = 0;
}
