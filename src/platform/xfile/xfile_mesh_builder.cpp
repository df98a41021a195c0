// The merged-mesh builder: the frame hierarchy walked from the top, each mesh emitted under its world
// transform with its materials appended, its vertices split by normal and its polygons cut into fans.
#include "platform/xfile/xfile_mesh_builder.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace xfile::detail {
namespace {

struct Matrix {
  double m[16];
  static Matrix Identity() {
    Matrix r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
  }
  // this * b (row vectors: apply this first, then b).
  Matrix operator*(const Matrix& b) const {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * b.m[k * 4 + j];
        r.m[i * 4 + j] = s;
      }
    return r;
  }
  bool IsIdentity() const {
    for (int i = 0; i < 16; ++i)
      if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
    return true;
  }
};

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

class Builder {
 public:
  Builder(const ParsedFile& file, const std::string& name) : file_(file), name_(name) {}

  Mesh Build() {
    for (const Node& n : file_.top) {
      if (n.kind == Node::kFrame) {
        VisitFrame(n.index, Matrix::Identity(), 1);
      } else if (!file_.meshReferenced[n.index]) {
        // A top-level mesh that a frame references is emitted only through the frame.
        Emit(file_.meshes[n.index], Matrix::Identity());
      }
    }
    if (emitted_ == 0) throw ParseError(name_ + ": no mesh");
    size_t total = 0;
    for (const auto& b : buckets_) total += b.size();
    if (total > 0xFFFFFFFFull || mesh_.vertices.size() > 0xFFFFFFFFull)
      throw ParseError(name_ + ": mesh too large");
    mesh_.indices.reserve(total);
    for (const auto& b : buckets_) {
      mesh_.subsets.push_back({static_cast<uint32_t>(mesh_.indices.size()), static_cast<uint32_t>(b.size())});
      mesh_.indices.insert(mesh_.indices.end(), b.begin(), b.end());
    }
    return std::move(mesh_);
  }

 private:
  void VisitFrame(size_t index, const Matrix& parent, int depth) {
    if (depth > kMaxFrameDepth) throw ParseError(name_ + ": frames nested too deep");
    const FrameData& f = file_.frames[index];
    Matrix world = parent;
    if (f.hasMatrix) {
      Matrix local;
      std::memcpy(local.m, f.matrix, sizeof local.m);
      world = local * parent;
    }
    for (const Node& n : f.children) {
      if (n.kind == Node::kFrame)
        VisitFrame(n.index, world, depth + 1);
      else
        Emit(file_.meshes[n.index], world);
    }
  }

  void Emit(const MeshData& md, const Matrix& w) {
    ++emitted_;
    const bool identity = w.IsIdentity();
    // Normal matrix: the cofactor matrix of the upper 3x3 (= det * inverse transpose), sign-corrected;
    // the scale does not matter since normals are renormalised.
    double nm[9];
    {
      const double a = w.m[0], b = w.m[1], c = w.m[2], d = w.m[4], e = w.m[5], f = w.m[6], g = w.m[8], h = w.m[9],
                   i = w.m[10];
      const double cof[9] = {e * i - f * h, -(d * i - f * g), d * h - e * g, -(b * i - c * h), a * i - c * g,
                             -(a * h - b * g), b * f - c * e, -(a * f - c * d), a * e - b * d};
      const double det = a * cof[0] + b * cof[1] + c * cof[2];
      const double sign = det < 0 ? -1.0 : 1.0;
      for (int k = 0; k < 9; ++k) nm[k] = cof[k] * sign;
    }
    // With row vectors p' = p M, normals go n' = n (M^-1)^T; (M^-1)^T = cof / det, so n'_j = sum_i n_i cof[i][j].
    auto transformNormal = [&](const float* n, float* out) {
      double x = n[0], y = n[1], z = n[2];
      if (!identity) {
        const double tx = x * nm[0] + y * nm[3] + z * nm[6];
        const double ty = x * nm[1] + y * nm[4] + z * nm[7];
        const double tz = x * nm[2] + y * nm[5] + z * nm[8];
        x = tx, y = ty, z = tz;
      }
      const double len = std::sqrt(x * x + y * y + z * z);
      if (!(len > 0) || !std::isfinite(len)) {
        out[0] = out[1] = out[2] = 0.0f;  // NaN or zero normals stay zero
        return;
      }
      out[0] = static_cast<float>(x / len);
      out[1] = static_cast<float>(y / len);
      out[2] = static_cast<float>(z / len);
    };

    // Materials of this mesh, appended after those of the meshes before it.
    const uint32_t materialOffset = static_cast<uint32_t>(mesh_.materials.size());
    if (md.hasMaterialList) {
      mesh_.materials.insert(mesh_.materials.end(), md.materials.begin(), md.materials.end());
    } else {
      mesh_.materials.push_back(DefaultMaterial());
    }
    if (md.hasDirectTexture && mesh_.materials[materialOffset].textureFilename.empty())
      mesh_.materials[materialOffset].textureFilename = md.directTexture;
    buckets_.resize(mesh_.materials.size());
    mesh_.hasNormals |= md.hasNormals;
    mesh_.hasTextureCoords |= md.hasUV;
    mesh_.hasColors |= md.hasColors;

    // One output vertex per file vertex, in file order.
    const size_t base = mesh_.vertices.size();
    mesh_.vertices.resize(base + md.nVertices);
    for (uint32_t v = 0; v < md.nVertices; ++v) {
      Vertex& out = mesh_.vertices[base + v];
      const float* p = &md.positions[static_cast<size_t>(v) * 3];
      if (identity) {
        out.position[0] = p[0], out.position[1] = p[1], out.position[2] = p[2];
      } else {
        for (int j = 0; j < 3; ++j)
          out.position[j] = Finite(p[0] * w.m[j] + p[1] * w.m[4 + j] + p[2] * w.m[8 + j] + w.m[12 + j]);
      }
      out.normal[0] = out.normal[1] = out.normal[2] = 0.0f;
      out.uv[0] = md.hasUV ? md.uvs[static_cast<size_t>(v) * 2] : 0.0f;
      out.uv[1] = md.hasUV ? md.uvs[static_cast<size_t>(v) * 2 + 1] : 0.0f;
      out.color = md.hasColors ? md.colors[v] : 0xFFFFFFFFu;
    }

    // Vertex splitting by normal value (see the comment at Vertex in xfile.h).
    std::vector<uint32_t> firstNormal;  // normal index first used with each position, or ~0u
    std::unordered_map<SplitKey, uint32_t, SplitKeyHash> split;
    if (md.hasNormals) firstNormal.assign(md.nVertices, ~0u);

    auto outputVertex = [&](size_t corner) -> uint32_t {
      const uint32_t p = md.corners[corner];
      if (!md.hasNormals) return static_cast<uint32_t>(base + p);
      const uint32_t ni = md.normalCorners[corner];
      const float* n = &md.normals[static_cast<size_t>(ni) * 3];
      if (firstNormal[p] == ~0u) {
        firstNormal[p] = ni;
        transformNormal(n, mesh_.vertices[base + p].normal);
        return static_cast<uint32_t>(base + p);
      }
      const float* f = &md.normals[static_cast<size_t>(firstNormal[p]) * 3];
      const SplitKey key{p, {FloatKey(n[0]), FloatKey(n[1]), FloatKey(n[2])}};
      if (key.n[0] == FloatKey(f[0]) && key.n[1] == FloatKey(f[1]) && key.n[2] == FloatKey(f[2]))
        return static_cast<uint32_t>(base + p);
      auto it = split.find(key);
      if (it != split.end()) return it->second;
      if (mesh_.vertices.size() >= 0xFFFFFFFFull) throw ParseError(name_ + ": mesh too large");
      const uint32_t index = static_cast<uint32_t>(mesh_.vertices.size());
      Vertex copy = mesh_.vertices[base + p];
      transformNormal(n, copy.normal);
      mesh_.vertices.push_back(copy);
      split.emplace(key, index);
      return index;
    };

    const size_t nFaces = md.faceStart.size() - 1;
    for (size_t f = 0; f < nFaces; ++f) {
      const size_t start = md.faceStart[f], count = md.faceStart[f + 1] - start;
      if (count < 3) continue;  // points and lines draw nothing
      const uint32_t attribute = materialOffset + (md.hasMaterialList ? md.faceMaterial[f] : 0);
      std::vector<uint32_t>& bucket = buckets_[attribute];
      const uint32_t v0 = outputVertex(start);
      uint32_t prev = outputVertex(start + 1);
      for (size_t k = 2; k < count; ++k) {  // a fan: (v0, v1, v2), (v0, v2, v3), ...
        const uint32_t cur = outputVertex(start + k);
        bucket.push_back(v0);
        bucket.push_back(prev);
        bucket.push_back(cur);
        prev = cur;
      }
    }
  }

  const ParsedFile& file_;
  const std::string& name_;
  Mesh mesh_;
  std::vector<std::vector<uint32_t>> buckets_;
  size_t emitted_ = 0;
};

}  // namespace

Mesh BuildMesh(const ParsedFile& file, const std::string& name) { return Builder(file, name).Build(); }

}  // namespace xfile::detail
