#include "services/MeshFolderLoader.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <core/ConsoleCommand.h>
#include <core/File.h>
#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/GOBOrder.h>
#include <graphics/D3DInterface.h>
#include <graphics/GltfTextureContext.h>
#include <graphics/MeshManager.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {
namespace mesh_folder_loader {
namespace {

bool isMeshFile(const std::wstring& lowerName) {
  const auto endsWith = [&](const std::wstring& tail) {
    return lowerName.size() > tail.size() &&
           lowerName.compare(lowerName.size() - tail.size(), tail.size(), tail) == 0;
  };
  return endsWith(L".gltf") || endsWith(L".glb");
}

// The archive's files directly inside `folder` (lower case, backslashes).
void addArchiveFiles(const GOBFile& archive, const std::wstring& folder,
                     std::set<std::wstring>& names) {
  const std::wstring prefix = lowerCaseAtoZ(folder) + L"\\";
  for (const GOBEntry& entry : archive.getDirectory()) {
    std::wstring name(entry.name.begin(), entry.name.end());
    for (wchar_t& c : name) {
      c = c == L'/' ? L'\\' : c;
    }
    name = lowerCaseAtoZ(name);
    if (name.compare(0, prefix.size(), prefix) == 0) {
      const std::wstring rest = name.substr(prefix.size());
      if (rest.find(L'\\') == std::wstring::npos && isMeshFile(rest)) {
        names.insert(rest);
      }
    }
  }
}

void addLooseFiles(const std::wstring& folder, std::set<std::wstring>& names) {
  const auto directory = platform::win32::resolveDirectory(folder);
  if (!directory) {
    return;
  }
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(*directory, failed)) {
    const std::wstring name = lowerCaseAtoZ(entry.path().filename().wstring());
    if (entry.is_regular_file(failed) && isMeshFile(name)) {
      names.insert(name);
    }
  }
}

}  // namespace
}  // namespace mesh_folder_loader

MeshFolderLoader::MeshFolderLoader(D3DInterface& device) : device_(device) {
  device_.deviceCreated.connect(this, &MeshFolderLoader::onDeviceCreated);
}

std::vector<std::wstring> MeshFolderLoader::listMeshFiles(const GOBOrder* order,
                                                          const std::wstring& folder) {
  std::set<std::wstring> names;
  if (order) {
    for (const GOBFile* slot : order->getSlots()) {
      if (slot) {
        mesh_folder_loader::addArchiveFiles(*slot, folder, names);
      } else {
        mesh_folder_loader::addLooseFiles(folder, names);
      }
    }
  }
  return {names.begin(), names.end()};
}

void MeshFolderLoader::onDeviceCreated() {
  MeshManager* meshes = device_.getMeshManager();
  IDirect3DDevice9* device = device_.getDevice();
  if (!meshes || !device) {
    return;
  }
  meshes->createBuiltInMeshes(device);
  const GltfTextureContext textures{device_.getTextureContext(), kMeshFolder};
  const GOBOrder* order = textures.textures.files.getOrder(L"DEFAULT");
  for (const std::wstring& fileName : listMeshFiles(order, kMeshFolder)) {
    File file(fileName);
    std::uint8_t* bytes = nullptr;
    int size = 0;
    if (!file.loadFile(std::wstring(kMeshFolder) + L"\\" + fileName, order) ||
        !file.getFILE_DATA(bytes, size)) {
      continue;
    }
    const std::wstring name = fileName.substr(0, fileName.rfind(L'.'));
    meshes->loadGltf(name, bytes, static_cast<std::size_t>(size), device, &textures);
    delete[] bytes;
  }
}

}  // namespace Zelvo
