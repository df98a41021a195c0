#include "town.h"

#include "random.h"
#include "sun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// One flat face with vertices of its own, so that its colour is its light.
// Points wind clockwise seen from the front.
void AddFace(Mesh& mesh, const std::vector<Vec3>& points, Color base) {
  Vec3 normal = Normalize(Cross(points[1] - points[0], points[2] - points[0]));
  double light = 0.55 + 0.45 * std::max(0.0, Dot(normal, SunDirection()));
  uint32_t first = uint32_t(mesh.positions.size());
  std::vector<uint32_t> face;
  for (const Vec3& p : points) {
    mesh.positions.push_back(p);
    mesh.colors.push_back({base.r * light, base.g * light, base.b * light, 1.0});
    face.push_back(uint32_t(mesh.positions.size()) - 1);
  }
  (void)first;
  mesh.faces.push_back(face);
  mesh.faceMaterials.push_back(0);
}

// The four walls of a box from y 0 to height, x from -halfX to halfX and z
// likewise, seen from outside. With a ridge above height, the walls at
// -z and +z rise into gables under it.
void AddWalls(Mesh& mesh, double halfX, double halfZ, double height, double ridge, Color colour) {
  const double x0 = -halfX, x1 = halfX, z0 = -halfZ, z1 = halfZ;
  AddFace(mesh, {{x0, 0, z0}, {x0, height, z0}, {x1, height, z0}, {x1, 0, z0}}, colour);
  AddFace(mesh, {{x1, 0, z1}, {x1, height, z1}, {x0, height, z1}, {x0, 0, z1}}, colour);
  if (ridge > height) {
    AddFace(mesh, {{x0, 0, z1}, {x0, height, z1}, {x0, ridge, 0}, {x0, height, z0}, {x0, 0, z0}},
            colour);
    AddFace(mesh, {{x1, 0, z0}, {x1, height, z0}, {x1, ridge, 0}, {x1, height, z1}, {x1, 0, z1}},
            colour);
  } else {
    AddFace(mesh, {{x0, 0, z1}, {x0, height, z1}, {x0, height, z0}, {x0, 0, z0}}, colour);
    AddFace(mesh, {{x1, 0, z0}, {x1, height, z0}, {x1, height, z1}, {x1, 0, z1}}, colour);
  }
}

Model PlainModel(const char* fileName, const char* name) {
  Model model{fileName, XEncoding::Text, {}, {}};
  model.mesh.name = name;
  Material material;
  material.name = "Painted";
  model.mesh.materials.push_back(material);
  return model;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

constexpr double Pi = std::numbers::pi;

// The town's grid: blocks BlockSize across, their centres Pitch apart, the
// streets between them Pitch - BlockSize wide.
constexpr double Pitch = 60.0;
constexpr double BlockSize = 44.0;
constexpr int BlocksAcross = 4;

// One block: buildings along its four sides facing the streets, walls
// closing the gaps at the corners, and trees in its yard.
void AddBlock(std::string& scene, double cx, double cz, Random& random) {
  const double half = BlockSize / 2;
  for (int side = 0; side < 4; ++side) {
    // Along the side from one corner to the other, facing outwards.
    const double yaw = side * Pi / 2;
    const double c = std::cos(yaw), s = std::sin(yaw);
    for (int k = 0; k < 3; ++k) {
      const double along = -12.0 + 12.0 * k, inward = half - 5.5;
      // The side's frame turned by yaw: +z outwards, +x along.
      const double x = cx + along * c + inward * s, z = cz - along * s + inward * c;
      const bool block = random.Unit() < 0.35;
      const double scale = block ? random.Range(0.9, 1.4) : random.Range(0.9, 1.2);
      scene += std::string("object ") + (block ? "block.x" : "house.x") + " at " + Number(x) + " " +
               Number(z) + " yaw " + Number(std::round(yaw * 180 / Pi)) + " scale " +
               Number(std::round(scale * 100) / 100) + "\n";
    }
    const double x = cx + (half - 1.0) * s + (half - 1.0) * c,
                 z = cz + (half - 1.0) * c - (half - 1.0) * s;
    scene += "object wall.x at " + Number(x) + " " + Number(z) + " yaw " +
             Number(std::round(yaw * 180 / Pi + 45)) + "\n";
  }
  scene += "group tree.x count 8 area " + Number(cx - 9) + " " + Number(cz - 9) + " " +
           Number(cx + 9) + " " + Number(cz + 9) + " seed " +
           std::to_string(random.Next() % 100000) + " scale 0.6 occluder tree_bounding.x\n";
}

std::string Pose(double x, double y, double z, double yaw, double pitch) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.4f,%.4f\n", x, y, z, yaw, pitch);
  return text;
}

}  // namespace

Model BuildHouse() {
  Model model = PlainModel("house.x", "House");
  AddWalls(model.mesh, 6.0, 5.0, 9.0, 14.0, {0.80, 0.66, 0.46, 1});
  const Color roof{0.62, 0.24, 0.18, 1};
  // Eaves a little past the walls.
  AddFace(model.mesh, {{-6.5, 8.6, -5.6}, {-6.5, 14.0, 0}, {6.5, 14.0, 0}, {6.5, 8.6, -5.6}}, roof);
  AddFace(model.mesh, {{6.5, 8.6, 5.6}, {6.5, 14.0, 0}, {-6.5, 14.0, 0}, {-6.5, 8.6, 5.6}}, roof);
  return model;
}

Model BuildBlock() {
  Model model = PlainModel("block.x", "Block");
  AddWalls(model.mesh, 6.0, 5.0, 22.0, 0.0, {0.56, 0.46, 0.40, 1});
  AddFace(model.mesh, {{-6, 22, -5}, {-6, 22, 5}, {6, 22, 5}, {6, 22, -5}}, {0.36, 0.34, 0.34, 1});
  return model;
}

Model BuildWall() {
  Model model = PlainModel("wall.x", "Wall");
  AddWalls(model.mesh, 7.0, 0.6, 7.0, 0.0, {0.52, 0.50, 0.46, 1});
  AddFace(model.mesh, {{-7, 7, -0.6}, {-7, 7, 0.6}, {7, 7, 0.6}, {7, 7, -0.6}},
          {0.44, 0.42, 0.40, 1});
  return model;
}

TextFile BuildTownScene() {
  std::string scene =
      "# A small town: a grid of blocks lined with houses and walls, trees in\n"
      "# their yards and in the fields round it. Written by matgen.\n"
      "terrain terrain.x occludes\n"
      "sky skybox.x\n";
  Random random(20270103);
  const double first = -Pitch * (BlocksAcross - 1) / 2;
  for (int row = 0; row < BlocksAcross; ++row)
    for (int column = 0; column < BlocksAcross; ++column)
      AddBlock(scene, first + Pitch * column, first + Pitch * row, random);
  // The fields round the town, one strip a side.
  const double town = Pitch * BlocksAcross / 2, edge = 180.0;
  const double strips[4][4] = {{-edge, town, edge, edge},
                               {-edge, -edge, edge, -town},
                               {-edge, -town, -town, town},
                               {town, -town, edge, town}};
  for (int i = 0; i < 4; ++i)
    scene += "group tree.x count 80 area " + Number(strips[i][0]) + " " + Number(strips[i][1]) +
             " " + Number(strips[i][2]) + " " + Number(strips[i][3]) + " seed " +
             std::to_string(i + 1) + " occluder tree_bounding.x\n";
  return {"town.scene", scene};
}

TextFile BuildTownPath() {
  // Down the main street northwards, then along the cross street eastwards,
  // at eye height, a pose a frame at a walk.
  std::string path;
  // The main street runs along x = 0 between the middle blocks, the cross street along z = 0.
  constexpr double eye = 3.0, street = 0.0;
  for (int i = 0; i < 120; ++i) {
    const double z = -110.0 + 220.0 * i / 119;
    path += Pose(street, eye, z, 0.15 * std::sin(i * 0.08), 0.0);
  }
  for (int i = 0; i < 80; ++i) {
    const double x = -110.0 + 220.0 * i / 79;
    path += Pose(x, eye, street, Pi / 2 + 0.15 * std::sin(i * 0.1), 0.0);
  }
  return {"town_path.txt", path};
}
