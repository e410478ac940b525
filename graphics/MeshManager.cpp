/*
 * Keeps the named mesh records and fills the lists from glTF data or the built-in shapes. Both
 * ways end in addMesh or addAniMesh, which take over the reference. The destructor gives the
 * references back through clear().
 */
#include "graphics/MeshManager.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/LogLine.h>
#include <graphics/AniMesh.h>
#include <graphics/BuiltInMeshes.h>
#include <graphics/GltfMeshReader.h>
#include <graphics/Mesh.h>

namespace Zelvo {

MeshManager::~MeshManager() {
  clear();
}

Mesh* MeshManager::getMesh(const std::wstring& name) const {
  return findByName(meshes_, name);
}

AniMesh* MeshManager::getAniMesh(const std::wstring& name) const {
  return findByName(aniMeshes_, name);
}

// Names are not compared: a second record with a taken name is stored, but getMesh goes on finding
// the first.
void MeshManager::addMesh(Mesh* mesh) {
  if (mesh) {
    meshes_.push_back(mesh);
  }
}

void MeshManager::addAniMesh(AniMesh* mesh) {
  if (mesh) {
    aniMeshes_.push_back(mesh);
  }
}

bool MeshManager::loadGltf(const std::wstring& name, const std::uint8_t* bytes, std::size_t size,
                           IDirect3DDevice9* device, const GltfTextureContext* textures) {
  GltfRecord record;
  std::string error;
  if (!readGltfMesh(name, bytes, size, device, textures, record, error)) {
    // Messages of the glTF parser may end in a line feed or hold several lines.
    std::replace(error.begin(), error.end(), '\n', ' ');
    // Runs after the replacement, so line feeds at the end disappear as well.
    while (!error.empty() && error.back() == ' ') {
      error.pop_back();
    }
    logLine(moduleLog(LogModule::MeshManager), LogLevel::Essential, LogType::Error,
            {L"Zelvo::MeshManager::loadGltf ", name, L": ",
             std::wstring(error.begin(), error.end()), L" - no mesh"});
    return false;
  }
  // Both can be called without a test, since a null record is ignored.
  addMesh(record.mesh);
  addAniMesh(record.aniMesh);
  logLine(moduleLog(LogModule::MeshManager), LogLevel::Normal, LogType::Information,
          {L"Zelvo::MeshManager::loadGltf ", name, record.mesh ? L" mesh" : L" animated mesh",
           L" is OK"});
  return true;
}

void MeshManager::createBuiltInMeshes(IDirect3DDevice9* device) {
  for (const BuiltInMesh& shape : builtInMeshes()) {
    // Tested before the shape is built, so a repeated call costs only the lookup. A shape the
    // device refused is not in the list and is tried again next time.
    if (!getMesh(shape.name)) {
      addMesh(Mesh::create(shape.name, shape.make(), device));
    }
  }
}

void MeshManager::clear() {
  releaseAll(meshes_);
  releaseAll(aniMeshes_);
}

}  // namespace Zelvo
