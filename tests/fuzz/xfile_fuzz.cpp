// The .X reader on arbitrary bytes, whatever encoding the header claims
// (text, binary with 32- or 64-bit floats, tzip, bzip): it either reads a
// mesh that holds together or fails with one line, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/xfile/xfile.h"

namespace {

// What a caller may rely on in a mesh the reader accepted.
void CheckMesh(const xfile::Mesh& mesh) {
  FUZZ_CHECK(!mesh.materials.empty());
  FUZZ_CHECK(mesh.subsets.size() == mesh.materials.size());
  FUZZ_CHECK(mesh.indices.size() % 3 == 0);
  uint64_t end = 0;
  for (const xfile::Subset& subset : mesh.subsets) {
    FUZZ_CHECK(subset.firstIndex == end);
    end += subset.indexCount;
  }
  FUZZ_CHECK(end == mesh.indices.size());
  for (uint32_t index : mesh.indices) FUZZ_CHECK(index < mesh.vertices.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xfile::Mesh mesh;
  std::string error;
  if (xfile::ReadMeshFromMemory(data, size, "fuzz.x", mesh, error)) {
    CheckMesh(mesh);
  } else {
    FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
  }
  return 0;
}
