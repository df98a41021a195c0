// The merged-mesh builder: the frame hierarchy walked from the top, each mesh emitted under its
// world transform with its materials appended, its vertices split by normal and its polygons cut
// into fans.
#include "platform/xfile/xfile_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace xfile {
namespace detail {
namespace {

// A position index and a normal value, the normal as the bits of its components.
struct SplitKey {
  uint32_t position;
  uint32_t n[3];
  bool operator==(const SplitKey& o) const {
    return position == o.position && n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2];
  }
};
struct SplitKeyHash {
  size_t operator()(const SplitKey& k) const {
    uint64_t h = k.position * 0x9E3779B97F4A7C15ull;
    for (uint32_t v : k.n) h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

uint32_t FloatKey(float f) {
  if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same normal component
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

SplitKey KeyOf(uint32_t position, const float* n) {
  return {position, {FloatKey(n[0]), FloatKey(n[1]), FloatKey(n[2])}};
}

// One mesh's splitting by normal: the normal each position met first, and the vertex added for each
// further normal value of a position.
class NormalSplit {
 public:
  NormalSplit(const MeshData& md, const NormalTransform& t, size_t base,
              std::vector<Vertex>& vertices, const std::string& name)
      : md_(md),
        t_(t),
        base_(base),
        vertices_(vertices),
        name_(name),
        firstNormal_(md.hasNormals ? md.nVertices : 0, ~0u) {}

  // The merged vertex of a polygon's corner of a mesh with normals.
  uint32_t VertexOf(size_t corner) {
    const uint32_t p = md_.corners[corner];
    const uint32_t ni = md_.normalCorners[corner];
    if (firstNormal_[p] == ~0u) {
      firstNormal_[p] = ni;
      SetNormal(vertices_[base_ + p], ni);
      return static_cast<uint32_t>(base_ + p);
    }
    const SplitKey key = KeyOf(p, Normal(ni));
    if (key == KeyOf(p, Normal(firstNormal_[p]))) return static_cast<uint32_t>(base_ + p);
    auto it = added_.find(key);
    if (it != added_.end()) return it->second;
    return Add(key, ni);
  }

 private:
  const float* Normal(uint32_t index) const { return &md_.normals[static_cast<size_t>(index) * 3]; }

  void SetNormal(Vertex& v, uint32_t normalIndex) const {
    const std::array<float, 3> n = TransformNormal(t_, Normal(normalIndex));
    std::copy(n.begin(), n.end(), v.normal);
  }

  // A copy of the key's position's vertex with normal `ni`, at the end.
  uint32_t Add(const SplitKey& key, uint32_t ni) {
    if (vertices_.size() >= MaxVertices)
      throw ParseError(name_ +
                       ": the mesh's vertices split by their normals come to more than the " +
                       std::to_string(MaxVertices) + " a mesh may have");
    const uint32_t index = static_cast<uint32_t>(vertices_.size());
    Vertex copy = vertices_[base_ + key.position];
    SetNormal(copy, ni);
    vertices_.push_back(copy);
    added_.emplace(key, index);
    return index;
  }

  const MeshData& md_;
  const NormalTransform& t_;
  const size_t base_;
  std::vector<Vertex>& vertices_;
  const std::string& name_;
  std::vector<uint32_t> firstNormal_;  // the normal index first met with each position, or ~0u
  std::unordered_map<SplitKey, uint32_t, SplitKeyHash> added_;
};

// The faces' triangles once cut into fans.
uint64_t TriangleCount(const MeshData& md) {
  uint64_t triangles = 0;
  for (size_t f = 0; f + 1 < md.faceStart.size(); ++f) {
    const uint32_t corners = md.faceStart[f + 1] - md.faceStart[f];
    if (corners >= 3) triangles += corners - 2;
  }
  return triangles;
}

class Builder {
 public:
  Builder(const ParsedFile& file, const std::string& name) : file_(file), name_(name) {}

  Mesh Build() {
    CheckLimits();
    ForEachInstance([&](const MeshData& md, const Matrix& world) { Emit(md, world); });
    if (emitted_ == 0) throw ParseError(name_ + ": no mesh");
    JoinTriangleLists();
    return std::move(mesh_);
  }

 private:
  // Calls visit(mesh, world) for every mesh as the frames place it, in traversal order.
  template <class Visit>
  void ForEachInstance(Visit visit) {
    for (const Node& n : file_.top) {
      if (n.kind == Node::Frame) {
        VisitFrame(n.index, Matrix::Identity(), 1, visit);
      } else if (!file_.meshReferenced[n.index]) {
        // A top-level mesh that a frame references is emitted only through the frame.
        visit(file_.meshes[n.index], Matrix::Identity());
      }
    }
  }

  template <class Visit>
  void VisitFrame(size_t index, const Matrix& parent, int depth, Visit& visit) {
    if (depth > MaxFrameDepth) throw ParseError(name_ + ": frames nested too deep");
    const FrameData& f = file_.frames[index];
    Matrix world = parent;
    if (f.hasMatrix) {
      Matrix local;
      std::memcpy(local.m, f.matrix, sizeof local.m);
      world = local * parent;
    }
    for (const Node& n : f.children) {
      if (n.kind == Node::Frame)
        VisitFrame(n.index, world, depth + 1, visit);
      else
        visit(file_.meshes[n.index], world);
    }
  }

  // Frames may place one mesh many times: what every placement together
  // needs is counted before anything is built.
  void CheckLimits() {
    uint64_t vertices = 0, triangles = 0;
    ForEachInstance([&](const MeshData& md, const Matrix&) {
      vertices += md.nVertices;
      triangles += TriangleCount(md);
    });
    if (vertices > MaxVertices || triangles > MaxTriangles) TooLarge(vertices, triangles);
  }

  [[noreturn]] void TooLarge(uint64_t vertices, uint64_t triangles) const {
    throw ParseError(name_ + ": the mesh would have " + std::to_string(vertices) +
                     " vertices and " + std::to_string(triangles) + " triangles, more than the " +
                     std::to_string(MaxVertices) + " of each a mesh may have");
  }

  // Appends one mesh under `world`: its materials after those of the meshes before it, its
  // vertices, and its triangles to their materials' lists.
  void Emit(const MeshData& md, const Matrix& world) {
    ++emitted_;
    const uint32_t materialOffset = static_cast<uint32_t>(mesh_.materials.size());
    const std::vector<Material> materials = MeshMaterials(md);
    mesh_.materials.insert(mesh_.materials.end(), materials.begin(), materials.end());
    triangleLists_.resize(mesh_.materials.size());
    mesh_.hasNormals |= md.hasNormals;
    mesh_.hasTextureCoords |= md.hasUV;
    mesh_.hasColors |= md.hasColors;
    const size_t base = mesh_.vertices.size();
    const std::vector<Vertex> placed = PlaceVertices(md, world);
    mesh_.vertices.insert(mesh_.vertices.end(), placed.begin(), placed.end());
    const NormalTransform normals = NormalTransformOf(world);
    const std::vector<uint32_t> corners = CornerVertices(md, normals, base, mesh_.vertices, name_);
    AppendFans(md, corners, materialOffset, triangleLists_);
  }

  // The index list: the triangle lists one after the other, a subset each.
  void JoinTriangleLists() {
    size_t total = 0;
    for (const auto& list : triangleLists_) total += list.size();
    mesh_.indices.reserve(total);
    for (const auto& list : triangleLists_) {
      mesh_.subsets.push_back(
          {static_cast<uint32_t>(mesh_.indices.size()), static_cast<uint32_t>(list.size())});
      mesh_.indices.insert(mesh_.indices.end(), list.begin(), list.end());
    }
  }

  const ParsedFile& file_;
  const std::string& name_;
  Mesh mesh_;
  std::vector<std::vector<uint32_t>> triangleLists_;  // per material of mesh_
  size_t emitted_ = 0;
};

}  // namespace

Mesh BuildMesh(const ParsedFile& file, const std::string& name) {
  return Builder(file, name).Build();
}

Matrix Matrix::Identity() {
  Matrix r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
  return r;
}

Matrix Matrix::operator*(const Matrix& b) const {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * b.m[k * 4 + j];
      r.m[i * 4 + j] = s;
    }
  return r;
}

bool Matrix::IsIdentity() const {
  for (int i = 0; i < 16; ++i)
    if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
  return true;
}

NormalTransform NormalTransformOf(const Matrix& world) {
  const double* w = world.m;
  const double a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9],
               i = w[10];
  const double cof[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                         -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                         b * f - c * e,    -(a * f - c * d), a * e - b * d};
  const double det = a * cof[0] + b * cof[1] + c * cof[2];
  const double sign = det < 0 ? -1.0 : 1.0;
  NormalTransform t{world.IsIdentity(), {}};
  for (int k = 0; k < 9; ++k) t.cofactor[k] = cof[k] * sign;
  return t;
}

std::array<float, 3> TransformNormal(const NormalTransform& t, const float* n) {
  double x = n[0], y = n[1], z = n[2];
  if (!t.identity) {
    const double* c = t.cofactor;
    const double tx = x * c[0] + y * c[3] + z * c[6];
    const double ty = x * c[1] + y * c[4] + z * c[7];
    const double tz = x * c[2] + y * c[5] + z * c[8];
    x = tx, y = ty, z = tz;
  }
  const double len = std::sqrt(x * x + y * y + z * z);
  if (!(len > 0) || !std::isfinite(len)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
}

std::vector<Material> MeshMaterials(const MeshData& md) {
  std::vector<Material> materials =
      md.hasMaterialList ? md.materials : std::vector<Material>{DefaultMaterial()};
  if (md.hasDirectTexture && materials[0].textureFilename.empty())
    materials[0].textureFilename = md.directTexture;
  return materials;
}

std::vector<Vertex> PlaceVertices(const MeshData& md, const Matrix& world) {
  const bool identity = world.IsIdentity();
  const double* w = world.m;
  std::vector<Vertex> vertices(md.nVertices);
  for (uint32_t v = 0; v < md.nVertices; ++v) {
    Vertex& out = vertices[v];
    const float* p = &md.positions[static_cast<size_t>(v) * 3];
    for (int j = 0; j < 3; ++j)
      out.position[j] =
          identity ? p[j] : Finite(p[0] * w[j] + p[1] * w[4 + j] + p[2] * w[8 + j] + w[12 + j]);
    out.normal[0] = out.normal[1] = out.normal[2] = 0.0f;
    out.uv[0] = md.hasUV ? md.uvs[static_cast<size_t>(v) * 2] : 0.0f;
    out.uv[1] = md.hasUV ? md.uvs[static_cast<size_t>(v) * 2 + 1] : 0.0f;
    out.color = md.hasColors ? md.colors[v] : 0xFFFFFFFFu;
  }
  return vertices;
}

std::vector<uint32_t> CornerVertices(const MeshData& md, const NormalTransform& t, size_t base,
                                     std::vector<Vertex>& vertices, const std::string& name) {
  std::vector<uint32_t> out(md.corners.size());
  NormalSplit split(md, t, base, vertices, name);
  for (size_t f = 0; f + 1 < md.faceStart.size(); ++f) {
    const size_t begin = md.faceStart[f], end = md.faceStart[f + 1];
    const bool splits = md.hasNormals && end - begin >= 3;
    for (size_t c = begin; c < end; ++c)
      out[c] = splits ? split.VertexOf(c) : static_cast<uint32_t>(base + md.corners[c]);
  }
  return out;
}

void AppendFans(const MeshData& md, const std::vector<uint32_t>& cornerVertices,
                uint32_t materialOffset, std::vector<std::vector<uint32_t>>& triangleLists) {
  for (size_t f = 0; f + 1 < md.faceStart.size(); ++f) {
    const size_t start = md.faceStart[f], count = md.faceStart[f + 1] - start;
    if (count < 3) continue;  // points and lines draw nothing
    std::vector<uint32_t>& list =
        triangleLists[materialOffset + (md.hasMaterialList ? md.faceMaterial[f] : 0)];
    for (size_t k = 2; k < count; ++k) {
      list.push_back(cornerVertices[start]);
      list.push_back(cornerVertices[start + k - 1]);
      list.push_back(cornerVertices[start + k]);
    }
  }
}

}  // namespace detail
}  // namespace xfile
