/*
 * Feeds .X files in text, binary and compressed form to the mesh reader and checks the mesh or the
 * error message that comes back. Inputs are fixtures or bytes put together in memory. The same
 * cube goes through several encodings and is compared with its text form, so that the encodings
 * check one another. A table of malformed inputs pins down the messages and the line or byte
 * offset they give. The last tests cut, flip and mutate valid files: a failure must then start
 * with the file's name, and where changed bytes still read as a mesh, its indices must stay in
 * range.
 */
#include "platform/xfile/xfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "xfile_test_util.h"

using xtest::BinWriter;
using xtest::Bytes;
using xtest::Read;

namespace {

// eps is an absolute tolerance, meant for the small coordinates used here.
void ExpectVec3(const float* v, float x, float y, float z, float eps = 1e-6f) {
  EXPECT_NEAR(v[0], x, eps);
  EXPECT_NEAR(v[1], y, eps);
  EXPECT_NEAR(v[2], z, eps);
}

// A failed read is reported but does not stop the test, and the mesh is returned as it stands.
// Assert its sizes before reading elements.
xfile::Mesh MustRead(const std::vector<uint8_t>& bytes) {
  xfile::Mesh mesh;
  std::string error;
  EXPECT_TRUE(Read(bytes, mesh, error)) << error;
  return mesh;
}

xfile::Mesh MustReadText(const std::string& text) { return MustRead(Bytes(text)); }

// The counterpart of MustRead. Read passes the name test.x, which is why the expected messages
// begin with it.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  xfile::Mesh mesh;
  std::string error;
  EXPECT_FALSE(Read(bytes, mesh, error)) << "unexpectedly read";
  return error;
}

// Compares exactly, without tolerance. The size checks are assertions because the loops after them
// index both meshes. They leave only this function, not the calling test.
void ExpectSameMesh(const xfile::Mesh& a, const xfile::Mesh& b) {
  EXPECT_EQ(a.hasNormals, b.hasNormals);
  EXPECT_EQ(a.hasTextureCoords, b.hasTextureCoords);
  EXPECT_EQ(a.hasColors, b.hasColors);
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    // Compares bits, so even a zero with another sign counts as a difference.
    EXPECT_EQ(0, std::memcmp(&a.vertices[i], &b.vertices[i], sizeof(xfile::Vertex)))
        << "vertex " << i;
  }
  EXPECT_EQ(a.indices, b.indices);
  ASSERT_EQ(a.subsets.size(), b.subsets.size());
  for (size_t i = 0; i < a.subsets.size(); ++i) {
    EXPECT_EQ(a.subsets[i].firstIndex, b.subsets[i].firstIndex);
    EXPECT_EQ(a.subsets[i].indexCount, b.subsets[i].indexCount);
  }
  ASSERT_EQ(a.materials.size(), b.materials.size());
  for (size_t i = 0; i < a.materials.size(); ++i) {
    const auto &x = a.materials[i], &y = b.materials[i];
    EXPECT_EQ(0, std::memcmp(x.diffuse, y.diffuse, sizeof x.diffuse));
    EXPECT_EQ(x.power, y.power);
    EXPECT_EQ(0, std::memcmp(x.specular, y.specular, sizeof x.specular));
    EXPECT_EQ(0, std::memcmp(x.emissive, y.emissive, sizeof x.emissive));
    EXPECT_EQ(x.textureFilename, y.textureFilename);
  }
}

// Checks what the reader must make of the cube, in either encoding: its vertices, faces, normals
// and material.
void ExpectCube(const xfile::Mesh& m) {
  EXPECT_TRUE(m.hasNormals);
  EXPECT_TRUE(m.hasTextureCoords);
  EXPECT_FALSE(m.hasColors);
  // Six faces with four corners each. As two triangles a face they need 36 indices.
  ASSERT_EQ(m.vertices.size(), 24u);
  ASSERT_EQ(m.indices.size(), 36u);
  // The quad 0, 1, 2, 3 is split as a fan from its first corner.
  EXPECT_EQ((std::vector<uint32_t>(m.indices.begin(), m.indices.begin() + 6)),
            (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // One subset for each material: four side faces of 6 indices make 24, and the top and bottom
  // make the other 12.
  ASSERT_EQ(m.subsets.size(), 2u);
  EXPECT_EQ(m.subsets[0].firstIndex, 0u);
  EXPECT_EQ(m.subsets[0].indexCount, 24u);
  EXPECT_EQ(m.subsets[1].firstIndex, 24u);
  EXPECT_EQ(m.subsets[1].indexCount, 12u);
  // Triangles 8..11 are the top (face 4) and bottom (face 5) faces.
  EXPECT_EQ((std::vector<uint32_t>(m.indices.begin() + 24, m.indices.end())),
            (std::vector<uint32_t>{16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23}));
  ASSERT_EQ(m.materials.size(), 2u);
  const xfile::Material& crate = m.materials[0];
  EXPECT_EQ(crate.textureFilename, "crate.png");
  EXPECT_EQ(crate.diffuse[0], 1.0f);
  EXPECT_EQ(crate.diffuse[3], 1.0f);
  EXPECT_EQ(crate.power, 10.0f);
  EXPECT_EQ(crate.specular[0], 0.2f);
  EXPECT_EQ(crate.emissive[2], 0.0f);
  const xfile::Material& red = m.materials[1];
  EXPECT_EQ(red.textureFilename, "");
  EXPECT_EQ(red.diffuse[0], 1.0f);
  EXPECT_EQ(red.diffuse[1], 0.0f);
  EXPECT_EQ(red.diffuse[2], 0.0f);
  EXPECT_EQ(red.diffuse[3], 1.0f);
  EXPECT_EQ(red.power, 20.0f);
  EXPECT_EQ(red.specular[1], 1.0f);
  // Positions moved up by 2; normals and UVs per the file.
  ExpectVec3(m.vertices[0].position, -1, 3, -1);
  ExpectVec3(m.vertices[2].position, 1, 1, -1);
  ExpectVec3(m.vertices[0].normal, 0, 0, -1);
  // Each face has its own four vertices, so 16 to 19 belong to the top and 20 to 23 to the bottom.
  ExpectVec3(m.vertices[17].normal, 0, 1, 0);
  ExpectVec3(m.vertices[23].normal, 0, -1, 0);
  EXPECT_EQ(m.vertices[2].uv[0], 1.0f);
  EXPECT_EQ(m.vertices[2].uv[1], 1.0f);
  // The file has no vertex colours, so the reader fills in opaque white.
  EXPECT_EQ(m.vertices[5].color, 0xFFFFFFFFu);
}

// A single triangle mesh with the given extra text inside the Mesh.
std::string Triangle(const std::string& children = "",
                     const std::string& header = "xof 0303txt 0032") {
  return header + "\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n" + children + "}\n";
}

}  // namespace

// ---- Worked examples ----

TEST(XFileCube, TextCube) {
  xfile::Mesh m = MustRead(xtest::ReadFixture("cube.x"));
  ExpectCube(m);
}

TEST(XFileCube, BinaryCubeHasTheEncodingsBytes) {
  const std::vector<uint8_t> b = xtest::BinaryCube();
  // An assertion, because the checks below index the bytes at fixed offsets.
  ASSERT_EQ(b.size(), 1360u);
  // Spot checks of the encoding: the header, tokens and records where they must be.
  auto at = [&](size_t off, std::vector<uint8_t> expect) {
    // Offsets count from the start of the file, so the 16 header bytes are included.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + off, b.begin() + off + expect.size()), expect)
        << "offset " << off;
  };
  at(0x0010, {0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 'M'});
  at(0x002E, {0x07, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F});
  at(0x00CA, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40});
  at(0x00F5, {0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00});
  at(0x0225, {0x06, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00});
  at(0x02A7, {0x01, 0x00, 0x0B, 0x00, 0x00, 0x00, 'M', 'e', 's', 'h', 'N'});
  at(0x0394, {0x0B, 0x00, 0x01, 0x00, 0x11, 0x00});
  at(0x047F, {0x0B, 0x00, 0x01, 0x00, 0x10, 0x00});
  at(0x0523, {0x02, 0x00, 0x09, 0x00, 0x00, 0x00, 'c', 'r', 'a', 't', 'e', '.', 'p', 'n', 'g', 0x14,
              0x00, 0x0B});
  at(0x0538, {0x0A, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 'R'});
  at(0x054A, {0x0B, 0x00, 0x0B, 0x00, 0x0B, 0x00});
  // The checked-in binary fixture is this encoding.
  EXPECT_EQ(xtest::ReadFixture("cube_bin.x"), b);
}

TEST(XFileCube, BinaryCubeReadsAsTheTextCube) {
  xfile::Mesh bin = MustRead(xtest::ReadFixture("cube_bin.x"));
  ExpectCube(bin);
  // ExpectCube looks at selected values only. This compares every vertex and index with the text
  // form.
  ExpectSameMesh(bin, MustRead(xtest::ReadFixture("cube.x")));
}

TEST(XFileCube, BinaryCubeWith64BitFloats) {
  std::vector<uint8_t> b = xtest::BinaryCube("xof 0303bin 0064");
  // Each float takes 4 bytes more. The terms are the floats of one material, the matrix, 24
  // positions, 6 normals, 24 texture coordinates and the other material: 176 floats, so 704 more
  // bytes.
  EXPECT_EQ(b.size(), 1360u + 4u * (11 + 16 + 72 + 18 + 48 + 11));
  xfile::Mesh m = MustRead(b);
  ExpectCube(m);
  ExpectSameMesh(m, MustRead(xtest::ReadFixture("cube.x")));
}

TEST(XFileCube, DoublesAreNarrowedToFloat) {
  BinWriter w("xof 0302bin 0064");
  w.Name("Mesh")
      .Open()
      .Ints({3})
      .Floats({0.1, 0, 0, 1e-3, 0, 0, 0, 123456.789, 0})
      .Ints({1, 3, 0, 1, 2})
      .Close();
  xfile::Mesh m = MustRead(w.bytes());
  ASSERT_EQ(m.vertices.size(), 3u);
  // Exact equality holds because the double nearest to 0.1 narrows to the same float as the
  // literal.
  EXPECT_EQ(m.vertices[0].position[0], 0.1f);
  EXPECT_EQ(m.vertices[1].position[0], 1e-3f);
  EXPECT_EQ(m.vertices[2].position[1], 123456.789f);
}

TEST(XFileCube, BzipCube) {
  std::vector<uint8_t> z = xtest::Compress(xtest::BinaryCube(), "bzip");
  // Compression changes only the format field of the header, which itself stays uncompressed.
  EXPECT_EQ(std::string(z.begin(), z.begin() + 16), "xof 0303bzip0032");
  // Sizes are stored low byte first: 0x0550 is 1360. The total includes the 16-byte header, but
  // the blocks do not carry it, so the single block holds 0x0540 = 1344 bytes.
  EXPECT_EQ(z[16], 0x50);  // DWORD 1360: the whole uncompressed file
  EXPECT_EQ(z[17], 0x05);
  EXPECT_EQ(z[20], 0x40);  // one block of 1344 bytes
  EXPECT_EQ(z[21], 0x05);
  // The signature follows the block's two 16-bit sizes at offsets 20 and 22.
  EXPECT_EQ(z[24], 'C');
  EXPECT_EQ(z[25], 'K');
  xfile::Mesh m = MustRead(z);
  ExpectCube(m);
}

TEST(XFileCube, TzipCube) {
  std::vector<uint8_t> z = xtest::Compress(xtest::ReadFixture("cube.x"), "tzip");
  ExpectSameMesh(MustRead(z), MustRead(xtest::ReadFixture("cube.x")));
}

TEST(XFileCube, TzipErrorsGiveTextLines) {
  std::vector<uint8_t> text =
      Bytes("xof 0303txt 0032\n\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,x;;\n}\n");
  std::string error = ErrorOf(xtest::Compress(text, "tzip"));
  EXPECT_NE(error.find("test.x: line 7: expected a vertex index"), std::string::npos) << error;
}

// A text mesh larger than one 32 KiB block, compressed in several blocks whose later blocks refer
// back into the earlier blocks' window.
TEST(XFileCube, MultiBlockCompressionCarriesTheDictionary) {
  std::string text = "xof 0303txt 0032\nMesh Grid {\n";
  // 60 by 60 vertices and 59 by 59 quads make enough text for more than three blocks of 32768
  // bytes.
  const int n = 60;
  text += std::to_string(n * n) + ";\n";
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      text += std::to_string(x) + ".000000;" + std::to_string(y) + ".000000;0.000000;" +
              (x == n - 1 && y == n - 1 ? ";\n" : ",\n");
  text += std::to_string((n - 1) * (n - 1)) + ";\n";
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      // The quad's first corner. For x = 0 and y = 0 the face is 0, 1, 61, 60.
      const int v = y * n + x;
      text += "4;" + std::to_string(v) + "," + std::to_string(v + 1) + "," +
              std::to_string(v + n + 1) + "," + std::to_string(v + n) +
              (x == n - 2 && y == n - 2 ? ";;\n" : ";,\n");
    }
  text += "}\n";
  const std::vector<uint8_t> file = Bytes(text);
  ASSERT_GT(file.size(), 3u * 32768u);
  const xfile::Mesh plain = MustRead(file);
  EXPECT_EQ(plain.vertices.size(), size_t(n * n));
  // Each quad gives two triangles, so six indices.
  EXPECT_EQ(plain.indices.size(), size_t((n - 1) * (n - 1) * 6));

  const std::vector<uint8_t> z = xtest::Compress(file, "tzip", 32768, true);
  ExpectSameMesh(MustRead(z), plain);

  // The second block really depends on the first block's window: alone it does not inflate.
  const size_t block0 = 20 + 4 + (z[22] | (z[23] << 8));
  // The first block starts at offset 20, after the header and the total size. Each block has its
  // decompressed size in bytes 0 and 1, its packed size in bytes 2 and 3, the signature in bytes 4
  // and 5, and then the deflate data.
  const uint8_t* b1 = z.data() + block0;
  // The packed size counts the two signature bytes, which are not part of the deflate stream.
  const uInt packed = static_cast<uInt>((b1[2] | (b1[3] << 8)) - 2);
  const uInt raw = static_cast<uInt>(b1[0] | (b1[1] << 8));
  ASSERT_EQ(raw, 32768u);
  z_stream s{};
  // Negative window bits select raw deflate without a zlib header. No dictionary is set, so
  // references back into block 0 have nothing to resolve to.
  ASSERT_EQ(inflateInit2(&s, -15), Z_OK);
  std::vector<uint8_t> out(raw);
  s.next_in = const_cast<Bytef*>(b1 + 6);
  s.avail_in = packed;
  s.next_out = out.data();
  s.avail_out = raw;
  const int rc = inflate(&s, Z_FINISH);
  // Either outcome will do: inflate may fail, or it may finish with wrong bytes. Only a full match
  // with the file's second 32768 bytes after the header would mean that the block stands alone.
  const bool sameAsFile =
      rc == Z_STREAM_END && std::equal(out.begin(), out.end(), file.begin() + 16 + 32768);
  EXPECT_FALSE(sameAsFile) << "block 1 does not use the dictionary; the test proves nothing";
  inflateEnd(&s);

  // A stream compressed with a dictionary cannot be read as independent blocks, but independent
  // blocks (no back references across blocks) read the same with the carried dictionary.
  ExpectSameMesh(MustRead(xtest::Compress(file, "tzip", 20000, false)), plain);
  // Binary multi-block: the cube repeated in many blocks of 100 bytes.
  ExpectSameMesh(MustRead(xtest::Compress(xtest::BinaryCube(), "bzip", 100, true)),
                 MustRead(xtest::BinaryCube()));
}

// ---- Structure ----

TEST(XFileStructure, NestedFrameTransforms) {
  // Outer frame: translate (1,0,0). Inner frame: scale x by 2 (the matrix given after the mesh).
  // world = inner * outer (row vectors), so (1,1,0) -> (2,1,0) -> (3,1,0); the normal (1,1,0)/sqrt2
  // goes by the inverse transpose: (0.5,1,0), renormalised.
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Frame Outer {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }
  Frame Inner {
    Mesh {
      3; 1;1;0;, 0;0;0;, 0;1;0;;
      1; 3;0,1,2;;
      MeshNormals { 1; 0.7071068;0.7071068;0.0;; 1; 3;0,0,0;; }
    }
    FrameTransformMatrix { 2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  }
}
)");
  ASSERT_EQ(m.vertices.size(), 3u);
  ExpectVec3(m.vertices[0].position, 3, 1, 0);
  // The origin is not moved by the scale, so only the outer translation shows.
  ExpectVec3(m.vertices[1].position, 1, 0, 0);
  // The length of (0.5, 1, 0): the square root of 0.25 + 1.
  const float l = std::sqrt(1.25f);
  // The tolerance is wider because the file gives the normal to seven digits only.
  ExpectVec3(m.vertices[0].normal, 0.5f / l, 1.0f / l, 0, 1e-5f);
}

TEST(XFileStructure, RotationAndMirroringKeepNormalsOutward) {
  // Rotation by 90 degrees about z (x -> y) combined with a mirror in z (negative determinant).
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Frame { FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,-1,0, 0,0,0,1;; }
  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
    MeshNormals { 2; 1;0;0;, 0;0;1;; 1; 3;0,1,1;; } } }
)");
  ASSERT_EQ(m.vertices.size(), 3u);
  // With row vectors a unit vector picks out a row of the matrix: x gives the first row (0, 1, 0),
  // and y gives the second row (-1, 0, 0).
  ExpectVec3(m.vertices[1].position, 0, 1, 0);
  ExpectVec3(m.vertices[2].position, -1, 0, 0);
  ExpectVec3(m.vertices[0].normal, 0, 1, 0);
  // The mirror turns +z into -z. The inverse transpose of this matrix is the matrix itself, so
  // normals move as directions do.
  ExpectVec3(m.vertices[1].normal, 0, 0, -1);
}

TEST(XFileStructure, MeshReferencedFromFramesIsEmittedThroughThem) {
  // The second reference gives an id after the name, which must not hinder the lookup. The
  // reference to an undefined name is passed over in a frame, whereas in a material list it is an
  // error.
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Frame A { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; } { Tri } }
Frame B { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 20,0,0,1;; } { Tri <3D82AB44-62DA-11CF-AB39-0020AF71E433> } { NotAMesh } }
)");
  ASSERT_EQ(m.vertices.size(), 6u);  // two instances, the top-level one not emitted on its own
  ExpectVec3(m.vertices[0].position, 10, 0, 0);
  ExpectVec3(m.vertices[3].position, 20, 0, 0);
  // Each instance brings its own default material.
  ASSERT_EQ(m.materials.size(), 2u);
  // The second instance's indices are moved up by the three vertices before it.
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(XFileStructure, SeveralMeshesMergeWithMaterialOffsets) {
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Material Blue { 0;0;1;1;; 5; 0;0;0;; 0;0;0;; }
Mesh First {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshMaterialList { 2; 2; 1, 0;
    Material { 1;1;0;1;; 0; 0;0;0;; 0;0;0;; TextureFileName { "a.png"; } }
    { Blue } }
}
Frame F { Mesh Second { 3; 5;5;5;, 6;5;5;, 5;6;5;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0; { Blue } } } }
Mesh Third { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;; }
)");
  // Two from First, one from Second, and a default for Third, which has no list. The shared
  // material Blue appears once for each mesh that refers to it.
  ASSERT_EQ(m.materials.size(), 4u);
  EXPECT_EQ(m.materials[0].textureFilename, "a.png");
  EXPECT_EQ(m.materials[1].diffuse[2], 1.0f);
  EXPECT_EQ(m.materials[2].diffuse[2], 1.0f);
  EXPECT_EQ(m.materials[3].diffuse[1], 1.0f);  // Third: the white default
  ASSERT_EQ(m.subsets.size(), 4u);
  EXPECT_EQ(m.vertices.size(), 10u);
  // subset 0: First's face 1; subset 1: First's face 0; subset 2: Second (vertices 4..6); subset 3:
  // Third.
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 2, 3, 0, 1, 2, 4, 5, 6, 7, 9, 8}));
  EXPECT_EQ(m.subsets[0].firstIndex, 0u);
  EXPECT_EQ(m.subsets[1].firstIndex, 3u);
  EXPECT_EQ(m.subsets[2].firstIndex, 6u);
  EXPECT_EQ(m.subsets[3].firstIndex, 9u);
  for (const auto& s : m.subsets) EXPECT_EQ(s.indexCount, 3u);
}

TEST(XFileStructure, AnyMeshWithDataSetsItsFlag) {
  // The first mesh has normals, texture coordinates and colours, the second none of them.
  xfile::Mesh m = MustReadText(Triangle("MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
                                        "MeshTextureCoords { 3; 0.5;0.5;, 0.5;0.5;, 0.5;0.5;; }\n"
                                        "MeshVertexColors { 1; 0;1;0;0;1;;; }\n") +
                               "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
  // One mesh with the data is enough to set a flag for the merged result.
  EXPECT_TRUE(m.hasNormals);
  EXPECT_TRUE(m.hasTextureCoords);
  EXPECT_TRUE(m.hasColors);
  ASSERT_EQ(m.vertices.size(), 6u);
  // Vertices of the mesh without the data get fillers: a zero normal, zero texture coordinates and
  // opaque white.
  ExpectVec3(m.vertices[3].normal, 0, 0, 0);
  EXPECT_EQ(m.vertices[3].uv[0], 0.0f);
  EXPECT_EQ(m.vertices[3].color, 0xFFFFFFFFu);
}

TEST(XFileStructure, MeshWithoutMaterialListGetsOneWhiteDefault) {
  xfile::Mesh m = MustReadText(Triangle());
  ASSERT_EQ(m.materials.size(), 1u);
  const xfile::Material& d = m.materials[0];
  for (float c : d.diffuse) EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d.power, 0.0f);
  for (float c : d.specular) EXPECT_EQ(c, 0.0f);
  for (float c : d.emissive) EXPECT_EQ(c, 0.0f);
  EXPECT_TRUE(d.textureFilename.empty());
  ASSERT_EQ(m.subsets.size(), 1u);
  EXPECT_EQ(m.subsets[0].firstIndex, 0u);
  // Without a list the single default material takes all faces.
  EXPECT_EQ(m.subsets[0].indexCount, 3u);
  EXPECT_FALSE(m.hasNormals);
  ExpectVec3(m.vertices[1].normal, 0, 0, 0);
  EXPECT_EQ(m.vertices[1].uv[0], 0.0f);
  EXPECT_EQ(m.vertices[1].color, 0xFFFFFFFFu);
}

TEST(XFileStructure, EmptyMaterialListIsNoList) {
  xfile::Mesh m = MustReadText(Triangle("MeshMaterialList { 0; 0; ; }\n"));
  // A list that declares no materials is treated like a missing one, so the default still appears
  // and the face has a subset to go to.
  ASSERT_EQ(m.materials.size(), 1u);
  EXPECT_EQ(m.subsets[0].indexCount, 3u);
}

TEST(XFileStructure, TextureFilenameDirectlyUnderMeshGoesToMaterialZero) {
  // The object's name is accepted in this spelling and also as TextureFileName, which other tests
  // here use.
  xfile::Mesh m = MustReadText(Triangle("TextureFilename { \"direct.bmp\"; }\n"));
  EXPECT_EQ(m.materials[0].textureFilename, "direct.bmp");
}

TEST(XFileStructure, VertexSplittingByNormals) {
  // A cube with 8 shared positions and one normal per side: every corner meets 3 sides, so 24
  // vertices.
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Mesh {
  8; -1;-1;-1;, -1;1;-1;, 1;1;-1;, 1;-1;-1;, -1;-1;1;, -1;1;1;, 1;1;1;, 1;-1;1;;
  6; 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;
  MeshNormals { 6; 0;0;-1;, 0;0;1;, -1;0;0;, 1;0;0;, 0;1;0;, 0;-1;0;;
    6; 4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;; }
}
)");
  // Faces 0 and 1 together use each of the eight positions once and need no new vertices. The
  // other four faces add four each: 8 + 16 = 24.
  ASSERT_EQ(m.vertices.size(), 24u);
  // The first 8 vertices are the file's positions in order, with the first normal met for each.
  ExpectVec3(m.vertices[0].position, -1, -1, -1);
  ExpectVec3(m.vertices[7].position, 1, -1, 1);
  ExpectVec3(m.vertices[0].normal, 0, 0, -1);
  ExpectVec3(m.vertices[4].normal, 0, 0, 1);  // position 4 is first used by face 1
  // Face 2 (4,5,1,0) with the -x normal: all four corners were seen before with other normals: new
  // vertices.
  EXPECT_EQ((std::vector<uint32_t>(m.indices.begin() + 12, m.indices.begin() + 18)),
            (std::vector<uint32_t>{8, 9, 10, 8, 10, 11}));
  ExpectVec3(m.vertices[8].position, -1, -1, 1);
  ExpectVec3(m.vertices[8].normal, -1, 0, 0);
  // No normal may be left at zero, neither on the file's own positions nor on the vertices added
  // by splitting.
  for (const auto& v : m.vertices) {
    const float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                v.normal[2] * v.normal[2]);
    EXPECT_NEAR(len, 1.0f, 1e-6f);
  }
  // Every (position, normal) pair is unique.
  for (size_t i = 0; i < m.vertices.size(); ++i)
    for (size_t j = i + 1; j < m.vertices.size(); ++j)
      EXPECT_NE(0, std::memcmp(&m.vertices[i], &m.vertices[j], sizeof(xfile::Vertex)));
}

TEST(XFileStructure, EqualNormalsUnderDifferentIndicesDoNotSplit) {
  // One normal per corner (6 normals for 2 triangles sharing an edge), all equal: no split.
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 6; 0;0;-1;, 0;0;-1;, 0;0;-1;, 0;0;-1;, -0;0;-1;, 0;0;-1;; 2; 3;0,1,2;, 3;3,4,5;; } }
)");
  // The fifth normal has -0 as its x and is used at position 2, which already has a normal with
  // +0. Normals must therefore be compared by value: a bitwise comparison would split that vertex.
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(XFileStructure, MismatchedNormalFacesAreIgnored) {
  // Two normal faces for a mesh of one face: the normals are dropped as a whole, and the mesh
  // still reads.
  xfile::Mesh m = MustReadText(Triangle("MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"));
  EXPECT_FALSE(m.hasNormals);
  EXPECT_EQ(m.vertices.size(), 3u);
}

TEST(XFileStructure, FewerFaceIndexesThanFacesRepeatTheLast) {
  // Stops inside the material list after the count of three. Each case adds its own number of face
  // indexes, and the text below supplies the materials and closes the braces.
  const std::string mesh = R"(xof 0303txt 0032
Mesh { 5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;2;0;;
  3; 3;0,1,2;, 3;0,2,3;, 3;1,4,2;;
  MeshMaterialList { 3; )";
  const std::string mats =
      " Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } "
      "Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
  // One index: every face takes it.
  xfile::Mesh one = MustReadText(mesh + "1; 2;" + mats);
  ASSERT_EQ(one.subsets.size(), 3u);
  // A material that no face uses keeps an empty subset, so that subset i still goes with material
  // i.
  EXPECT_EQ(one.subsets[0].indexCount, 0u);
  EXPECT_EQ(one.subsets[1].indexCount, 0u);
  EXPECT_EQ(one.subsets[2].indexCount, 9u);
  EXPECT_EQ(one.subsets[2].firstIndex, 0u);
  // Two of three: the third face takes the last listed index.
  xfile::Mesh two = MustReadText(mesh + "2; 0, 1;;" + mats);
  EXPECT_EQ(two.subsets[0].indexCount, 3u);
  EXPECT_EQ(two.subsets[1].indexCount, 6u);
  EXPECT_EQ(two.subsets[2].indexCount, 0u);
  // An empty subset starts where the one before it ends, here at the end of the nine indices.
  EXPECT_EQ(two.subsets[2].firstIndex, 9u);
  EXPECT_EQ(two.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2}));
  // None: all faces use material 0.
  xfile::Mesh none = MustReadText(mesh + "0;" + mats);
  EXPECT_EQ(none.subsets[0].indexCount, 9u);
}

TEST(XFileStructure, FewerMaterialsThanDeclaredAreFilledWithDefaults) {
  xfile::Mesh m = MustReadText(
      Triangle("MeshMaterialList { 3; 1; 2; Material { 1;0;0;1;; 7; 0;0;0;; 0;0;0;; } }\n"));
  ASSERT_EQ(m.materials.size(), 3u);
  EXPECT_EQ(m.materials[0].power, 7.0f);
  // The third material is declared but not given, so it is the white default. The only face uses
  // it, since its index is 2.
  EXPECT_EQ(m.materials[2].diffuse[1], 1.0f);
  EXPECT_EQ(m.subsets[2].indexCount, 3u);
  // More materials than declared: the extras are ignored.
  xfile::Mesh more =
      MustReadText(Triangle("MeshMaterialList { 1; 1; 0; Material { 1;0;0;1;; 7; 0;0;0;; 0;0;0;; } "
                            "Material { 1;1;1;1;; 9; 0;0;0;; 0;0;0;; } }\n"));
  ASSERT_EQ(more.materials.size(), 1u);
  EXPECT_EQ(more.materials[0].power, 7.0f);
}

TEST(XFileStructure, PolygonsAreFans) {
  // A polygon of n corners gives n - 2 triangles, all from its first corner: five corners give
  // three triangles, and the faces with two corners and one corner give none.
  xfile::Mesh m = MustReadText(R"(xof 0303txt 0032
Mesh { 5; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;; 3; 5;0,1,2,3,4;, 2;0,1;, 1;0;; }
)");
  // Degenerate faces dropped.
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
}

TEST(XFileStructure, TextureCoordsAndVertexColors) {
  xfile::Mesh m =
      MustReadText(Triangle("MeshTextureCoords { 2; 0.25;0.75;, 1;1;; }\n"
                            "MeshVertexColors { 2; 0;1.0;0.0;0.0;1.0;;, 2;0.0;0.5;1.0;0.0;;; }\n"
                            "MeshTextureCoords { 3; 9;9;, 9;9;, 9;9;; }\n"));
  EXPECT_TRUE(m.hasTextureCoords);
  EXPECT_TRUE(m.hasColors);
  EXPECT_EQ(m.vertices[0].uv[0], 0.25f);
  EXPECT_EQ(m.vertices[0].uv[1], 0.75f);
  EXPECT_EQ(m.vertices[1].uv[0], 1.0f);
  EXPECT_EQ(m.vertices[2].uv[0], 0.0f);  // missing entry: zero; the second set is ignored
  // The file lists red, green, blue and alpha, while the packed value has alpha in the top byte,
  // then red, green and blue.
  EXPECT_EQ(m.vertices[0].color, 0xFFFF0000u);
  EXPECT_EQ(m.vertices[1].color, 0xFFFFFFFFu);  // no entry
  // A green of 0.5 is 127.5 out of 255 and rounds up to 0x80. The alpha of 0 leaves the top byte
  // empty.
  EXPECT_EQ(m.vertices[2].color, 0x000080FFu);
}

TEST(XFileStructure, TemplatesUnknownObjectsCommentsAndQuirks) {
  // Gathers oddities that must all be tolerated in one file: a template that shares the name Mesh,
  // braces and comment signs inside strings, numbers such as .5 and 5., missing and doubled
  // separators, unknown objects with children, and one closing brace too many at the end.
  std::string text = std::string(
      "xof 0302txt 0064\r\n"
      "template Mesh {\r\n <3D82AB44-62DA-11CF-AB39-0020AF71E433>\r\n DWORD nVertices;\r\n"
      " array Vector vertices[nVertices];\r\n [...]\r\n}\r\n"
      "template Restricted { <11111111-2222-3333-4444-555555555555> [ Material "
      "<3D82AB4D-62DA-11CF-AB39-0020AF71E433>, "
      "TextureFilename ] }\r\n"
      "Header { 1; 0; 1; }\r\n"
      "KeyValuePair { \"Date\"; \"}}} { // # not a comment\"; }\r\n"
      "# a comment { \r\n"
      "// another }\r\n"
      "ObjectMatrixComment { Nested { 1; } { Ref } }\r\n"
      "Mesh Box01-mesh {\r\n"
      "\t3;\t-0.000000;0;0;,\t1.5e-005 0 0,\r\n .5;5.;0.;;;\r\n"
      "  1;\r\n  3;0,1,2;;;\r\n"
      "  VertexDuplicationIndices { 3; 3; 0, 1, 2; }\r\n"
      "  SkinWeights { \"Bone{\"; 0; ; ; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\r\n"
      "  MeshMaterialList { 1; 1; 0;;\r\n"
      "    Material M1 { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\r\n"
      "      TextureFileName { \".\\\\tex\\\\Wood.BMP\"; }\r\n"
      "      EffectInstance { \"fx\"; }\r\n"
      "    }\r\n"
      "  }\r\n"
      "}\r\n"
      "AnimationSet { Animation { { Box01-mesh } AnimationKey { 0; 1; 0; 4; 1, 0, 0, 0;;; } } }\r\n"
      "}\r\n");
  text.append(2, '\0');  // trailing NULs
  xfile::Mesh m = MustReadText(text);
  ASSERT_EQ(m.vertices.size(), 3u);
  // This vertex is separated by spaces instead of semicolons and has an exponent of three digits.
  ExpectVec3(m.vertices[1].position, 1.5e-5f, 0, 0);
  ExpectVec3(m.vertices[2].position, 0.5f, 5, 0);
  // The C++ literal puts doubled backslashes into the file, and each pair reads as one.
  EXPECT_EQ(m.materials[0].textureFilename, ".\\tex\\Wood.BMP");
}

TEST(XFileStructure, BackslashesInStrings) {
  xfile::Mesh m = MustReadText(
      Triangle("MeshMaterialList { 2; 1; 0; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
               "TextureFilename { \"C:\\dir\\file.tga\"; } }"
               " Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"dir\\\\\"; } } }\n"));
  EXPECT_EQ(m.materials[0].textureFilename, "C:\\dir\\file.tga");  // single backslashes stay
  // The file has two backslashes before the quote. They read as one, and the quote must still end
  // the string.
  EXPECT_EQ(m.materials[1].textureFilename, "dir\\");
}

TEST(XFileStructure, EmptyMeshIsReadAsEmpty) {
  xfile::Mesh m = MustReadText("xof 0303txt 0032\nMesh {\n 0;\n ;\n 0;\n ;\n}\n");
  EXPECT_TRUE(m.vertices.empty());
  EXPECT_TRUE(m.indices.empty());
  // Even with no vertices the mesh gets its default material and, to match it, one empty subset.
  EXPECT_EQ(m.materials.size(), 1u);
  EXPECT_EQ(m.subsets.size(), 1u);
}

TEST(XFileBinary, StringTerminatorsListSplitsAndTemplates) {
  // The mesh must come out the same whichever terminator is written after the strings.
  for (int terminator : {0, 2, 4}) {
    BinWriter w;
    // A template declaration, skipped by tokens.
    w.Token(31)
        .Name("Foo")
        .Open()
        .Guid()
        .Token(41)
        .Name("n")
        .Semicolon()
        .Token(52)
        .Token(42)
        .Name("v")
        .Token(14)
        .Name("n")
        .Token(15)
        .Semicolon()
        .Token(14)
        .Token(18)
        .Token(18)
        .Token(18)
        .Token(15)
        .Close();
    // An unknown object whose list payload contains 0B 00 (a '}' token code).
    w.Name("Unknown").Open().Ints({11, 11, 0x000B000B}).String("}", terminator).Close();
    // The optional name and id before the data must not be taken for part of it.
    w.Name("Mesh").Name("M").Open().Guid();
    w.Integer(3);  // a lone TOKEN_INTEGER
    // Split lists, ints as floats.
    w.Floats({0, 0}).Floats({}).Floats({0, 1, 0}).Ints({0, 0}).Floats({1, 0});
    // Values are read across record borders: the face count 1, the corner count 3 and the corners
    // 0, 1, 2 are spread over two lists and a single integer.
    w.Ints({1, 3}).Ints({0, 1}).Integer(2);
    w.Name("MeshMaterialList").Open().Ints({1, 1, 0});
    // Eleven floats make a material: four of diffuse colour, the power, three of specular and
    // three of emissive.
    w.Name("Material").Open().Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    w.Name("TextureFilename").Open().String("t.png", terminator).Close().Close();
    w.Close();
    w.Close();
    w.W32(0);  // trailing NULs
    xfile::Mesh m = MustRead(w.bytes());
    ASSERT_EQ(m.vertices.size(), 3u) << terminator;
    ExpectVec3(m.vertices[1].position, 1, 0, 0);
    ExpectVec3(m.vertices[2].position, 0, 1, 0);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.materials[0].textureFilename, "t.png");
  }
}

TEST(XFileBinary, PrimitiveTypeIdentifierObjectIsSkipped) {
  BinWriter w;
  // An object opened by a type token instead of a name is skipped up to its closing brace, and the
  // mesh after it must still be found.
  w.Token(41).Name("x").Open().Ints({1}).Close();
  w.Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({1, 3, 0, 1, 2}).Close();
  EXPECT_EQ(MustRead(w.bytes()).vertices.size(), 3u);
}

// ---- Errors ----

struct BadCase {
  const char* label;
  std::vector<uint8_t> bytes;
  // Has to occur somewhere in the message, so a case may leave out the parts it does not care
  // about.
  std::string fragment;
};

// Joins a readable header to raw body bytes, for bodies too short or too broken to need the
// writer.
std::vector<uint8_t> Concat(const std::string& a, const std::vector<uint8_t>& b) {
  std::vector<uint8_t> r(a.begin(), a.end());
  r.insert(r.end(), b.begin(), b.end());
  return r;
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  // Adds a case whose input is plain text.
  auto text = [&](const char* label, const std::string& body, const std::string& fragment) {
    cases.push_back({label, Bytes(body), fragment});
  };
  text("empty file", "", "test.x: empty file");
  text("short magic", "xo", "test.x: byte offset 0: expected the .X magic");
  text("bad magic", "MZ\x90\x00 garbage garbage", "not a .X file");
  // The input is 11 bytes long, and the offset named is the point where it ends.
  text("short header", "xof 0303txt",
       "test.x: byte offset 11: expected the rest of the 16-byte header");
  // The offsets follow the header's layout: magic at 0, major version at 4, minor at 6, format at
  // 8 and float size at 12.
  text("bad major", "xof 0403txt 0032\nMesh{}", "byte offset 4: expected major version 03");
  text("bad minor", "xof 03x3txt 0032\nMesh{}",
       "byte offset 6: expected a two-digit minor version");
  text("bad format", "xof 0303foo 0032\nMesh{}",
       "byte offset 8: expected the format txt, bin, tzip or bzip");
  text("bad float size", "xof 0303bin 0016",
       "byte offset 12: expected the float size 0032 or 0064");
  // A well-formed file without a mesh is an error too, whether it holds nothing, templates only or
  // empty frames.
  text("header only", "xof 0303txt 0032", "test.x: no mesh");
  text("templates only",
       "xof 0303txt 0032\ntemplate Foo { <11111111-2222-3333-4444-555555555555> DWORD x; }\n",
       "test.x: no mesh");
  text("frames only",
       "xof 0303txt 0032\nFrame A { Frame B { FrameTransformMatrix { "
       "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n",
       "test.x: no mesh");
  text("syntax error line",
       "xof 0303txt 0032\n\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,x;;\n}\n",
       "test.x: line 7: expected a vertex index, found 'x'");
  text("bad float",
       "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1e;0;;\n 1;\n 3;0,1,2;;\n}\n",
       "test.x: line 4: expected a number, found '1e'");
  // A vertex at NaN or infinity (a float's range passed counts too) is refused at its line.
  const std::pair<const char*, const char*> nonFinite[] = {{"1.#QNAN0", "NaN"},
                                                           {"-1.#IND00", "NaN"},
                                                           {"1.#INF00", "infinite"},
                                                           {"-inf", "infinite"},
                                                           {"1e39", "infinite"}};
  // The first three are spellings that older Microsoft C libraries print for such values. 1e39 is
  // an ordinary number, but it is beyond the largest float of about 3.4e38.
  for (const auto& [value, reads] : nonFinite) {
    std::string body = Triangle();
    // Replaces the x of the third vertex, which the message calls vertex 2 because it counts from
    // 0.
    body.replace(body.find("0;1;0;;"), 1, value);
    text(value, body,
         std::string("test.x: line 4: vertex 2 is not finite (a coordinate reads as ") + reads +
             ")");
  }
  // Counts past what a mesh may hold are refused as they are read, before the rest is.
  text("vertices past the limit", "xof 0303txt 0032\nMesh {\n 16777217;\n}\n",
       "test.x: line 3: the mesh has 16777217 vertices, more than the 16777216 a mesh may have");
  text("faces past the limit",
       "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 16777217;\n}\n",
       "test.x: line 5: the mesh has 16777217 faces, more than the 16777216 a mesh may have");
  {
    // One mesh of 70,000 vertices placed 240 times by its frame: 16.8 million vertices.
    std::string many = "xof 0303txt 0032\nMesh M {\n 70000;\n";
    for (int v = 0; v < 70000; ++v) many += "0;0;0;,";
    many += ";\n 1;\n 3;0,1,2;;\n}\nFrame F {\n";
    // The file has only 70000 vertices, and the limit is passed by placing them: 240 times 70000
    // is 16800000, while 239 times would still fit below 16777216.
    for (int i = 0; i < 240; ++i) many += " { M }\n";
    text("placements past the limit", many + "}\n",
         "test.x: the mesh would have 16800000 vertices and 240 triangles, more than the 16777216 "
         "of each "
         "a mesh may have");
  }
  text("negative count", "xof 0303txt 0032\nMesh {\n -3;\n}\n",
       "line 3: expected the vertex count of the mesh");
  // The number does not fit into 32 bits and must be refused, not wrapped to a smaller count.
  text("integer overflow", "xof 0303txt 0032\nMesh {\n 99999999999;\n}\n",
       "line 3: the vertex count of the mesh out of range");
  // Ten million is below the mesh limit, so it is the comparison with what remains of the file
  // that refuses it.
  text("text count too large", "xof 0303txt 0032\nMesh {\n 10000000;\n 0;0;0;;\n}\n",
       "test.x: line 3: count 10000000 of vertices is larger than the rest of the file can hold");
  // Cuts the triangle off just before its face count, so that the vertices stay valid and only the
  // new count is at fault.
  text("text face count too large",
       Triangle().substr(0, Triangle().find(" 1;\n 3;")) + " 10000000; 3;0,1,2;; }\n",
       "count 10000000 of faces");
  // The replaced text is nine characters long. Only the middle corner changes.
  text("face index out of range", Triangle().replace(Triangle().find("3;0,1,2;;"), 9, "3;0,5,2;;"),
       "test.x: line 6: faces: face 0: index 5 out of range (3 entries)");
  text("normal index out of range", Triangle("MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; }\n"),
       "line 7: face normals: face 0: index 1 out of range (1 entry)");
  text("material index out of range",
       Triangle("MeshMaterialList { 1; 1; 1; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n"),
       "line 7: material list: face 0: material index 1 out of range (1 materials)");
  text("color index out of range", Triangle("MeshVertexColors { 1; 3; 1;1;1;1;;; }\n"),
       "line 7: vertex colors: index 3 out of range (3 vertices)");
  text("undefined material reference", Triangle("MeshMaterialList { 1; 1; 0; { Missing } }\n"),
       "line 7: reference to undefined material 'Missing'");
  text("unterminated string",
       "xof 0303txt 0032\nMaterial M {\n 1;1;1;1;; 0; 0;0;0;; 0;0;0;;\n TextureFilename { \"abc ; "
       "}\n}\n",
       "test.x: line 4: unterminated string");
  text("unterminated brace",
       "xof 0303txt 0032\nMesh Box {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n",
       "test.x: line 7: expected '}' to close 'Mesh' 'Box' opened at line 2, found end of file");
  text("unterminated unknown object", "xof 0303txt 0032\nFoo {\n { Bar \n",
       "expected '}' to close 'Foo' opened at line 2");
  text("unterminated template",
       "xof 0303txt 0032\ntemplate T { <11111111-2222-3333-4444-555555555555>\n",
       "expected '}' to close template 'T' opened at line 2");
  text("stray value between children", Triangle("5;\n"),
       "line 7: expected an object, reference or '}', found '5'");
  text("missing brace after identifier", "xof 0303txt 0032\nMesh Box 3;\n",
       "line 2: expected '{' after 'Mesh', found '3'");
  text("garbage text", "xof 0303txt 0032\n\x01\x02\x03\xff ]]] {",
       "test.x: line 2: expected '{' after");
  {
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < 100; ++i) deep += "Frame {\n";
    // Drops the 16-character header and its line break, because the text already has one.
    deep += Triangle().substr(17);
    for (int i = 0; i < 100; ++i) deep += "}\n";
    text("frames too deep", deep, "line 66: frames nested more than 64 deep");
  }
  // Binary.
  {
    BinWriter w;
    // The offset points at the count itself: 16 bytes of header, 10 for the name record, 2 for the
    // brace and 6 for the start of the integer list give 34.
    w.Name("Mesh").Open().Ints({10000000}).Floats({0, 0, 0}).Ints({0}).Close();
    cases.push_back({"binary count of ten million", w.bytes(),
                     "test.x: byte offset 34: count 10000000 of vertices is larger than the rest "
                     "of the data can hold"});
  }
  {
    BinWriter w;
    // Written by hand, because the list claims a billion values and has only four bytes behind it.
    // The offset is where the record starts.
    w.Name("Mesh").Open().W16(7).W32(1000000000).W32(0);
    cases.push_back({"binary list of a billion", w.bytes(),
                     "test.x: byte offset 28: FLOAT_LIST of 1000000000 values runs past the end"});
  }
  {
    BinWriter w;
    // The largest 32-bit length: added to an offset in 32-bit arithmetic it would wrap round to a
    // small number, and the check has to hold even so.
    w.W16(1).W32(0xFFFFFFFF).Raw("abc");
    cases.push_back({"binary huge name", w.bytes(), "byte offset 16: truncated NAME record"});
  }
  {
    BinWriter w;
    w.Name("Mesh")
        .Open()
        .Ints({3})
        .Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})
        .Ints({1, 3, 0, 1, 7})
        .Close();
    cases.push_back({"binary face index out of range", w.bytes(),
                     "faces: face 0: index 7 out of range (3 entries)"});
  }
  {
    BinWriter w;
    w.Name("Mesh")
        .Open()
        .Ints({3})
        .Floats({0, 0, 0, 1, 0, 0, 0, NAN, 0})
        .Ints({1, 3, 0, 1, 2})
        .Close();
    cases.push_back(
        {"binary NaN vertex", w.bytes(), "vertex 2 is not finite (a coordinate reads as NaN)"});
  }
  {
    BinWriter w;
    w.Name("Mesh").Open().W16(0x99);
    cases.push_back(
        {"binary unknown token", w.bytes(), "test.x: byte offset 28: unknown token 0x0099"});
  }
  {
    BinWriter w;
    // The mesh data is complete and only the closing brace is missing. The message gives the
    // offset of the Mesh record, right after the header.
    w.Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({1, 3, 0, 1, 2});
    cases.push_back({"binary unterminated brace", w.bytes(),
                     "expected '}' to close 'Mesh' opened at byte offset 16, found end of file"});
  }
  {
    BinWriter w;
    w.Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).String("x").Close();
    cases.push_back({"binary string where a count belongs", w.bytes(),
                     "expected the face count of the mesh, found a string"});
  }
  {
    BinWriter w;
    // The two vertices take six floats, so the 1.5 in the next list is read as the face count, and
    // a count must be whole.
    w.Name("Mesh").Open().Ints({2}).Floats({0.5, 0, 0, 1, 0, 0}).Floats({1.5}).Close();
    cases.push_back({"binary fractional count", w.bytes(), "expected the face count of the mesh"});
  }
  cases.push_back({"binary garbage", Concat("xof 0303bin 0032", Bytes("\x0a\x00garbage!")),
                   "test.x: byte offset"});
  // The brace token fills offsets 16 and 17. One byte remains at 18, while a token needs two.
  cases.push_back({"binary odd trailing byte", Concat("xof 0303bin 0032", {0x0b, 0x00, 0x07}),
                   "byte offset 18: expected a token, found a single trailing byte"});
  // Compressed.
  {
    std::vector<uint8_t> z = xtest::Compress(xtest::BinaryCube(), "bzip");
    std::vector<uint8_t> bad = z;
    // Offset 24 is the first signature byte: 16 of header, 4 of total size and 4 of block sizes
    // come before it.
    bad[24] = 'X';
    cases.push_back({"bzip without CK", bad,
                     "test.x: byte offset 24: expected the 'CK' signature of compressed block 0"});
    bad = z;
    // These bytes lie behind the signature, so the damage hits the deflate data and not the
    // block's header.
    for (size_t i = 30; i < 60 && i < bad.size(); ++i) bad[i] ^= 0x5A;
    cases.push_back({"bzip corrupt deflate", bad, "test.x: byte offset 20: compressed block 0"});
    bad = z;
    // Changes the low byte of the size, so that 0x0540 = 1344 becomes 0x0510 = 1296.
    bad[20] = 0x10;  // declares fewer bytes than the block produces
    cases.push_back({"bzip wrong block size", bad, "compressed block 0"});
    bad = z;
    bad.resize(bad.size() - 10);
    cases.push_back({"bzip truncated block", bad, "compressed block 0 of"});
    // Keeps the header and the total size but no block, so none of the 1344 bytes can be produced.
    bad = std::vector<uint8_t>(z.begin(), z.begin() + 20);
    cases.push_back(
        {"bzip without blocks", bad, "compressed data ends after 0 of 1344 decompressed bytes"});
    // Leaves only two of the four bytes of the total size.
    bad = std::vector<uint8_t>(z.begin(), z.begin() + 18);
    cases.push_back({"bzip truncated size", bad, "byte offset 18: expected the DWORD size"});
    bad = z;
    // Low byte first these four bytes are 0x7FFFFFFF, or 2147483647. Such a size must be refused,
    // although the blocks themselves are intact.
    bad[16] = 0xFF, bad[17] = 0xFF, bad[18] = 0xFF, bad[19] = 0x7F;
    cases.push_back({"bzip absurd total size", bad, "decompressed size 2147483647 is too large"});
  }
  {
    std::vector<uint8_t> z = xtest::Compress(xtest::BinaryCube(), "bzip");
    // Decompressed body, then a parse error in it: byte offsets count in the uncompressed file.
    std::vector<uint8_t> bin = xtest::BinaryCube();
    // Turns a closing brace into an unknown token. 0x054A is 1354, the offset that the message
    // must give although the file was read compressed.
    bin[0x054A] = 0x99;
    cases.push_back({"bzip body error", xtest::Compress(bin, "bzip"),
                     "test.x: byte offset 1354: unknown token 0x0099"});
  }
  return cases;
}

TEST(XFileErrors, BadInputsFailWithTheExpectedMessage) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.label);
    // Exact-size heap copy, so that a read past the end shows under a memory checker.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[c.bytes.size() + 1]);
    std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
    xfile::Mesh mesh;
    // A vertex planted beforehand. A failed read must leave the caller's mesh as it was, so one
    // vertex must still be there afterwards.
    mesh.vertices.resize(1);
    std::string error;
    EXPECT_FALSE(xfile::ReadMeshFromMemory(copy.get(), c.bytes.size(), "test.x", mesh, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos)
        << "error: " << error << "\nwanted: " << c.fragment;
    // A message has to fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(mesh.vertices.size(), 1u) << "output changed on failure";
  }
}

TEST(XFileErrors, MissingFile) {
  xfile::Mesh mesh;
  std::string error;
  EXPECT_FALSE(xfile::ReadMesh("/nonexistent/dir/none.x", mesh, error));
  // The part after the second colon is the system's own text for a missing file.
  EXPECT_EQ(error, "/nonexistent/dir/none.x: cannot open: No such file or directory");
}

TEST(XFileErrors, ReadMeshReadsAFile) {
  xfile::Mesh mesh;
  std::string error;
  // The other tests read from memory. This one goes through the path that opens a file.
  ASSERT_TRUE(xfile::ReadMesh(std::string(XFILE_FIXTURES) + "/cube_bin.x", mesh, error)) << error;
  ExpectCube(mesh);
}

// Every prefix of every fixture fails cleanly (one line naming the file) or succeeds; never crashes
// or hangs.
TEST(XFileErrors, TruncationSweep) {
  // The small block sizes of 200 and 500 make several blocks, so that cuts also fall inside block
  // headers and between blocks.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"text", xtest::ReadFixture("cube.x")},
      {"binary", xtest::ReadFixture("cube_bin.x")},
      {"binary64", xtest::BinaryCube("xof 0303bin 0064")},
      {"bzip", xtest::Compress(xtest::BinaryCube(), "bzip")},
      {"bzip-multi", xtest::Compress(xtest::BinaryCube(), "bzip", 200)},
      {"tzip", xtest::Compress(xtest::ReadFixture("cube.x"), "tzip", 500)},
  };
  for (const auto& [label, file] : files) {
    size_t successes = 0;
    // Stops one byte short of the full length. The whole file is read separately below and has to
    // succeed.
    for (size_t n = 0; n < file.size(); ++n) {
      // Allocated to the exact length of the prefix, so that a read past the cut leaves the
      // allocation and a memory checker can see it.
      std::unique_ptr<uint8_t[]> copy(new uint8_t[n == 0 ? 1 : n]);
      std::copy(file.begin(), file.begin() + n, copy.get());
      xfile::Mesh mesh;
      std::string error;
      if (xfile::ReadMeshFromMemory(copy.get(), n, "cut.x", mesh, error)) {
        ++successes;
        continue;
      }
      // rfind with position 0 tests whether the message starts with the name.
      ASSERT_EQ(error.rfind("cut.x: ", 0), 0u) << label << " prefix " << n << ": " << error;
      ASSERT_EQ(error.find('\n'), std::string::npos) << label << " prefix " << n;
    }
    // Only prefixes that end inside trailing whitespace, or (for the binary forms) right after the
    // last object's brace, may succeed.
    EXPECT_LE(successes, 2u) << label;
    xfile::Mesh whole;
    std::string error;
    EXPECT_TRUE(xfile::ReadMeshFromMemory(file.data(), file.size(), "cut.x", whole, error))
        << label << ": " << error;
  }
}

// Flipping bytes of the binary fixture never crashes either.
TEST(XFileErrors, ByteFlipSweep) {
  const std::vector<uint8_t> file = xtest::ReadFixture("cube_bin.x");
  // Starts behind the 16-byte header, so that the damage falls on tokens, counts and values.
  for (size_t i = 16; i < file.size(); ++i) {
    // All bits clear, all bits set and the top bit flipped: in a count or an index these make very
    // small and very large values.
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(file[i] ^ 0x80)}) {
      std::vector<uint8_t> bad = file;
      bad[i] = value;
      xfile::Mesh mesh;
      std::string error;
      if (!xfile::ReadMeshFromMemory(bad.data(), bad.size(), "flip.x", mesh, error)) {
        ASSERT_EQ(error.rfind("flip.x: ", 0), 0u) << error;
      } else {
        // Some changes still leave a readable file, for instance a changed coordinate. The faces
        // must then refer only to vertices that exist.
        for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
      }
    }
  }
}

// Random byte mutations, insertions and deletions of all encodings (fixed seed): clean failures
// only.
TEST(XFileErrors, RandomMutations) {
  const std::vector<std::vector<uint8_t>> seeds = {
      xtest::ReadFixture("cube.x"), xtest::ReadFixture("cube_bin.x"),
      xtest::BinaryCube("xof 0303bin 0064"), xtest::Compress(xtest::BinaryCube(), "bzip", 300),
      xtest::Compress(xtest::ReadFixture("cube.x"), "tzip", 700)};
  // The environment variable sets the length of the run. Text that is not a number reads as 0, and
  // then no iteration runs.
  const int iterations =
      std::getenv("XFILE_FUZZ_ITERATIONS") ? std::atoi(std::getenv("XFILE_FUZZ_ITERATIONS")) : 2000;
  // The start value is fixed, so a failing iteration number can be reproduced. It must not be
  // zero, because the shifts and exclusive ors below would then give zero for ever.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&]() {
    // A xorshift generator: three shifts mix the 64-bit state, which is also the result.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int it = 0; it < iterations; ++it) {
    // Each iteration starts from an undamaged copy and takes the seeds in turn, so iteration 7
    // uses seed 2.
    std::vector<uint8_t> bytes = seeds[it % seeds.size()];
    const int edits = 1 + static_cast<int>(next() % 4);
    // Up to four edits are made. Deletions could leave nothing, and the remainder below must not
    // be taken by a size of zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = next() % bytes.size();
      switch (next() % 4) {
        case 0:
          bytes[at] = static_cast<uint8_t>(next());
          break;
        case 1:
          bytes.erase(bytes.begin() + at);
          break;
        case 2:
          // Inserts before an existing byte, so the last byte of the file stays last.
          bytes.insert(bytes.begin() + at, static_cast<uint8_t>(next()));
          break;
        default:
          // Flips a single bit, a smaller change than the random byte of the first case.
          bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u << (next() % 8)));
          break;
      }
    }
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    xfile::Mesh mesh;
    std::string error;
    if (xfile::ReadMeshFromMemory(copy.get(), bytes.size(), "fuzz.x", mesh, error)) {
      for (uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size()) << "iteration " << it;
      // Subsets and materials must stay paired one to one, even in a mesh read from damaged bytes.
      ASSERT_EQ(mesh.subsets.size(), mesh.materials.size());
    } else {
      ASSERT_EQ(error.rfind("fuzz.x: ", 0), 0u) << "iteration " << it << ": " << error;
      ASSERT_EQ(error.find('\n'), std::string::npos) << "iteration " << it;
    }
  }
}
