// Meshes from .X files: the vertex format, counts, material records and
// texture names, what DrawSubset asks of the device, and the failures.
#include <cmath>
#include <string>
#include <vector>

#include "d3dx_device_test.h"

namespace {

// Five vertices with normals, texture coordinates and colours; a quad of
// material 1 and a triangle of material 0; material 2 has no faces.
const char* Sample = R"(xof 0303txt 0032
Mesh Sample {
  5;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, 2.0;0.0;0.0;;
  2;
  4;0,3,2,1;,
  3;1,2,4;;
  MeshNormals {
    1;
    0.0;0.0;-1.0;;
    2;
    4;0,0,0,0;,
    3;0,0,0;;
  }
  MeshTextureCoords {
    5;
    0.0;1.0;, 1.0;1.0;, 1.0;0.0;, 0.0;0.0;, 0.5;0.5;;
  }
  MeshVertexColors {
    5;
    0;1.0;0.0;0.0;1.0;;, 1;0.0;1.0;0.0;1.0;;, 2;0.0;0.0;1.0;1.0;;,
    3;1.0;1.0;1.0;1.0;;, 4;0.0;0.0;0.0;0.0;;;
  }
  MeshMaterialList {
    3;
    2;
    1, 0;;
    Material {
      0.5;0.6;0.7;0.8;;
      12.0;
      0.1;0.2;0.3;;
      0.4;0.5;0.6;;
      TextureFilename { "tex\\bark.png"; }
    }
    Material {
      1.0;0.0;0.0;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    }
    Material {
      0.0;1.0;0.0;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
      TextureFilename { ""; }
    }
  }
}
)";

// vertexCount positions, and a triangle on each three of them.
std::string Strip(size_t vertexCount) {
  // The points all lie on the x axis, as only counts and indices matter. Leftover vertices get no
  // face: 65536 and 65537 vertices both give 21845 triangles, with 65534 as the highest index. The
  // last item of each list ends in a semicolon instead of a comma.
  std::string text = "xof 0303txt 0032\nMesh {\n" + std::to_string(vertexCount) + ";\n";
  for (size_t i = 0; i < vertexCount; ++i)
    text += std::to_string(i) + ".0;0.0;0.0;" + (i + 1 < vertexCount ? ",\n" : ";\n");
  const size_t faces = vertexCount / 3;
  text += std::to_string(faces) + ";\n";
  for (size_t f = 0; f < faces; ++f)
    text += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," +
            std::to_string(3 * f + 2) + (f + 1 < faces ? ";,\n" : ";;\n");
  return text + "}\n";
}

// Owns what a load hands out and releases it at the end of the scope, which comes before the
// fixture's TearDown. Pass it by reference: a copy would release the same objects twice. The
// result has no value until Load sets it.
struct LoadedMesh {
  HRESULT result;
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD materialCount = 0;
  ~LoadedMesh() {
    if (mesh) mesh->Release();
    if (materials) materials->Release();
  }
};

// Passes null for the adjacency and effect instance outputs. Give it a fresh LoadedMesh, because
// pointers already held would be overwritten without a release.
void Load(IDirect3DDevice9* device, const char* file, LoadedMesh& out) {
  out.result = D3DXLoadMeshFromXA(file, D3DXMESH_SYSTEMMEM, device, nullptr, &out.materials,
                                  nullptr, &out.materialCount, &out.mesh);
}

void ExpectColor(const D3DCOLORVALUE& actual, D3DCOLORVALUE expected) {
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}

using MeshFromX = D3DXDeviceTest;

TEST_F(MeshFromX, GivesTheVertexFormatCountsAndMaterials) {
  WriteText("models/sample.x", Sample);
  LoadedMesh loaded;
  // The file was written in lower case with a forward slash, so this spelling loads only if case
  // is ignored and backslashes separate folders.
  Load(device, "Models\\Sample.X", loaded);
  ASSERT_EQ(loaded.result, S_OK) << FailureText();
  // These flags add up to 0x152, the value the device log shows in the tests below.
  EXPECT_EQ(loaded.mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  EXPECT_EQ(loaded.mesh->GetNumVertices(), 5u);
  // The quad is split into two triangles, which with the single triangle makes three.
  EXPECT_EQ(loaded.mesh->GetNumFaces(), 3u);
  ASSERT_EQ(loaded.materialCount, 3u);
  const auto* records = static_cast<const D3DXMATERIAL*>(loaded.materials->GetBufferPointer());
  const D3DMATERIAL9& first = records[0].MatD3D;
  ExpectColor(first.Diffuse, {0.5f, 0.6f, 0.7f, 0.8f});
  // The material text has no ambient colour, so it comes out as zero. Specular and emissive have
  // three components there and get an alpha of 1.
  ExpectColor(first.Ambient, {0, 0, 0, 0});
  ExpectColor(first.Specular, {0.1f, 0.2f, 0.3f, 1});
  ExpectColor(first.Emissive, {0.4f, 0.5f, 0.6f, 1});
  EXPECT_FLOAT_EQ(first.Power, 12.0f);
  ASSERT_NE(records[0].pTextureFilename, nullptr);
  // The raw string puts two backslashes into the file and one is expected here, so the loader must
  // read them as an escape.
  EXPECT_STREQ(records[0].pTextureFilename, "tex\\bark.png");
  ExpectColor(records[1].MatD3D.Diffuse, {1, 0, 0, 1});
  EXPECT_EQ(records[1].pTextureFilename, nullptr);
  EXPECT_EQ(records[2].pTextureFilename, nullptr);  // written as ""
}

TEST_F(MeshFromX, KeepsItsBuffersOutOfTheDefaultPool) {
  WriteText("sample.x", Sample);
  LoadedMesh loaded;
  Load(device, "sample.x", loaded);
  ASSERT_EQ(loaded.result, S_OK) << FailureText();
  // Five vertices of 36 bytes make 180. The second argument is the usage, the third the vertex
  // format, and the last, 2, is D3DPOOL_SYSTEMMEM.
  EXPECT_EQ(
      null_platform::LogWithPrefix("Device.CreateVertexBuffer"),
      std::vector<std::string>{"Device.CreateVertexBuffer(180, 0x0, 0x152, 2) -> VertexBuffer#1"});
  // Three triangles need nine indices of two bytes, 18 in all, and 101 is D3DFMT_INDEX16.
  EXPECT_EQ(null_platform::LogWithPrefix("Device.CreateIndexBuffer"),
            std::vector<std::string>{"Device.CreateIndexBuffer(18, 0x0, 101, 2) -> IndexBuffer#1"});
}

TEST_F(MeshFromX, DrawsOneSubsetAsAnIndexedTriangleList) {
  WriteText("sample.x", Sample);
  LoadedMesh loaded;
  Load(device, "sample.x", loaded);
  ASSERT_EQ(loaded.result, S_OK) << FailureText();
  struct Case {
    DWORD subset;
    std::vector<std::string> calls;
  };
  // After the type, 4 for a triangle list, come base vertex, lowest index, vertex range, first
  // index and triangle count. Material 0 uses vertices 1, 2 and 4, so its range is the four from 1
  // to 4. Its face comes second in the file but first in the buffer, which leaves the quad's two
  // triangles to start at index 3.
  const Case cases[] = {
      {0,
       {"Device.SetFVF(0x152)", "Device.SetStreamSource(0, VertexBuffer#1, 0, 36)",
        "Device.SetIndices(IndexBuffer#1)", "Device.DrawIndexedPrimitive(4, 0, 1, 4, 0, 1)"}},
      {1,
       {"Device.SetFVF(0x152)", "Device.SetStreamSource(0, VertexBuffer#1, 0, 36)",
        "Device.SetIndices(IndexBuffer#1)", "Device.DrawIndexedPrimitive(4, 0, 0, 4, 3, 2)"}},
      {2, {}},  // a material without faces
      {7, {}},  // no such material
  };
  device->BeginScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subset);
    // The comparison is with the whole list of device calls, so each case starts from an empty
    // log. For a subset without faces this also shows that no state is set.
    null_platform::ClearLog();
    EXPECT_EQ(loaded.mesh->DrawSubset(c.subset), S_OK);
    EXPECT_EQ(null_platform::LogWithPrefix("Device."), c.calls);
  }
  device->EndScene();
}

// The positions are read through the mesh's own stride (36 bytes: position,
// normal, colour, texture coordinates), so the sphere and the box hold every
// vertex.
TEST_F(MeshFromX, GivesItsPositionsForTheBoundingVolumes) {
  WriteText("sample.x", Sample);
  LoadedMesh loaded;
  Load(device, "sample.x", loaded);
  ASSERT_EQ(loaded.result, S_OK) << FailureText();
  // That is 12 bytes each for position and normal, 4 for the colour and 8 for the texture
  // coordinates.
  EXPECT_EQ(loaded.mesh->GetNumBytesPerVertex(), 36u);
  void* data = nullptr;
  ASSERT_EQ(loaded.mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
  D3DXVECTOR3 centre{};
  float radius = 0.0f;
  const auto* first = static_cast<const D3DXVECTOR3*>(data);
  const DWORD count = loaded.mesh->GetNumVertices(), stride = loaded.mesh->GetNumBytesPerVertex();
  // The pointer is typed as packed vectors, but the stride does the stepping. Both volumes are
  // computed before the unlock, after which the data may no longer be read.
  EXPECT_EQ(D3DXComputeBoundingSphere(first, count, stride, &centre, &radius), S_OK);
  D3DXVECTOR3 low{}, high{};
  EXPECT_EQ(D3DXComputeBoundingBox(first, count, stride, &low, &high), S_OK);
  EXPECT_EQ(loaded.mesh->UnlockVertexBuffer(), S_OK);
  // The centre is the average of the vertices and not the middle of the box, which would be at x 1
  // and y 0.5.
  EXPECT_FLOAT_EQ(centre.x, 0.8f);  // the mean of 0, 1, 1, 0 and 2
  EXPECT_FLOAT_EQ(centre.y, 0.4f);
  EXPECT_FLOAT_EQ(centre.z, 0.0f);
  // The vertex (2, 0, 0) is farthest, 1.2 away in x and 0.4 in y, about 1.265 in all.
  EXPECT_FLOAT_EQ(radius, std::sqrt(1.2f * 1.2f + 0.4f * 0.4f));  // to the vertex at x 2
  EXPECT_EQ((std::vector<float>{low.x, low.y, low.z, high.x, high.y, high.z}),
            (std::vector<float>{0, 0, 0, 2, 1, 0}));

  EXPECT_EQ(D3DXComputeBoundingSphere(nullptr, 5, 36, &centre, &radius), D3DERR_INVALIDCALL);
  // The pointer is valid here, so the count of zero alone must cause the refusal.
  EXPECT_EQ(D3DXComputeBoundingSphere(&centre, 0, 12, &centre, &radius), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeBoundingBox(nullptr, 5, 36, &low, &high), D3DERR_INVALIDCALL);
}

TEST_F(MeshFromX, UsesThirtyTwoBitIndicesOnlyWhereSixteenBitsCannotReachEveryVertex) {
  struct Case {
    size_t vertices;
    const char* format;
  };
  // The highest index of 65536 vertices is 65535, which still fits in 16 bits, and one more vertex
  // no longer does. The vertex count decides, since the triangles of both files stop at 65534. 101
  // and 102 are the 16 and 32 bit index formats.
  const Case cases[] = {{65536, ", 101, "}, {65537, ", 102, "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertices);
    WriteText("strip.x", Strip(c.vertices));
    null_platform::ClearLog();
    LoadedMesh loaded;
    Load(device, "strip.x", loaded);
    ASSERT_EQ(loaded.result, S_OK) << FailureText();
    EXPECT_EQ(loaded.mesh->GetNumVertices(), c.vertices);
    const std::vector<std::string> created =
        null_platform::LogWithPrefix("Device.CreateIndexBuffer");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(c.format), std::string::npos) << created[0];
    // The last triangle read back in the width the options name.
    const bool wide = c.vertices > 65536;
    // Callers learn the width from this flag, and reading the buffer at the wrong width would give
    // wrong indices.
    EXPECT_EQ(loaded.mesh->GetOptions() & D3DXMESH_32BIT, wide ? D3DXMESH_32BIT : 0u);
    void* data = nullptr;
    ASSERT_EQ(loaded.mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), S_OK);
    // With 21845 faces this is 65532, and Strip numbers the corners in order, so each index must
    // equal its own place in the buffer.
    const size_t last = 3 * (loaded.mesh->GetNumFaces() - 1);
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t index = wide ? static_cast<const uint32_t*>(data)[last + k]
                                  : static_cast<const uint16_t*>(data)[last + k];
      EXPECT_EQ(index, last + k);
    }
    EXPECT_EQ(loaded.mesh->UnlockIndexBuffer(), S_OK);
  }
}

TEST_F(MeshFromX, FailsNamingTheFileAndWhy) {
  WriteText("text.x", "just some words");
  // Three vertices are promised, but the text ends inside the first.
  WriteText("cut.x", "xof 0303txt 0032\nMesh {\n  3;\n  0.0;0.0;");
  struct Case {
    const char* file;
    HRESULT result;
    const char* text;  // the start of the failure text
  };
  const Case cases[] = {
      {"missing.x", E_FAIL, "missing.x: cannot open: No such file or directory"},
      {"text.x", D3DXERR_INVALIDDATA, "text.x: "},
      {"cut.x", D3DXERR_INVALIDDATA, "cut.x: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LoadedMesh loaded;
    Load(device, c.file, loaded);
    EXPECT_EQ(loaded.result, c.result);
    EXPECT_EQ(loaded.mesh, nullptr);
    EXPECT_EQ(loaded.materials, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The parser's own wording after the file name is left open.
    EXPECT_EQ(FailureText().rfind(c.text, 0), 0u) << FailureText();
  }
  // Unreadable files must be rejected before anything is created on the device.
  EXPECT_TRUE(null_platform::LogWithPrefix("Device.Create").empty());
}

TEST_F(MeshFromX, RefusesAdjacencyAndEffectInstanceOutputs) {
  WriteText("sample.x", Sample);
  ID3DXBuffer* extra = nullptr;
  ID3DXBuffer* materials = nullptr;
  ID3DXMesh* mesh = nullptr;
  DWORD count = 0;
  // The same variable serves as the unsupported output in both calls, first as adjacency and then
  // as effect instance. Everything else is as in a load that succeeds, so that output alone is the
  // cause.
  EXPECT_EQ(D3DXLoadMeshFromXA("sample.x", D3DXMESH_SYSTEMMEM, device, &extra, &materials, nullptr,
                               &count, &mesh),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXLoadMeshFromXA("sample.x", D3DXMESH_SYSTEMMEM, device, nullptr, &materials, &extra,
                               &count, &mesh),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(materials, nullptr);
}

TEST_F(MeshFromX, PassesOnADeviceFailureAndKeepsNothing) {
  WriteText("sample.x", Sample);
  // Whichever of these steps fails, the caller must see the device's own error code, the same text
  // and null for both outputs.
  const char* methods[] = {"CreateVertexBuffer", "CreateIndexBuffer", "Lock"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    null_platform::FailCall(method, 1, E_OUTOFMEMORY);
    LoadedMesh loaded;
    Load(device, "sample.x", loaded);
    EXPECT_EQ(loaded.result, E_OUTOFMEMORY);
    EXPECT_EQ(loaded.mesh, nullptr);
    EXPECT_EQ(loaded.materials, nullptr);
    EXPECT_EQ(FailureText(), "sample.x: cannot create the mesh buffers: out of memory");
  }
}

}  // namespace
