#include "skybox.h"

#include "sky.h"

namespace {

constexpr int FaceSize = 512;

// A face as seen from inside: its centre direction, and the directions of
// the image's right (u) and down (v). Right = centre x down, so the image is
// not mirrored and corner order (0,0), (1,0), (1,1), (0,1) winds clockwise
// seen from the centre.
struct Face {
  const char* name;
  Vec3 centre, right, down;
};

const Face Faces[] = {
    {"sky_front.png", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {"sky_right.png", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {"sky_back.png", {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    {"sky_left.png", {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"sky_top.png", {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
    {"sky_bottom.png", {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
};

Vec3 FacePoint(const Face& face, double s, double t) {
  return face.centre + face.right * s + face.down * t;
}

// Texel i samples the face at s = (2i - (n-1)) / (n-1): the outermost texels
// lie exactly on the cube's edges, which neighbouring faces share, so under
// clamped addressing both faces show the same colours along the edge.
double TexelCoordinate(int i) { return double(2 * i - (FaceSize - 1)) / double(FaceSize - 1); }

Image FaceImage(const Face& face) {
  Image image(FaceSize, FaceSize);
  for (int y = 0; y < FaceSize; ++y)
    for (int x = 0; x < FaceSize; ++x)
      image.Set(x, y, SkyColour(FacePoint(face, TexelCoordinate(x), TexelCoordinate(y))));
  return image;
}

void AddFace(Mesh& mesh, const Face& face) {
  uint32_t first = uint32_t(mesh.positions.size());
  const Vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (Vec2 uv : corners) {
    mesh.positions.push_back(FacePoint(face, 2 * uv.x - 1, 2 * uv.y - 1) * SkyboxHalfSize);
    mesh.texCoords.push_back(uv);
  }
  uint32_t material = uint32_t(mesh.materials.size());
  mesh.faces.push_back({first, first + 1, first + 2, first + 3});
  mesh.faceMaterials.push_back(material);
  mesh.materials.push_back({"", false, {1, 1, 1, 1}, 0, {}, {}, face.name});
}

}  // namespace

Model BuildSkybox() {
  Model model{"skybox.x", XEncoding::Text, {}, {}};
  model.mesh.name = "Skybox";
  for (const Face& face : Faces) {
    AddFace(model.mesh, face);
    model.textures.push_back({face.name, FaceImage(face)});
  }
  return model;
}
