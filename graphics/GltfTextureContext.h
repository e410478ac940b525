#pragma once
// What the mesh registry makes the textures of glTF materials with: the
// device's texture context (the device and the file layer), and the folder
// that image files named by a model are looked up in, beside the model.
// The program's services hand it to MeshManager::loadGltf.

#include <string>

#include <graphics/TextureContext.h>

namespace Zelvo {

struct GltfTextureContext {
  TextureContext textures;
  std::wstring folder;
};

}  // namespace Zelvo
