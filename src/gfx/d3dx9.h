// Our declarations of the D3DX utility operations the system calls: mesh and
// texture loading, texture creation, render to surface, BMP saving, and the
// vector, quaternion and matrix math. Matrices are row-major and used with
// row vectors in a left-handed coordinate system. src/platform/d3dx/
// implements them on top of the device interfaces of d3d9.h.
#pragma once

#include "gfx/d3d9.h"

struct D3DXVECTOR3 {
  float x, y, z;
};

struct D3DXQUATERNION {
  float x, y, z, w;
};

struct D3DXMATRIX : D3DMATRIX {};

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;  // null when the material names no texture
};

enum D3DXIMAGE_FILEFORMAT : uint32_t {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
};

constexpr DWORD D3DXMESH_32BIT = 0x001;  // GetOptions: the indices are 32-bit, else 16-bit
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;

struct PALETTEENTRY;

// One subset's run of faces and the vertices they reach.
struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

class ID3DXBuffer : public IUnknown {
 public:
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};

class ID3DXMesh : public IUnknown {
 public:
  // Draws the triangles of one material, as a triangle list, through the
  // device the mesh was loaded for.
  virtual HRESULT DrawSubset(DWORD attributeId) = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetFVF() = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  // The vertex buffer's bytes: GetNumVertices() records of
  // GetNumBytesPerVertex() bytes, each beginning with its position. Without
  // D3DLOCK_READONLY the lock may rewrite them; unlock before drawing.
  virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  // D3DXMESH_32BIT when the index buffer holds 32-bit indices.
  virtual DWORD GetOptions() = 0;
  // The index buffer's GetNumFaces() * 3 indices, three a triangle, 16- or
  // 32-bit as GetOptions() says. Only D3DLOCK_READONLY is meant for a loaded
  // mesh; unlock before drawing it.
  virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // With table null, sets *size to the number of subsets; otherwise fills
  // the first *size entries (one per subset, in attribute order).
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) = 0;
};

class ID3DXRenderToSurface : public IUnknown {
 public:
  // Makes the surface and the object's own depth buffer current, with a
  // viewport covering the whole surface (or the one given), and opens a scene.
  virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
  // Closes the scene and restores the previous render target, depth buffer
  // and viewport.
  virtual HRESULT EndScene(DWORD mipFilter) = 0;
};

// Reads a .X file (text, binary or compressed) into one mesh with one subset
// per material. adjacency and effectInstances must be null. On bad data the
// result is negative and FailureText() names the file, the place and why.
HRESULT D3DXLoadMeshFromXA(const char* fileName, DWORD options, IDirect3DDevice9* device,
                           ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh);

// An image file (told by its contents: JPEG, PNG, BMP, TGA, DDS, PPM, HDR,
// PFM) into a D3DPOOL_MANAGED texture with a full mip chain: D3DFMT_A8R8G8B8
// where the image has alpha, D3DFMT_X8R8G8B8 where not. A DDS file with mip
// levels keeps them and its format (DXT1/3/5 compressed where the device
// samples it, decoded to 32 bits where not).
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* fileName,
                                   IDirect3DTexture9** texture);

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                  D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** result);

// Writes the whole surface as an image file, replacing any file of that name.
// Only D3DXIFF_BMP and D3DXIFF_PNG (8-bit RGB) are supported; palette and
// rect must be null.
HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                               const RECT* rect);

// The sphere round numVertices positions, the first at firstPosition and
// each next one stride bytes further: its centre is their mean, its radius the
// largest distance of one from it. D3DERR_INVALIDCALL without a position or
// an out argument.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* firstPosition, DWORD numVertices, DWORD stride,
                                  D3DXVECTOR3* center, float* radius);
// The axis-aligned box round the same run of positions: the least and the
// greatest coordinate on each axis.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, DWORD numVertices, DWORD stride,
                               D3DXVECTOR3* min, D3DXVECTOR3* max);

// Math. Each returns its out argument.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// A turn by angle radians about the y axis: +z towards +x for a positive
// angle, seen from above (the left-handed convention).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// The inverse of m; where m is singular, out is left unchanged and the result
// is null. determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
// Uniform scaling, then the rotation about the centre (null: the origin),
// then the translation (null: none).
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling,
                                           const D3DXVECTOR3* rotationCenter,
                                           const D3DXQUATERNION* rotation,
                                           const D3DXVECTOR3* translation);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf);
// Roll about z first, then pitch about x, then yaw about y.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll);
// v times the upper-left 3x3 of m: a direction, without the translation.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
