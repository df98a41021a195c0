/*
 * Pins down, byte for byte, what EncodeMesh writes for one small mesh in the binary and the text
 * encoding. The binary expectation is put together with Tokens, whose methods append to one byte
 * vector and return the object so that calls chain in file order. The text expectation is a plain
 * literal, and its layout helps in reading the binary one.
 */
#include "x_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// A triangle with vertex colours and one shared, textured material: every
// kind of record the generated files use.
Mesh SmallMesh() {
  Mesh mesh;
  mesh.name = std::string("T");  // not = "T": GCC 12 at -O3 warns falsely (-Wrestrict)
  mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  mesh.faces = {{0, 1, 2}};
  // A different colour at each vertex, so that swapped or repeated entries show up in the output.
  mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  mesh.faceMaterials = {0};
  mesh.materials = {{"M", true, {1, 1, 1, 1}, 0, {}, {}, "a.png"}};
  return mesh;
}

// Bytes assembled by hand from the token table of the binary encoding.
struct Tokens {
  std::vector<uint8_t> bytes;
  // Low byte first: 10 becomes the bytes 0A 00.
  Tokens& Word(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  Tokens& Dword(uint32_t v) { return Word(uint16_t(v)).Word(uint16_t(v >> 16)); }
  // The length goes in front and no terminating zero follows the characters.
  Tokens& Name(const std::string& s) {
    Word(1).Dword(uint32_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Tokens& Ints(std::initializer_list<uint32_t> values) {
    Word(6).Dword(uint32_t(values.size()));
    for (uint32_t v : values) Dword(v);
    return *this;
  }
  // The float's bits are stored unchanged: 1.0f is 0x3F800000, written as 00 00 80 3F.
  Tokens& Floats(std::initializer_list<float> values) {
    Word(7).Dword(uint32_t(values.size()));
    for (float v : values) Dword(std::bit_cast<uint32_t>(v));
    return *this;
  }
};

}  // namespace

TEST(XEncoding, BinaryMergesListsAndEndsStringsWithASemicolonToken) {
  Tokens expected;
  const char header[] = "xof 0303bin 0032";
  // Sixteen characters, which leaves out the literal's terminating zero.
  expected.bytes.assign(header, header + 16);
  // The groups of 4, 1, 3 and 3 values that the text form separates become one list of eleven.
  expected.Name("Material").Name("M").Word(10).Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  expected.Name("TextureFilename").Word(10).Word(2).Dword(5);
  expected.bytes.insert(expected.bytes.end(), {'a', '.', 'p', 'n', 'g'});
  // The semicolon token ends the string, then one 11 closes TextureFilename and the next closes
  // Material.
  expected.Word(20).Word(11).Word(11);
  expected.Name("Mesh").Name("T").Word(10).Ints({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0});
  // One list holds the face count 1, the corner count 3 and the corners 0, 1, 2.
  expected.Ints({1, 3, 0, 1, 2});
  // The number of colours, 3, shares a list with the first vertex index, 0. The floats after it
  // end that list, so the later indices each need their own.
  expected.Name("MeshVertexColors").Word(10).Ints({3, 0}).Floats({1, 0, 0, 1});
  expected.Ints({1}).Floats({0, 1, 0, 1}).Ints({2}).Floats({0, 0, 1, 1}).Word(11);
  // One material, one face, and material 0 for that face; the material is then referred to by its
  // name in braces.
  expected.Name("MeshMaterialList").Word(10).Ints({1, 1, 0}).Word(10).Name("M").Word(11);
  expected.Word(11).Word(11);
  EXPECT_EQ(EncodeMesh(SmallMesh(), XEncoding::Binary), expected.bytes);
}

TEST(XEncoding, TextUsesTheDocumentedSeparators) {
  const std::string expected =
      "xof 0303txt 0032\n"
      "Material M {\n"
      "  1.000000;1.000000;1.000000;1.000000;;\n"
      "  0.000000;\n"
      "  0.000000;0.000000;0.000000;;\n"
      "  0.000000;0.000000;0.000000;;\n"
      "  TextureFilename {\n"
      "    \"a.png\";\n"
      "  }\n"
      "}\n"
      "Mesh T {\n"
      "  3;\n"
      "  0.000000;0.000000;0.000000;,\n"
      "  0.000000;1.000000;0.000000;,\n"
      "  1.000000;0.000000;0.000000;;\n"
      "  1;\n"
      "  3;0,1,2;;\n"
      "  MeshVertexColors {\n"
      "    3;\n"
      "    0;1.000000;0.000000;0.000000;1.000000;;,\n"
      "    1;0.000000;1.000000;0.000000;1.000000;;,\n"
      "    2;0.000000;0.000000;1.000000;1.000000;;;\n"
      "  }\n"
      "  MeshMaterialList {\n"
      "    1;\n"
      "    1;\n"
      "    0;\n"
      "    { M }\n"
      "  }\n"
      "}\n";
  // Compared as strings, so that a failure prints readable text.
  auto bytes = EncodeMesh(SmallMesh(), XEncoding::Text);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}
