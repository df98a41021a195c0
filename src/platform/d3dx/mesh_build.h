// A mesh the .X reader's form describes, put on a device: shared by the file
// loader and the meshes made from others.
#pragma once

#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/xfile/xfile.h"

// The vertex and index buffers (in system memory) and one subset per
// material. D3DXERR_INVALIDDATA with the failure text, naming `name`, for a
// mesh without triangles or too large for the buffers.
HRESULT BuildMesh(IDirect3DDevice9* device, const xfile::Mesh& mesh, const std::string& name,
                  ID3DXMesh** result);

// The records, then the texture names they point to; a material without a
// texture gets a null name.
ID3DXBuffer* MaterialBuffer(const std::vector<xfile::Material>& materials);
