#pragma once

#include "image.h"
#include "vec.h"

#include <cstdint>
#include <string>
#include <vector>

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
};

struct Material {
  std::string name;
  // Written once at the top of the file and used from the material list by
  // reference, instead of inline.
  bool shared = false;
  Color diffuse;
  double power = 0;
  Vec3 specular;
  Vec3 emissive;
  std::string texture;  // file name relative to the mesh file; empty for none
};

// One .x mesh. Faces wind clockwise seen from their front, index `positions`,
// and each has a material index in `faceMaterials`. `texCoords` and `colors`
// are per position, or empty when the mesh has none.
struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<std::vector<uint32_t>> faces;
  std::vector<Vec2> texCoords;
  std::vector<Color> colors;
  std::vector<uint32_t> faceMaterials;
  std::vector<Material> materials;
};

enum class XEncoding { Text, Binary };

struct Texture {
  std::string fileName;
  Image image;
};

// A mesh file with the textures its materials name.
struct Model {
  std::string fileName;
  XEncoding encoding = XEncoding::Text;
  Mesh mesh;
  std::vector<Texture> textures;
};
