// One mesh from a .X file with the materials it carries and the textures they
// name, drawn one subset per material under a world matrix.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/d3dx9.h"

// The leading part of path up to and including its last backslash, or empty.
// Only the backslash separates directories.
std::string GetDirectory(const std::string& path);
// A system path as the user writes it on this host, with '/', for messages.
std::string ShownPath(std::string path);

// What a model is loaded for: to be drawn in the picture, or as an occluder
// of one's own, which is drawn only into the occlusion buffer and loads no
// texture.
enum class MeshRole { Drawn, Occluder };

class MeshModel {
 public:
  // Loads the mesh and one texture per material that names one and has
  // triangles (texture paths are Directory followed by the name, or by its
  // last component where only that names a file: TexturePath). A texture
  // that is not there is said in one warning line on stderr and its subset
  // drawn without it. E_FAIL when the mesh or a texture that is there fails;
  // the model then keeps what it loaded so far, and Destroy releases it.
  HRESULT Load(IDirect3DDevice9* device, const std::string& path, MeshRole role = MeshRole::Drawn);
  // An occluder for a loaded model that comes without one: the bounding
  // hull of its vertices (at most BoundingHullTriangles triangles, holding
  // every vertex), one white material without texture. Path and Directory
  // are the model's. E_FAIL when the vertices span no solid.
  HRESULT LoadBoundingHull(IDirect3DDevice9* device, const MeshModel& model);
  // Multiplies every vertex position by factor (> 0), before the first draw.
  HRESULT Scale(float factor);
  // Sets the world transform, then per subset its material and texture and
  // draws it. A subset of a PlainColour model without a texture is drawn with
  // lighting on (and off again), which with no light and the white ambient
  // gives the material's diffuse colour; no other state is set.
  HRESULT Render(IDirect3DDevice9* device, D3DXMATRIX world);
  // The same with another mesh of this model's subsets in place of its own
  // (a coarser level of it).
  HRESULT RenderWith(IDirect3DDevice9* device, D3DXMATRIX world, ID3DXMesh* mesh);
  HRESULT RenderAt(IDirect3DDevice9* device, float x, float y, float z);
  // Releases everything the model holds; its owner deletes it right after.
  HRESULT Destroy();

  uint32_t MaterialCount = 0;
  std::string Path;
  std::string Directory;
  uint32_t VertexCount = 0;
  D3DMATERIAL9* Materials = nullptr;
  IDirect3DTexture9** Textures = nullptr;
  ID3DXMesh* MeshObject = nullptr;
  // A drawn model without vertex colours: its untextured subsets show their
  // material's colour rather than white.
  bool PlainColour = false;

 private:
  HRESULT LoadTextures(IDirect3DDevice9* device, ID3DXBuffer* materialBuffer, MeshRole role);
  HRESULT LoadTexture(IDirect3DDevice9* device, const char* name, uint32_t material);
};
