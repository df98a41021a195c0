// A scene of one's own, described in a text file: the terrain, the sky box,
// and objects placed one by one or in groups as the forest is placed. One
// entry a line; '#' starts a comment; a path with spaces is written in double
// quotes. Paths are relative to the scene file's folder.
//
//   terrain FILE.x|none [occludes]   the ground (default Materials/terrain.x,
//                                    drawn but hiding nothing)
//   sky FILE.x|none                  the sky box (default Materials/skybox.x)
//   object MESH.x at X Z [yaw DEGREES] [scale S] [occluder hull|none|FILE.x]
//   object MESH.x at X Y Z ...       the same with the origin's height given
//   group MESH.x count N area X0 Z0 X1 Z1 [seed S] [scale S] [occluder ...]
//
// An object without a height stands with its lowest point on the ground
// (StandingHeight). A group places N objects in the area as the forest's
// trees are placed in theirs, from the seed (default 1). The occluder is
// drawn into the occlusion buffer and tested: "hull" (the default) is made
// from the mesh's vertices, a file is loaded as it is (without textures),
// and "none" hides nothing: the object is tested with its hull only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/d3dx9.h"

enum class OccluderKind { Hull, None, File };

// One object or group line; paths in the system's backslash form.
struct SceneEntry {
  int Line;
  std::string Mesh;
  OccluderKind Occluder = OccluderKind::Hull;
  std::string OccluderFile;
  float Scale = 1.0f;
  bool Group = false;
  // an object
  D3DXVECTOR3 Position{};
  bool HeightGiven = false;
  float YawDegrees = 0.0f;
  // a group
  int Count = 0;
  float Area[4] = {};  // X0 Z0 X1 Z1
  uint32_t Seed = 1;
};

struct SceneDescription {
  std::string TerrainFile = "Materials\\terrain.x";  // empty: none
  bool TerrainOccludes = false;
  std::string SkyFile = "Materials\\skybox.x";  // empty: none
  int TerrainLine = 0, SkyLine = 0;             // where they were given; 0 for the defaults
  std::vector<SceneEntry> Entries;
};

// Reads the text of the file named (as given, for messages; its folder is
// where the entries' paths start). Empty on success; otherwise the first
// fault as one line, "FILE:LINE: what is wrong", and description is left
// as it was.
std::optional<std::string> ParseSceneText(std::string_view text, const std::string& fileName,
                                          SceneDescription* description);

// Reads and parses the file, loads every model it names and places its
// objects, replacing ObjectList. E_FAIL with FailureText "FILE:LINE: why"
// at the first fault, with no object placed; the models loaded so far stay
// for DestroyModels.
HRESULT LoadSceneFile(const std::string& fileName);
