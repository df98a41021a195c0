// Our addition to the D3DX mesh operations: an occluder made from a model
// that comes without one.
#pragma once

#include "gfx/d3dx9.h"

// At most this many triangles in an occluder made from a model.
constexpr DWORD BoundingHullTriangles = 128;

// A closed convex mesh on the device that holds every vertex of `mesh`:
// their convex hull, or where that has more than maxTriangles triangles, a
// solid cut by fewer of the hull's planes and the vertices' bounding box
// (dropping planes only grows it, so it still holds every vertex).
// Positions only, one subset; materials as D3DXLoadMeshFromXA gives them for
// a file without any: one white material, no texture. D3DXERR_INVALIDDATA,
// with a failure text naming `name` (a system path, shown with '/' as the
// host writes it), when the vertices span no solid (all in one plane, on one
// line or at one point).
HRESULT CreateBoundingHull(IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD maxTriangles,
                           const char* name, ID3DXBuffer** materials, DWORD* numMaterials,
                           ID3DXMesh** hull);
