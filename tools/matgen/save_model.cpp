/*
 * Encodes a model's mesh and textures in memory and writes each result as a whole file, stopping
 * at the first failure. Files written before that point stay on disk.
 */
#include "save_model.h"

#include "x_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes what is still buffered, so a late write error, such as a full disk, is caught
  // by the check below.
  if (file) file.close();
  if (!file) {
    error = path + ": cannot write the file (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool SaveModel(const std::string& directory, const Model& model, std::string& error) {
  if (!WriteFile(directory + "/" + model.fileName, EncodeMesh(model.mesh, model.encoding), error))
    return false;
  for (const Texture& texture : model.textures) {
    std::vector<uint8_t> bytes;
    // Encoding runs first, so an image that cannot be encoded never truncates an existing file.
    if (!EncodeImage(texture.fileName, texture.image, bytes, error) ||
        !WriteFile(directory + "/" + texture.fileName, bytes, error))
      return false;
  }
  return true;
}

bool SaveText(const std::string& directory, const TextFile& file, std::string& error) {
  return WriteFile(directory + "/" + file.fileName,
                   std::vector<uint8_t>(file.text.begin(), file.text.end()), error);
}
