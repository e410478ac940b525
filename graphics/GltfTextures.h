#pragma once
// The textures of a glTF model's materials: the base colour texture is the
// diffuse one, the normal texture the bump map and the metallic-roughness
// texture (its blue channel how metallic, so how mirroring, the surface is)
// the reflection texture. Each is made once however many materials and
// meshes use it. The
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

  // Gives each material of `slots` its diffuse, bump and reflection
  // textures (one reference each held by the material) where it has none
  // yet; `materials` is indexed by attribute id.
  void apply(const gltf::MaterialSlots& slots, std::vector<MeshMaterial>& materials);

 private:
  // Holds glTF texture `texture` in `field` unless the field holds one or
  // the index is below 0 (none).
  void give(Retained<Texture2D>& field, int texture);
  // Null when it cannot be made. The list keeps the reference.
  Texture2D* textureOf(int texture);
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
