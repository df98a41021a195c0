/*
 * Walks a mesh and its materials once and hands each item to an XEmitter, so text and binary files
 * get the same content in the same order. Neither encoding labels the members, so a reader knows
 * them by position alone: the order of the calls is the file format. Counts go out before the
 * arrays they describe, and nested objects come after their parent's own members.
 */
#include "x_writer.h"

#include "x_binary_emitter.h"
#include "x_text_emitter.h"

#include <cassert>
#include <memory>

namespace {

void EmitMaterial(XEmitter& out, const Material& material) {
  const Color& d = material.diffuse;
  const double diffuse[] = {d.r, d.g, d.b, d.a};
  const double specular[] = {material.specular.x, material.specular.y, material.specular.z};
  const double emissive[] = {material.emissive.x, material.emissive.y, material.emissive.z};
  out.BeginObject("Material", material.name);
  out.FloatStruct(diffuse);
  out.Float(material.power);
  out.FloatStruct(specular);
  out.FloatStruct(emissive);
  // A material without a texture gets no child object at all, rather than one with an empty file
  // name.
  if (!material.texture.empty()) {
    out.BeginObject("TextureFilename", "");
    out.String(material.texture);
    out.EndObject();
  }
  out.EndObject();
}

void EmitTexCoords(XEmitter& out, const Mesh& mesh) {
  std::vector<double> values;
  // Flattened to u, v, u, v, which is why the width passed below is 2.
  for (const Vec2& uv : mesh.texCoords) values.insert(values.end(), {uv.x, uv.y});
  out.BeginObject("MeshTextureCoords", "");
  out.Dword(uint32_t(mesh.texCoords.size()));
  out.FloatStructArray(values, 2);
  out.EndObject();
}

void EmitVertexColors(XEmitter& out, const Mesh& mesh) {
  out.BeginObject("MeshVertexColors", "");
  out.Dword(uint32_t(mesh.colors.size()));
  out.IndexedColorArray(mesh.colors);
  out.EndObject();
}

void EmitMaterialList(XEmitter& out, const Mesh& mesh) {
  out.BeginObject("MeshMaterialList", "");
  out.Dword(uint32_t(mesh.materials.size()));
  out.Dword(uint32_t(mesh.faceMaterials.size()));
  // One entry per face, in face order, each an index into the materials that follow; their order
  // here must therefore stay that of mesh.materials.
  out.DwordArray(mesh.faceMaterials);
  for (const Material& material : mesh.materials) {
    // A shared material is only named here, as EncodeMesh has already written its body; the others
    // are written in place.
    if (material.shared)
      out.Reference(material.name);
    else
      EmitMaterial(out, material);
  }
  out.EndObject();
}

void EmitMesh(XEmitter& out, const Mesh& mesh) {
  std::vector<double> positions;
  for (const Vec3& p : mesh.positions) positions.insert(positions.end(), {p.x, p.y, p.z});
  out.BeginObject("Mesh", mesh.name);
  out.Dword(uint32_t(mesh.positions.size()));
  out.FloatStructArray(positions, 3);
  out.Dword(uint32_t(mesh.faces.size()));
  out.FaceArray(mesh.faces);
  if (!mesh.texCoords.empty()) EmitTexCoords(out, mesh);
  if (!mesh.colors.empty()) EmitVertexColors(out, mesh);
  EmitMaterialList(out, mesh);
  out.EndObject();
}

}  // namespace

std::vector<uint8_t> EncodeMesh(const Mesh& mesh, XEncoding encoding) {
  // The per-face and per-vertex arrays are matched by position alone, so their lengths must agree.
  // Texture coordinates and colours may also be empty, which leaves their objects out.
  assert(mesh.faceMaterials.size() == mesh.faces.size());
  assert(mesh.texCoords.empty() || mesh.texCoords.size() == mesh.positions.size());
  assert(mesh.colors.empty() || mesh.colors.size() == mesh.positions.size());
  std::unique_ptr<XEmitter> out;
  if (encoding == XEncoding::Binary)
    out = std::make_unique<XBinaryEmitter>();
  else
    out = std::make_unique<XTextEmitter>();
  // Written ahead of the mesh, so that each reference in its material list names an object the
  // file has already defined.
  for (const Material& material : mesh.materials)
    if (material.shared) EmitMaterial(*out, material);
  EmitMesh(*out, mesh);
  return out->Bytes();
}
