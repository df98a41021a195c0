// The .X reader: header, parser of the standard templates (driven by their known layouts) over a token
// Source, and the build of one merged mesh from every mesh of the file, each under its frames' transforms.
#include "platform/xfile/xfile.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/file_path.h"
#include "platform/xfile/xfile_internal.h"

namespace xfile {
namespace {

using detail::EqualsNoCase;
using detail::ParseError;
using detail::Source;
using detail::Tok;

// Both walks count from 1 and compare with > here, ParseFrame while reading and VisitFrame while
// building, so 64 nested levels pass and the 65th throws. Both recurse once per level, so this
// number also bounds their stack use.
constexpr int kMaxFrameDepth = 64;  // nested Frames; deeper files are rejected rather than risking the stack

// White with everything else zero or empty. It stands in wherever a mesh has no usable material
// list, a list holds fewer materials than it declares, or a reference gives no name.
Material DefaultMaterial() {
  Material m{};
  m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = m.diffuse[3] = 1.0f;
  return m;
}

// Non-finite values (1.#QNAN0, 1.#INF00) become 0 where they would poison positions, UVs and colours.
float Finite(double v) {
  if (!std::isfinite(v)) return 0.0f;
  return static_cast<float>(v);
}

// Maps a colour component to 0..255; 0.5 gives 127.5 + 0.5 = 128. The first test is written as !(c
// > 0.0) so that NaN, which fails every comparison, also ends as 0 and never reaches the integer
// cast.
uint32_t ColorByte(double c) {
  // As D3DXCOLOR's conversion to D3DCOLOR: clamp, then round.
  if (!(c > 0.0)) return 0;
  if (c >= 1.0) return 255;
  return static_cast<uint32_t>(static_cast<float>(c) * 255.0f + 0.5f);
}

// One Mesh object as read, before any frame transform. The has... flags say whether the arrays
// beside them are filled, and Emit checks them before indexing. Indices stored here were checked
// against their arrays while reading, so the build step uses them without testing again.
struct MeshData {
  uint32_t nVertices = 0;
  std::vector<float> positions;       // 3 per vertex
  // Face f owns corners[faceStart[f]] up to but not including corners[faceStart[f + 1]]. A
  // triangle followed by a quad gives {0, 3, 7}. The leading 0 is there even with no faces, so
  // size() - 1 is the face count.
  std::vector<uint32_t> faceStart;    // nFaces + 1 offsets into corners
  std::vector<uint32_t> corners;      // vertex index of every face corner
  bool hasNormals = false;
  std::vector<float> normals;         // 3 per normal
  std::vector<uint32_t> normalCorners;  // normal index of every face corner (same layout as corners)
  // Set by the first MeshNormals even when it is rejected, whereas hasNormals is set only when it
  // is accepted. Without the difference, a second block could replace a rejected first one.
  bool normalsSeen = false;
  bool hasUV = false;
  std::vector<float> uvs;             // 2 per vertex
  bool hasColors = false;
  std::vector<uint32_t> colors;       // per vertex
  bool hasMaterialList = false;
  // Sized to the mesh's face count whatever the file listed, so Emit can index it by face.
  std::vector<uint32_t> faceMaterial;  // per face (already expanded)
  std::vector<Material> materials;
  bool hasDirectTexture = false;
  std::string directTexture;          // TextureFilename directly under the Mesh
};

// A link to a frame or mesh by its index in Parser::frames or Parser::meshes. Indices stay valid
// while those vectors grow, which pointers would not.
struct Node {
  enum Kind { kFrame, kMesh } kind;
  size_t index;
};

struct FrameData {
  bool hasMatrix = false;
  // Left uninitialised until hasMatrix is set, so test that first. Elements keep file order, with
  // the translation in 12 to 14 as Matrix uses it.
  double matrix[16];
  std::vector<Node> children;
};

// What ReadHeader learned about an object whose '{' is already consumed. It is passed down so that
// an error found much later can still name the object and where it began.
struct Header {
  std::string identifier;  // empty for a primitive-type identifier (binary), which is always skipped
  std::string name;
  std::string where;       // "line N" / "byte offset N" of the identifier

  std::string What() const {
    std::string s = identifier.empty() ? std::string("object") : "'" + identifier + "'";
    if (!name.empty()) s += " '" + name + "'";
    return s + " opened at " + where;
  }
};

// Reads the file in a single pass over the Source into flat lists that Builder walks afterwards.
// The object parsers are entered just after the object's '{' and return with its '}' consumed; a
// new one must do the same or the caller loses its place. As there is one pass, a name resolves
// only to an object that was complete before the reference.
class Parser {
 public:
  explicit Parser(Source& s) : s_(s) {}

  void ParseFile() {
    for (;;) {
      const Tok t = s_.Peek();
      switch (t) {
        case Tok::End: return;
        case Tok::CBrace: s_.Consume(); continue;  // a stray '}' after the last object
        case Tok::Template: SkipTemplate(); continue;
        case Tok::OBrace: ReadReference(); continue;  // a reference at the top level means nothing
        case Tok::Name:
        case Tok::TypeWord: {
          Header h = ReadHeader();
          if (EqualsNoCase(h.identifier, "Frame")) {
            top_.push_back({Node::kFrame, ParseFrame(h, 1)});
          } else if (EqualsNoCase(h.identifier, "Mesh")) {
            top_.push_back({Node::kMesh, ParseMesh(h)});
          } else if (EqualsNoCase(h.identifier, "Material")) {
            // The returned material is dropped here; a named one stays in namedMaterials_, where
            // later material lists find it.
            ParseMaterial(h);
          } else {
            s_.SkipToCloseBrace(h.What());
          }
          continue;
        }
        // The loop relies on Expected not returning: the token has not been consumed, so going
        // round again would meet it forever.
        default: s_.Expected("an object or template");
      }
    }
  }

  std::vector<MeshData> meshes;
  // Runs parallel to meshes, one flag for each. ParseFrame sets it when a reference instances the
  // mesh, and Build then leaves out the top-level copy.
  std::vector<bool> meshReferenced;
  std::vector<FrameData> frames;
  // Top-level frames and meshes in file order, the roots from which Build reaches the rest.
  std::vector<Node> top_;

 private:
  // identifier [name] '{' [GUID]
  Header ReadHeader() {
    Header h;
    // Taken before anything is consumed, so messages point at the identifier and not at the brace
    // or the data behind it.
    h.where = s_.Where();
    if (s_.Peek() == Tok::TypeWord) {
      s_.Consume();
    } else {
      const std::string word = s_.PeekWord();
      // A word that starts like a number is refused as an identifier. Data left over after an
      // object's known fields, such as one value too many, is then reported where it stands
      // instead of as a missing '{' further on.
      if (!word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '-' || word[0] == '+' || word[0] == '.'))
        s_.Expected("an object, reference or '}'");
      h.identifier = s_.ReadName("an object identifier");
    }
    if (s_.Peek() == Tok::Name) h.name = s_.ReadName("an object name");
    if (s_.Peek() != Tok::OBrace) s_.Expected("'{' after '" + (h.identifier.empty() ? "object" : h.identifier) + "'");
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
    // The template's body is passed over unread, because the parsers here have the standard
    // layouts built in. A file that redefines a standard template does not change how its objects
    // are read.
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

  // Reads the optional children of an object up to its '}'. `onObject` must consume the child whole;
  // `onReference` gets each reference's name.
  template <class OnObject, class OnReference>
  void Children(const Header& h, OnObject onObject, OnReference onReference) {
    // Children may come in any order and number, and templates may stand between them. The caller
    // must have read all of the object's own fields first, since what follows is taken as a child,
    // a reference or the closing brace.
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
    // Used by parsers with no interest in children, but still needed: it is what consumes their
    // closing '}'.
    Children(h, [&](const Header& c) { s_.SkipToCloseBrace(c.What()); }, [](const std::string&) {});
  }

  // array of MeshFace: nFaces; { n; i0, ..., in-1 } * nFaces, every index below `limit`.
  void ReadFaces(uint32_t nFaces, uint32_t limit, const char* indexWhat, const char* arrayWhat,
                 std::vector<uint32_t>& start, std::vector<uint32_t>& corners) {
    // The count comes from the file, so it is checked against the data before the reserve below
    // allocates by it. The same order holds in ReadVectors and ParseMaterialList.
    s_.CheckCount(nFaces, 1, 0, arrayWhat);
    start.reserve(static_cast<size_t>(nFaces) + 1);
    start.push_back(0);
    for (uint32_t f = 0; f < nFaces; ++f) {
      const uint32_t n = s_.ReadUInt("a face index count");
      s_.CheckCount(n, 1, 0, "face indices");
      // Offsets are stored as 32-bit values, so the running total has to fit before the cast
      // further down. The sum is compared with a 64-bit constant.
      if (corners.size() + n > 0xFFFFFFFFull) s_.FailAtLast("too many face indices");
      for (uint32_t k = 0; k < n; ++k) {
        // Checked against limit at once, while the error can still name the face and give the
        // position of the value. With a limit of 0 every index fails, so a mesh without vertices
        // can have only faces with no indices.
        const uint32_t index = s_.ReadUInt(indexWhat);
        if (index >= limit)
          s_.FailAtLast(std::string(arrayWhat) + ": face " + std::to_string(f) + ": index " + std::to_string(index) +
                        " out of range (" + std::to_string(limit) + " " + (limit == 1 ? "entry" : "entries") + ")");
        corners.push_back(index);
      }
      start.push_back(static_cast<uint32_t>(corners.size()));
    }
  }

  void ReadVectors(uint32_t count, int components, const char* what, std::vector<float>& out, bool keepNonFinite) {
    s_.CheckCount(count, 0, static_cast<uint64_t>(components), what);
    // The count is widened before the multiplication, so the product is not cut to 32 bits where
    // size_t is larger.
    out.resize(static_cast<size_t>(count) * components);
    for (size_t i = 0; i < out.size(); ++i) {
      const double v = s_.ReadFloat("a number");
      // Normals are read with keepNonFinite so that transformNormal sees the NaN and zeroes the
      // whole vector. Cleaning one component here would turn (NaN, 0, 1) into the plausible but
      // wrong normal (0, 0, 1).
      out[i] = keepNonFinite ? static_cast<float>(v) : Finite(v);
    }
  }

  size_t ParseMesh(const Header& h) {
    MeshData m;
    m.nVertices = s_.ReadUInt("the vertex count of the mesh");
    ReadVectors(m.nVertices, 3, "vertices", m.positions, false);
    const uint32_t nFaces = s_.ReadUInt("the face count of the mesh");
    // Faces have to be read before the children: ParseNormals compares its layout with faceStart,
    // and ParseMaterialList takes the face count from it.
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

    // The mesh is stored only after its children are read, so its index is the size at this
    // moment. meshes and meshReferenced must grow together.
    const size_t index = meshes.size();
    meshes.push_back(std::move(m));
    meshReferenced.push_back(false);
    // A later mesh of the same name takes over the name for the references that follow; frames
    // that already hold the earlier index keep that mesh.
    if (!h.name.empty()) namedMeshes_[h.name] = index;
    return index;
  }

  void ParseNormals(const Header& h, MeshData& m) {
    std::vector<float> normals;
    const uint32_t nNormals = s_.ReadUInt("the normal count");
    ReadVectors(nNormals, 3, "normals", normals, true);
    const uint32_t nFaceNormals = s_.ReadUInt("the face normal count");
    std::vector<uint32_t> start, corners;
    ReadFaces(nFaceNormals, nNormals, "a normal index", "face normals", start, corners);
    SkipChildren(h);
    // The return stands after the whole block was read, so a repeated block is still checked and
    // its '}' consumed; a bad index in it fails the file although its data would be dropped.
    // Texture coordinates, colours and material lists follow the same order.
    if (m.normalsSeen) return;  // only the first MeshNormals counts
    m.normalsSeen = true;
    // Normals whose face lists do not match the mesh's faces are ignored (the mesh then has no normals).
    if (start != m.faceStart) return;
    // Equal offsets mean the same number of faces with the same number of corners each, so
    // normalCorners[k] belongs to the same corner as corners[k]. Emit indexes both with one number
    // and depends on this.
    m.hasNormals = true;
    m.normals = std::move(normals);
    m.normalCorners = std::move(corners);
  }

  void ParseTextureCoords(const Header& h, MeshData& m) {
    std::vector<float> uvs;
    const uint32_t n = s_.ReadUInt("the texture coordinate count");
    ReadVectors(n, 2, "texture coordinates", uvs, false);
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
    // Vertices that the list does not mention stay opaque white, the same value Emit gives to a
    // mesh without colours. If an index occurs twice, the later colour wins.
    std::vector<uint32_t> colors(m.nVertices, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t index = s_.ReadUInt("a vertex index");
      if (index >= m.nVertices)
        s_.FailAtLast("vertex colors: index " + std::to_string(index) + " out of range (" +
                      std::to_string(m.nVertices) + " vertices)");
      double c[4];
      for (double& v : c) v = s_.ReadFloat("a color component");
      // The file gives red, green, blue, alpha; the packed value holds alpha in the top byte, then
      // red, green and blue. Opaque red, 1 0 0 1, becomes 0xFFFF0000.
      colors[index] = (ColorByte(c[3]) << 24) | (ColorByte(c[0]) << 16) | (ColorByte(c[1]) << 8) | ColorByte(c[2]);
    }
    SkipChildren(h);
    if (m.hasColors) return;
    m.hasColors = true;
    m.colors = std::move(colors);
  }

  void ParseMaterialList(const Header& h, MeshData& m) {
    const uint32_t nMaterials = s_.ReadUInt("the material count");
    // Every material takes at least one value's room (a reference or an object), so the count is bounded
    // by the data even though missing materials are filled with defaults.
    s_.CheckCount(nMaterials, 1, 0, "materials");
    const uint32_t nFaceIndexes = s_.ReadUInt("the face index count");
    s_.CheckCount(nFaceIndexes, 1, 0, "material face indexes");
    std::vector<uint32_t> indexes;
    indexes.reserve(nFaceIndexes);
    for (uint32_t f = 0; f < nFaceIndexes; ++f) {
      const uint32_t index = s_.ReadUInt("a material index");
      if (index >= nMaterials)
        s_.FailAtLast("material list: face " + std::to_string(f) + ": material index " + std::to_string(index) +
                      " out of range (" + std::to_string(nMaterials) + " materials)");
      indexes.push_back(index);
    }
    std::vector<Material> materials;
    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "Material")) {
            // ParseMaterial also registers a named inline material, so a later list, even in
            // another mesh, can refer to it.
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
          // An unknown material name fails the file, unlike an unknown name in a frame, which is
          // ignored. The material has to be defined earlier in the file than the list that uses
          // it.
          if (it == namedMaterials_.end()) s_.FailAtLast("reference to undefined material '" + name + "'");
          materials.push_back(it->second);
        });
    if (m.hasMaterialList || nMaterials == 0) return;  // the first list only; an empty list is no list
    m.hasMaterialList = true;
    // Fewer materials than declared: defaults; more: the extras are ignored.
    materials.resize(nMaterials, DefaultMaterial());
    m.materials = std::move(materials);
    // Faces without an entry take the last listed index (0 when none is listed).
    const size_t nFaces = m.faceStart.size() - 1;
    // Filling with the last index first and then copying what is listed handles short and long
    // lists alike. Six faces with the list {0, 1} end as 0, 1, 1, 1, 1, 1; entries beyond the last
    // face are not copied.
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
    // Registered after the children are read, so the stored copy includes the texture name. A
    // repeated name replaces the earlier material for later references, while lists already read
    // keep their own copies.
    if (!h.name.empty()) namedMaterials_[h.name] = mat;
    return mat;
  }

  std::string ParseTextureFilename(const Header& h) {
    std::string name = s_.ReadString("the texture file name string");
    SkipChildren(h);
    return name;
  }

  // Returns the frame's index in frames. The frame is built in a local variable and stored once
  // its children are done, so nested calls can grow the vector without disturbing it, and a child
  // always has a lower index than its parent. Links between frames therefore cannot form a cycle.
  size_t ParseFrame(const Header& h, int depth) {
    if (depth > kMaxFrameDepth)
      throw ParseError(s_.name() + ": " + h.where + ": frames nested more than " + std::to_string(kMaxFrameDepth) +
                       " deep");
    FrameData frame;
    Children(
        h,
        [&](const Header& c) {
          if (EqualsNoCase(c.identifier, "Frame")) {
            frame.children.push_back({Node::kFrame, ParseFrame(c, depth + 1)});
          } else if (EqualsNoCase(c.identifier, "Mesh")) {
            frame.children.push_back({Node::kMesh, ParseMesh(c)});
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
          // The mesh's data is not duplicated, only its index. Each such link makes Emit add the
          // mesh once more under that frame's transform. A reference without a name finds nothing,
          // as unnamed meshes are not registered.
          frame.children.push_back({Node::kMesh, it->second});
          meshReferenced[it->second] = true;
        });
    const size_t index = frames.size();
    frames.push_back(std::move(frame));
    return index;
  }

  Source& s_;
  std::unordered_map<std::string, Material> namedMaterials_;
  std::unordered_map<std::string, size_t> namedMeshes_;
};

// ---- Building the merged mesh ----

struct Matrix {
  double m[16];
  static Matrix Identity() {
    Matrix r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
  }
  // this * b (row vectors: apply this first, then b).
  Matrix operator*(const Matrix& b) const {
    // Element (i, j) is row i of this times column j of b. The sums go to a separate result, so an
    // operand may also be the target of the assignment.
    Matrix r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * b.m[k * 4 + j];
        r.m[i * 4 + j] = s;
      }
    return r;
  }
  // An exact comparison, with the diagonal at indices 0, 5, 10 and 15. A matrix that is off by a
  // rounding error just takes the general path in Emit.
  bool IsIdentity() const {
    for (int i = 0; i < 16; ++i)
      if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
    return true;
  }
};

// Identifies an extra vertex within one Emit call: the file's position index plus the bits of the
// untransformed normal. Values are compared, not normal indices, so equal normals listed twice in
// the file still share a vertex.
struct SplitKey {
  uint32_t position;
  uint32_t n[3];
  bool operator==(const SplitKey& o) const {
    return position == o.position && n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2];
  }
};
struct SplitKeyHash {
  size_t operator()(const SplitKey& k) const {
    // Must mix the same fields that operator== compares, or equal keys could land in different
    // buckets. The last step folds the high bits down, which matters where the table uses the low
    // ones.
    uint64_t h = k.position * 0x9E3779B97F4A7C15ull;
    for (uint32_t v : k.n) h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

uint32_t FloatKey(float f) {
  // The comparison is true for -0 as well, and the assignment then stores +0. Without it, two
  // equal normals could have different bits and split a vertex for nothing. NaN keeps its bits and
  // so can match itself as a key, which a float comparison would not allow.
  if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same normal component
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Turns the parser's lists into one Mesh. Build walks the roots, VisitFrame carries the
// accumulated transform down, and Emit appends vertices and materials while sorting triangles into
// one bucket per material; Build then joins the buckets into the index list. It holds references
// to the parser and the name, which must outlive it, and moves its result out, so one instance
// serves one Build.
class Builder {
 public:
  Builder(const Parser& p, const std::string& name) : p_(p), name_(name) {}

  void Build(Mesh& out) {
    for (const Node& n : p_.top_) {
      if (n.kind == Node::kFrame) {
        VisitFrame(n.index, Matrix::Identity(), 1);
      } else if (!p_.meshReferenced[n.index]) {
        // A top-level mesh that a frame references is emitted only through the frame.
        Emit(p_.meshes[n.index], Matrix::Identity());
      }
    }
    // Counts emitted meshes, not triangles: a mesh without faces is accepted, while a file with
    // only materials or empty frames is refused.
    if (emitted_ == 0) throw ParseError(name_ + ": no mesh");
    size_t total = 0;
    for (const auto& b : buckets_) total += b.size();
    // Subset starts, subset counts and vertex indices are 32-bit, so the totals are checked before
    // the casts below.
    if (total > 0xFFFFFFFFull || mesh_.vertices.size() > 0xFFFFFFFFull)
      throw ParseError(name_ + ": mesh too large");
    mesh_.indices.reserve(total);
    for (const auto& b : buckets_) {
      // The start is the index count before this bucket is added. Empty buckets get a subset too,
      // with count 0, so that subset i keeps matching material i.
      mesh_.subsets.push_back({static_cast<uint32_t>(mesh_.indices.size()), static_cast<uint32_t>(b.size())});
      mesh_.indices.insert(mesh_.indices.end(), b.begin(), b.end());
    }
    out = std::move(mesh_);
  }

 private:
  void VisitFrame(size_t index, const Matrix& parent, int depth) {
    if (depth > kMaxFrameDepth) throw ParseError(name_ + ": frames nested too deep");
    const FrameData& f = p_.frames[index];
    Matrix world = parent;
    if (f.hasMatrix) {
      Matrix local;
      std::memcpy(local.m, f.matrix, sizeof local.m);
      // The frame's own matrix applies first, then the parent's. With a local scale of 2 under a
      // parent that moves by (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0) and then to (12, 0,
      // 0); the other order would give (22, 0, 0).
      world = local * parent;
    }
    for (const Node& n : f.children) {
      if (n.kind == Node::kFrame)
        VisitFrame(n.index, world, depth + 1);
      else
        Emit(p_.meshes[n.index], world);
    }
  }

  void Emit(const MeshData& md, const Matrix& w) {
    ++emitted_;
    // Lets untransformed meshes keep their file positions bit for bit and skips the matrix work
    // for their normals.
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
      // Cofactors carry the determinant's sign, so a mirroring matrix would turn normals inside
      // out. For a scale of (-1, 1, 1) the cofactor diagonal is (1, -1, -1) and det is -1;
      // corrected it is (-1, 1, 1), which mirrors x and leaves y and z alone. Nothing is divided
      // by det, so a flat scale with det 0 causes no division by zero.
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
      // Written as !(len > 0) so that NaN is caught together with zero; the second test catches
      // infinity.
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
    // A texture given directly under the mesh goes to the first of its materials, and only if that
    // one names none. The entry exists in both cases above, because hasMaterialList is never set
    // for an empty list.
    if (md.hasDirectTexture && mesh_.materials[materialOffset].textureFilename.empty())
      mesh_.materials[materialOffset].textureFilename = md.directTexture;
    // Has to follow the material changes, so that there is a bucket for every material before
    // faces are sorted in. Growing keeps the triangles of earlier meshes.
    buckets_.resize(mesh_.materials.size());
    // The flags describe the merged mesh, so one mesh with the data sets them for all. Vertices of
    // meshes without it hold the fillers: zero normal, zero UV or white.
    mesh_.hasNormals |= md.hasNormals;
    mesh_.hasTextureCoords |= md.hasUV;
    mesh_.hasColors |= md.hasColors;

    // One output vertex per file vertex, in file order.
    const size_t base = mesh_.vertices.size();
    // Takes the whole block in one go, so file vertex v sits at base + v and split copies can only
    // come after it.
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
    // Local to this call, so a mesh instanced twice gets separate split vertices, each with
    // normals under its own transform.
    std::unordered_map<SplitKey, uint32_t, SplitKeyHash> split;
    if (md.hasNormals) firstNormal.assign(md.nVertices, ~0u);

    // Gives the output index for a face corner. The first normal used with a position goes into
    // the original vertex; a different one gets an appended copy, found again through split. A
    // cube with 8 positions and one normal per side keeps 8 vertices and adds 16, as each corner
    // meets three normals.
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
      // Copied to a local first, since the push_back may move the vector's storage. Position, UV
      // and colour carry over; the normal is then overwritten.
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
      // This reference holds through the loop because outputVertex may grow the vertices but
      // leaves buckets_ alone.
      std::vector<uint32_t>& bucket = buckets_[attribute];
      const uint32_t v0 = outputVertex(start);
      uint32_t prev = outputVertex(start + 1);
      // A face with n corners gives n - 2 triangles and keeps its winding; the quad 0 1 2 3
      // becomes 0 1 2 and 0 2 3.
      for (size_t k = 2; k < count; ++k) {  // a fan: (v0, v1, v2), (v0, v2, v3), ...
        const uint32_t cur = outputVertex(start + k);
        bucket.push_back(v0);
        bucket.push_back(prev);
        bucket.push_back(cur);
        prev = cur;
      }
    }
  }

  const Parser& p_;
  const std::string& name_;
  Mesh mesh_;
  std::vector<std::vector<uint32_t>> buckets_;
  size_t emitted_ = 0;
};

bool Digits(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// Makes raw header bytes printable for a message: a line feed becomes \x0A. Bytes from 0x80 up are
// escaped whether char is signed or not, as they fail one of the two range tests.
std::string Quote(const uint8_t* p, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(p[i]);
    if (c >= 0x20 && c < 0x7F) {
      s.push_back(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      s += "\\x";
      s.push_back(hex[(p[i] >> 4) & 15]);
      s.push_back(hex[p[i] & 15]);
    }
  }
  return s + "\"";
}

// Checks the 16 header bytes, unpacks a compressed body, then parses and builds. The fields are
// the magic at 0, major version at 4, minor at 6, format at 8 and float size at 12, as in "xof
// 0303txt 0032". The length is tested before the fields are read, and fail always throws, so later
// lines can rely on the checks above them.
void ReadImpl(const uint8_t* data, size_t size, const std::string& name, Mesh& out) {
  auto fail = [&](size_t offset, const std::string& message) -> void {
    throw ParseError(name + ": byte offset " + std::to_string(offset) + ": " + message);
  };
  // Comes before data is touched, because the data() of an empty vector, which ReadMesh may pass,
  // can be null.
  if (size == 0) throw ParseError(name + ": empty file, expected the .X header \"xof 0303txt 0032\"");
  if (size < 4 || std::memcmp(data, "xof ", 4) != 0)
    fail(0, "expected the .X magic \"xof \", found " + Quote(data, size < 4 ? size : 4) + " (not a .X file)");
  if (size < 16) fail(size, "expected the rest of the 16-byte header, found end of file");
  if (std::memcmp(data + 4, "03", 2) != 0) fail(4, "expected major version 03, found " + Quote(data + 4, 2));
  if (!Digits(data + 6, 2)) fail(6, "expected a two-digit minor version, found " + Quote(data + 6, 2));
  const uint8_t* format = data + 8;
  const bool text = std::memcmp(format, "txt ", 4) == 0, bin = std::memcmp(format, "bin ", 4) == 0,
             tzip = std::memcmp(format, "tzip", 4) == 0, bzip = std::memcmp(format, "bzip", 4) == 0;
  if (!text && !bin && !tzip && !bzip)
    fail(8, "expected the format txt, bin, tzip or bzip, found " + Quote(format, 4));
  int floatBytes = 0;
  if (std::memcmp(data + 12, "0032", 4) == 0) floatBytes = 4;
  if (std::memcmp(data + 12, "0064", 4) == 0) floatBytes = 8;
  // The float size matters only to binary bodies (text numbers are decimal strings).
  if (floatBytes == 0 && (bin || bzip))
    fail(12, "expected the float size 0032 or 0064, found " + Quote(data + 12, 4));

  constexpr size_t kHeader = 16;
  // Declared at this level because body is pointed into it below; it must stay alive and unchanged
  // while the source and parser work.
  std::vector<uint8_t> inflated;
  const uint8_t* body = data + kHeader;
  size_t bodySize = size - kHeader;
  if (tzip || bzip) {
    inflated = detail::Decompress(body, bodySize, name, kHeader);
    body = inflated.data();
    bodySize = inflated.size();
  }
  std::unique_ptr<Source> source = (text || tzip) ? detail::MakeTextSource(body, bodySize, name, 1)
                                                  : detail::MakeBinarySource(body, bodySize, name, kHeader, floatBytes);
  Parser parser(*source);
  parser.ParseFile();
  Builder(parser, name).Build(out);
}

}  // namespace

bool ReadMeshFromMemory(const uint8_t* data, size_t size, const std::string& name, Mesh& out, std::string& error) {
  try {
    // Filled on the side and moved to out only after success, so a failed read leaves the caller's
    // mesh as it was.
    Mesh mesh;
    ReadImpl(data, size, name, mesh);
    out = std::move(mesh);
    error.clear();
    return true;
  } catch (const ParseError& e) {
    error = e.what();
    // One line: names quoted from the file may hold any byte.
    for (char& c : error)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  } catch (const std::bad_alloc&) {
    // Both handlers report memory: the standard containers throw length_error, not bad_alloc, when
    // asked for more than their maximum size. Exceptions of other types pass through to the
    // caller.
    error = name + ": out of memory";
  } catch (const std::length_error&) {
    error = name + ": out of memory";
  }
  return false;
}

bool ReadMesh(const std::string& path, Mesh& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  // The path also serves as the name that prefixes the error messages.
  return ReadMeshFromMemory(bytes.data(), bytes.size(), path, out, error);
}

}  // namespace xfile
