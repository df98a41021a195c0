// The ground objects stand on: the terrain's height under a point, read from
// the terrain mesh's triangles, and where a model's feet go on it.
#pragma once

#include <vector>

#include "gfx/d3dx9.h"

class MeshModel;

// The terrain's triangles binned by cell over its extent in x and z, so that
// a height is found among a few. Empty when there is no terrain: the ground
// is then flat at height 0.
struct GroundRecord {
  std::vector<D3DXVECTOR3> Positions;
  std::vector<uint32_t> Indices;
  float LowX, LowZ, CellSize;
  int Columns, Rows;
  std::vector<std::vector<uint32_t>> Cells;  // first index of each triangle over the cell
};
extern GroundRecord Ground;

// Reads the terrain's triangles (none for a null model). False when its
// buffers cannot be read; the ground is then flat.
bool BuildGround(MeshModel* terrain);
void ForgetGround();
// The highest terrain surface over or under (x, z); 0 where no terrain lies
// there.
float GroundHeight(float x, float z);

// A model's lowest point and the box in x and z of its feet: the vertices
// within a hundredth of its height of the lowest one.
struct Footing {
  float Lowest;
  float LowX, LowZ, HighX, HighZ;
};
// False when the model's vertices cannot be read.
bool ModelFooting(MeshModel* model, Footing* footing);
// The y of the model's origin that puts its lowest point on the ground at
// the lowest of the heights under its feet's corners and centre, the model
// turned by yaw (radians, as D3DXMatrixRotationY turns) and placed at x, z.
float StandingHeight(const Footing& footing, float x, float z, float yaw);
