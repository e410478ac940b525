/*
 * Waits for the device's created signal, then lists a folder's glTF files and feeds their bytes
 * one by one to the mesh registry. Listing and opening go through the same search order, so each
 * name is looked up where it was found.
 */
#include "services/MeshFolderLoader.h"

#include <core/File.h>
#include <core/FolderFiles.h>
#include <core/GOBManager.h>
#include <graphics/D3DInterface.h>
#include <graphics/GltfTextureContext.h>
#include <graphics/MeshManager.h>

namespace Zelvo {

MeshFolderLoader::MeshFolderLoader(D3DInterface& device) : device_(device) {
  device_.deviceCreated.connect(this, &MeshFolderLoader::onDeviceCreated);
}

std::vector<std::wstring> MeshFolderLoader::listMeshFiles(const GOBOrder* order,
                                                          const std::wstring& folder) {
  return listFolderFiles(order, folder, {L".gltf", L".glb"});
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
    // Cuts at the last dot only: rock.big.glb becomes rock.big, while rock.gltf and rock.glb both
    // become rock.
    const std::wstring name = fileName.substr(0, fileName.rfind(L'.'));
    meshes->loadGltf(name, bytes, static_cast<std::size_t>(size), device, &textures);
    // The loop owns the buffer getFILE_DATA handed out and frees it once loadGltf has returned.
    delete[] bytes;
  }
}

}  // namespace Zelvo
