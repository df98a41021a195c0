// The template parser: each standard template read by its known layout, the rest skipped.
#include "platform/xfile/xfile_parser.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace xfile {
namespace detail {
namespace {

uint32_t ColorByte(double c) {
  // As D3DXCOLOR's conversion to D3DCOLOR: clamp, then round.
  if (!(c > 0.0)) return 0;
  if (c >= 1.0) return 255;
  return static_cast<uint32_t>(static_cast<float>(c) * 255.0f + 0.5f);
}

struct Header {
  // Empty for a primitive-type identifier (binary), which is always skipped.
  std::string identifier;
  std::string name;
  std::string where;  // "line N" / "byte offset N" of the identifier

  std::string What() const {
    std::string s = identifier.empty() ? std::string("object") : "'" + identifier + "'";
    if (!name.empty()) s += " '" + name + "'";
    return s + " opened at " + where;
  }
};

class Parser {
 public:
  explicit Parser(Source& s) : s_(s) {}

  ParsedFile ParseFile() {
    for (;;) {
      const Tok t = s_.Peek();
      switch (t) {
        case Tok::End:
          return std::move(file_);
        case Tok::CBrace:
          s_.Consume();
          continue;  // a stray '}' after the last object
        case Tok::Template:
          SkipTemplate();
          continue;
        case Tok::OBrace:
          ReadReference();
          continue;  // a reference at the top level means nothing
        case Tok::Name:
        case Tok::TypeWord: {
          Header h = ReadHeader();
          if (EqualsNoCase(h.identifier, "Frame")) {
            file_.top.push_back({Node::Frame, ParseFrame(h, 1)});
          } else if (EqualsNoCase(h.identifier, "Mesh")) {
            file_.top.push_back({Node::Mesh, ParseMesh(h)});
          } else if (EqualsNoCase(h.identifier, "Material")) {
            ParseMaterial(h);
          } else {
            s_.SkipToCloseBrace(h.What());
          }
          continue;
        }
        default:
          s_.Expected("an object or template");
      }
    }
  }

 private:
  // identifier [name] '{' [GUID]
  Header ReadHeader() {
    Header h;
    h.where = s_.Where();
    if (s_.Peek() == Tok::TypeWord) {
      s_.Consume();
    } else {
      const std::string word = s_.PeekWord();
      if (!word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '-' ||
                            word[0] == '+' || word[0] == '.'))
        s_.Expected("an object, reference or '}'");
      h.identifier = s_.ReadName("an object identifier");
    }
    if (s_.Peek() == Tok::Name) h.name = s_.ReadName("an object name");
    if (s_.Peek() != Tok::OBrace)
      s_.Expected("'{' after '" + (h.identifier.empty() ? "object" : h.identifier) + "'");
    s_.Consume();
    if (s_.Peek() == Tok::Guid) s_.SkipGuid();
    return h;
  }

  void SkipTemplate() {
    const std::string where = s_.Where();
    s_.Consume();
    std::string name;
    if (s_.Peek() == Tok::Name) name = s_.ReadName("a template name");
    if (s_.Peek() != Tok::OBrace) s_.Expected("'{' after 'template'");
    s_.Consume();
    s_.SkipToCloseBrace("template '" + name + "' opened at " + where);
  }

  // '{' [name] [GUID] '}'; returns the name (empty for a GUID-only reference).
  std::string ReadReference() {
    s_.Consume();
    std::string name;
    if (s_.Peek() == Tok::Name) name = s_.ReadName("a reference name");
    if (s_.Peek() == Tok::Guid) s_.SkipGuid();
    if (s_.Peek() != Tok::CBrace) s_.Expected("'}' closing the reference");
    s_.Consume();
    return name;
  }

  // Reads the optional children of an object up to its '}'. `onObject` must consume the child
  // whole; `onReference` gets each reference's name.
  template <class OnObject, class OnReference>
  void Children(const Header& h, OnObject onObject, OnReference onReference) {
    for (;;) {
      const Tok t = s_.Peek();
      if (t == Tok::CBrace) {
        s_.Consume();
        return;
      }
      if (t == Tok::End) s_.Fail("expected '}' to close " + h.What() + ", found end of file");
      if (t == Tok::OBrace) {
        onReference(ReadReference());
        continue;
      }
      if (t == Tok::Template) {
        SkipTemplate();
        continue;
      }
      if (t == Tok::Name || t == Tok::TypeWord) {
        Header child = ReadHeader();
        onObject(child);
        continue;
      }
      s_.Expected("a child object, reference or '}' in " + h.What());
    }
  }

  void SkipChildren(const Header& h) {
    Children(
        h, [&](const Header& c) { s_.SkipToCloseBrace(c.What()); }, [](const std::string&) {});
  }

  // array of MeshFace: nFaces; { n; i0, ..., in-1 } * nFaces, every index below `limit`.
  void ReadFaces(uint32_t nFaces, uint32_t limit, const char* indexWhat, const char* arrayWhat,
                 std::vector<uint32_t>& start, std::vector<uint32_t>& corners) {
    s_.CheckCount(nFaces, 1, 0, arrayWhat);
    start.reserve(static_cast<size_t>(nFaces) + 1);
    start.push_back(0);
    for (uint32_t f = 0; f < nFaces; ++f) {
      const uint32_t n = s_.ReadUInt("a face index count");
      s_.CheckCount(n, 1, 0, "face indices");
      if (corners.size() + n > 0xFFFFFFFFull) s_.FailAtLast("too many face indices");
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t index = s_.ReadUInt(indexWhat);
        if (index >= limit)
          s_.FailAtLast(std::string(arrayWhat) + ": face " + std::to_string(f) + ": index " +
                        std::to_string(index) + " out of range (" + std::to_string(limit) + " " +
                        (limit == 1 ? "entry" : "entries") + ")");
        corners.push_back(index);
      }
      start.push_back(static_cast<uint32_t>(corners.size()));
    }
  }

  // What a value that is no finite float becomes: kept as it is (normals, which the builder
  // zeroes), read as 0 (texture coordinates), or refused naming the vertex (positions: a vertex at
  // NaN or at infinity has no place, and would make a wrong occluder).
  enum class NonFinite { Keep, Zero, Refuse };

  void ReadVectors(uint32_t count, int components, const char* what, std::vector<float>& out,
                   NonFinite rule) {
    s_.CheckCount(count, 0, static_cast<uint64_t>(components), what);
    out.resize(static_cast<size_t>(count) * components);
    for (size_t i = 0; i < out.size(); ++i) {
      const float v = static_cast<float>(s_.ReadFloat("a number"));
      if (rule == NonFinite::Refuse && !std::isfinite(v))
        s_.FailAtLast("vertex " + std::to_string(i / components) +
                      " is not finite (a coordinate reads as " +
                      (std::isnan(v) ? "NaN" : "infinite") + ")");
      out[i] = rule == NonFinite::Zero ? Finite(v) : v;
    }
  }

  // A count past the mesh's limit (xfile_mesh.h) is refused before anything of it is read.
  void CheckLimit(uint32_t count, uint32_t limit, const char* what) {
    if (count > limit)
      s_.FailAtLast("the mesh has " + std::to_string(count) + " " + what + ", more than the " +
                    std::to_string(limit) + " a mesh may have");
  }

  size_t ParseMesh(const Header& h) {
    MeshData m;
    m.nVertices = s_.ReadUInt("the vertex count of the mesh");
    CheckLimit(m.nVertices, MaxVertices, "vertices");
    ReadVectors(m.nVertices, 3, "vertices", m.positions, NonFinite::Refuse);
    const uint32_t nFaces = s_.ReadUInt("the face count of the mesh");
    CheckLimit(nFaces, MaxTriangles, "faces");
    ReadFaces(nFaces, m.nVertices, "a vertex index", "faces", m.faceStart, m.corners);

    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "MeshNormals")) {
            ParseNormals(c, m);
          } else if (EqualsNoCase(c.identifier, "MeshTextureCoords")) {
            ParseTextureCoords(c, m);
          } else if (EqualsNoCase(c.identifier, "MeshVertexColors")) {
            ParseVertexColors(c, m);
          } else if (EqualsNoCase(c.identifier, "MeshMaterialList")) {
            ParseMaterialList(c, m);
          } else if (EqualsNoCase(c.identifier, "TextureFilename")) {
            std::string t = ParseTextureFilename(c);
            if (!m.hasDirectTexture) {
              m.hasDirectTexture = true;
              m.directTexture = t;
            }
          } else {
            s_.SkipToCloseBrace(c.What());
          }
        },
        [](const std::string&) {});

    const size_t index = file_.meshes.size();
    file_.meshes.push_back(std::move(m));
    file_.meshReferenced.push_back(false);
    if (!h.name.empty()) namedMeshes_[h.name] = index;
    return index;
  }

  void ParseNormals(const Header& h, MeshData& m) {
    std::vector<float> normals;
    const uint32_t nNormals = s_.ReadUInt("the normal count");
    ReadVectors(nNormals, 3, "normals", normals, NonFinite::Keep);
    const uint32_t nFaceNormals = s_.ReadUInt("the face normal count");
    std::vector<uint32_t> start, corners;
    ReadFaces(nFaceNormals, nNormals, "a normal index", "face normals", start, corners);
    SkipChildren(h);
    if (m.normalsSeen) return;  // only the first MeshNormals counts
    m.normalsSeen = true;
    // Normals whose face lists do not match the mesh's faces are ignored (the mesh then has no
    // normals).
    if (start != m.faceStart) return;
    m.hasNormals = true;
    m.normals = std::move(normals);
    m.normalCorners = std::move(corners);
  }

  void ParseTextureCoords(const Header& h, MeshData& m) {
    std::vector<float> uvs;
    const uint32_t n = s_.ReadUInt("the texture coordinate count");
    ReadVectors(n, 2, "texture coordinates", uvs, NonFinite::Zero);
    SkipChildren(h);
    if (m.hasUV) return;  // the first set only
    m.hasUV = true;
    // One entry per vertex; extra entries are ignored and missing ones are zero.
    uvs.resize(static_cast<size_t>(m.nVertices) * 2, 0.0f);
    m.uvs = std::move(uvs);
  }

  void ParseVertexColors(const Header& h, MeshData& m) {
    const uint32_t n = s_.ReadUInt("the vertex color count");
    s_.CheckCount(n, 1, 4, "vertex colors");
    std::vector<uint32_t> colors(m.nVertices, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t index = s_.ReadUInt("a vertex index");
      if (index >= m.nVertices)
        s_.FailAtLast("vertex colors: index " + std::to_string(index) + " out of range (" +
                      std::to_string(m.nVertices) + " vertices)");
      double c[4];
      for (double& v : c) v = s_.ReadFloat("a color component");
      colors[index] = (ColorByte(c[3]) << 24) | (ColorByte(c[0]) << 16) | (ColorByte(c[1]) << 8) |
                      ColorByte(c[2]);
    }
    SkipChildren(h);
    if (m.hasColors) return;
    m.hasColors = true;
    m.colors = std::move(colors);
  }

  // The material index of each face the list names: a count, then the indexes, each below
  // nMaterials.
  std::vector<uint32_t> ReadMaterialIndexes(uint32_t nMaterials) {
    const uint32_t nFaceIndexes = s_.ReadUInt("the face index count");
    s_.CheckCount(nFaceIndexes, 1, 0, "material face indexes");
    std::vector<uint32_t> indexes;
    indexes.reserve(nFaceIndexes);
    for (uint32_t f = 0; f < nFaceIndexes; ++f) {
      const uint32_t index = s_.ReadUInt("a material index");
      if (index >= nMaterials)
        s_.FailAtLast("material list: face " + std::to_string(f) + ": material index " +
                      std::to_string(index) + " out of range (" + std::to_string(nMaterials) +
                      " materials)");
      indexes.push_back(index);
    }
    return indexes;
  }

  void ParseMaterialList(const Header& h, MeshData& m) {
    const uint32_t nMaterials = s_.ReadUInt("the material count");
    // Every material takes at least one value's room (a reference or an object), so the count is
    // bounded by the data even though missing materials are filled with defaults.
    s_.CheckCount(nMaterials, 1, 0, "materials");
    const std::vector<uint32_t> indexes = ReadMaterialIndexes(nMaterials);
    std::vector<Material> materials;
    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "Material")) {
            materials.push_back(ParseMaterial(c));
          } else {
            s_.SkipToCloseBrace(c.What());
          }
        },
        [&](const std::string& name) {
          if (name.empty()) {  // a reference by GUID only: not resolvable by name
            materials.push_back(DefaultMaterial());
            return;
          }
          auto it = namedMaterials_.find(name);
          if (it == namedMaterials_.end())
            s_.FailAtLast("reference to undefined material '" + name + "'");
          materials.push_back(it->second);
        });
    // The first list only; an empty list is no list.
    if (m.hasMaterialList || nMaterials == 0) return;
    m.hasMaterialList = true;
    // Fewer materials than declared: defaults; more: the extras are ignored.
    materials.resize(nMaterials, DefaultMaterial());
    m.materials = std::move(materials);
    // Faces without an entry take the last listed index (0 when none is listed).
    const size_t nFaces = m.faceStart.size() - 1;
    m.faceMaterial.assign(nFaces, indexes.empty() ? 0 : indexes.back());
    for (size_t f = 0; f < nFaces && f < indexes.size(); ++f) m.faceMaterial[f] = indexes[f];
  }

  Material ParseMaterial(const Header& h) {
    Material mat{};
    for (float& v : mat.diffuse) v = Finite(s_.ReadFloat("a faceColor component"));
    mat.power = Finite(s_.ReadFloat("the material power"));
    for (float& v : mat.specular) v = Finite(s_.ReadFloat("a specularColor component"));
    for (float& v : mat.emissive) v = Finite(s_.ReadFloat("an emissiveColor component"));
    bool haveTexture = false;
    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "TextureFilename")) {
            std::string t = ParseTextureFilename(c);
            if (!haveTexture) {
              haveTexture = true;
              mat.textureFilename = t;
            }
          } else {
            s_.SkipToCloseBrace(c.What());
          }
        },
        [](const std::string&) {});
    if (!h.name.empty()) namedMaterials_[h.name] = mat;
    return mat;
  }

  std::string ParseTextureFilename(const Header& h) {
    std::string name = s_.ReadString("the texture file name string");
    SkipChildren(h);
    return name;
  }

  size_t ParseFrame(const Header& h, int depth) {
    if (depth > MaxFrameDepth)
      throw ParseError(s_.name() + ": " + h.where + ": frames nested more than " +
                       std::to_string(MaxFrameDepth) + " deep");
    FrameData frame;
    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "Frame")) {
            frame.children.push_back({Node::Frame, ParseFrame(c, depth + 1)});
          } else if (EqualsNoCase(c.identifier, "Mesh")) {
            frame.children.push_back({Node::Mesh, ParseMesh(c)});
          } else if (EqualsNoCase(c.identifier, "FrameTransformMatrix")) {
            double m[16];
            for (double& v : m) {
              const double x = s_.ReadFloat("a matrix element");
              v = std::isfinite(x) ? x : 0.0;
            }
            SkipChildren(c);
            if (!frame.hasMatrix) {  // the first one applies, wherever it stands among the children
              frame.hasMatrix = true;
              std::memcpy(frame.matrix, m, sizeof m);
            }
          } else {
            s_.SkipToCloseBrace(c.What());
          }
        },
        [&](const std::string& name) {
          // A reference to a mesh instances it here; references to anything else are ignored.
          auto it = namedMeshes_.find(name);
          if (it == namedMeshes_.end()) return;
          frame.children.push_back({Node::Mesh, it->second});
          file_.meshReferenced[it->second] = true;
        });
    const size_t index = file_.frames.size();
    file_.frames.push_back(std::move(frame));
    return index;
  }

  Source& s_;
  ParsedFile file_;
  std::unordered_map<std::string, Material> namedMaterials_;
  std::unordered_map<std::string, size_t> namedMeshes_;
};

}  // namespace

Material DefaultMaterial() {
  Material m{};
  m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = m.diffuse[3] = 1.0f;
  return m;
}

float Finite(double v) {
  if (!std::isfinite(v)) return 0.0f;
  return static_cast<float>(v);
}

ParsedFile ParseObjects(Source& source) { return Parser(source).ParseFile(); }

}  // namespace detail
}  // namespace xfile
