#pragma once
// The diffuse textures of a glTF model's materials: each material's base
// colour texture, made once however many meshes use the material. The
// image comes from a buffer view of the model (a GLB chunk), a data:
// address, or a file of that name in the context's folder (never outside
// it), and becomes a managed A8R8G8B8 texture with its full chain of mip
// levels, each the 2 x 2 mean (box filter) of the one above.
//
// A texture that cannot be made (an index past the model's textures or
// images, an image that does not decode, a missing file, or no context to
// make it with) writes one line to "ZelvoMeshManager.log"; its material
// goes without it.

#include <map>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include <graphics/GltfModel.h>
#include <graphics/GltfTextureContext.h>
#include <graphics/Mesh.h>

namespace Zelvo {

class GltfTextures {
 public:
  // `context` may be null: materials then go without textures.
  GltfTextures(const tinygltf::Model& model, const GltfTextureContext* context,
               const std::wstring& meshName);
  GltfTextures(const GltfTextures&) = delete;
  GltfTextures& operator=(const GltfTextures&) = delete;
  ~GltfTextures();

  // Gives each material of `slots` its diffuse texture (one reference held
  // by the material); `materials` is indexed by attribute id.
  void apply(const gltf::MaterialSlots& slots, std::vector<MeshMaterial>& materials);

 private:
  // The base colour texture of glTF material `material`; null when it has
  // none or it cannot be made. The list keeps the reference.
  Texture2D* diffuseOf(int material);
  Texture2D* make(int texture);
  bool imageBytes(const tinygltf::Image& image, std::vector<unsigned char>& bytes,
                  std::string& error) const;
  bool readFile(const std::string& uri, std::vector<unsigned char>& bytes,
                std::string& error) const;
  Texture2D* createTexture(const std::vector<unsigned char>& bytes, std::string& error) const;

  const tinygltf::Model& model_;
  const GltfTextureContext* context_;
  std::wstring meshName_;
  std::map<int, Retained<Texture2D>> made_;  // per glTF texture index; null for a failed one
};

}  // namespace Zelvo
