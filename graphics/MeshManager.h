#pragma once
// The device's mesh registry: two lists of named records, static meshes
// (Mesh) and animated meshes (AniMesh), found by exact name, the first
// match in list order. The registry holds one reference on each record.
//
// The device interface makes the registry empty and calls nothing to fill
// it. The program's services fill it when the device has been created
// (services/MeshFolderLoader): the built-in shapes below, then every glTF
// file of the mesh folder, each under its file name without the extension.
//
//   MeshManager* meshes = D3DInterface::getInstance()->getMeshManager();
//   meshes->createBuiltInMeshes(device);
//   GltfTextureContext textures{d3d.getTextureContext(), L"data\\meshes"};
//   meshes->loadGltf(L"haus", bytes, size, device, &textures);   // "haus.gltf" or ".glb"
//   Mesh* sphere = meshes->getMesh(L"KUGEL_MESH");
//
// Log lines go to "ZelvoMeshManager.log".

#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class AniMesh;
class Mesh;
struct GltfTextureContext;

class MeshManager {
 public:
  // Names of the shapes made in code: a sphere of radius 1, a square of
  // side 2 in the x-z plane facing up, and arrows of length 1 from the
  // origin along x (red), y (green) and z (blue).
  static constexpr const wchar_t* kSphereMesh = L"KUGEL_MESH";
  static constexpr const wchar_t* kPlaneMesh = L"EBENE_MESH";
  static constexpr const wchar_t* kArrowMeshX = L"PFEIL_X_MESH";
  static constexpr const wchar_t* kArrowMeshY = L"PFEIL_Y_MESH";
  static constexpr const wchar_t* kArrowMeshZ = L"PFEIL_Z_MESH";

  MeshManager() = default;
  MeshManager(const MeshManager&) = delete;
  MeshManager& operator=(const MeshManager&) = delete;
  ~MeshManager();

  // Null when none has the name; no reference is added.
  Mesh* getMesh(const std::wstring& name) const;
  AniMesh* getAniMesh(const std::wstring& name) const;
  const std::vector<Mesh*>& getMeshes() const { return meshes_; }
  const std::vector<AniMesh*>& getAniMeshes() const { return aniMeshes_; }

  // Appends the record, taking over the caller's reference. Null is ignored.
  void addMesh(Mesh* mesh);
  void addAniMesh(AniMesh* mesh);

  // Reads one glTF file (text or GLB) and appends its record under `name`.
  // False, with a log line naming the file and the fault, and nothing
  // appended, when the file is broken. The materials' base colour textures
  // are made with `textures` (without it the materials have none); one that
  // cannot be made is logged and left out, and the mesh loads.
  bool loadGltf(const std::wstring& name, const std::uint8_t* bytes, std::size_t size,
                IDirect3DDevice9* device, const GltfTextureContext* textures = nullptr);
  // Appends the shapes named above, each once however often it is called.
  void createBuiltInMeshes(IDirect3DDevice9* device);

  // Releases every record.
  void clear();

 private:
  std::vector<Mesh*> meshes_;
  std::vector<AniMesh*> aniMeshes_;
};

}  // namespace Zelvo
