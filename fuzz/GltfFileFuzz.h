#pragma once
// What the glTF file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a glTF file (text or GLB) into a mesh registry of
// its own, on the device of the program's device interface, which the
// caller has started, with its materials' textures: image files a model
// names are looked for in "data\textures" (where the seeds' "grid.png"
// lies). What it yields is used as the mesh objects use it:
// each mesh is picked with a ray; each animated mesh's controller is cloned
// and advanced, its frames' matrices computed and its skinned containers
// skinned.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <graphics/AniMesh.h>
#include <graphics/D3DInterface.h>
#include <graphics/GltfTextureContext.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>

namespace fuzz {

inline void skinContainers(Zelvo::AniMesh& mesh, const D3DXFRAME* frame) {
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      auto* container = static_cast<Zelvo::MeshContainer*>(c);
      if (!container->pSkinInfo || !container->sourceMesh) {
        continue;
      }
      std::vector<D3DXMATRIX> bones(container->boneMatrixPointers.size());
      for (std::size_t i = 0; i < bones.size(); ++i) {
        D3DXMatrixMultiply(&bones[i], &container->boneOffsetMatrices[i],
                           container->boneMatrixPointers[i]);
      }
      void* source = nullptr;
      void* drawn = nullptr;
      container->sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
      container->MeshData.pMesh->LockVertexBuffer(0, &drawn);
      container->pSkinInfo->UpdateSkinnedMesh(bones.data(), nullptr, source, drawn);
      container->MeshData.pMesh->UnlockVertexBuffer();
      container->sourceMesh->UnlockVertexBuffer();
    }
    skinContainers(mesh, frame->pFrameFirstChild);
  }
}

inline void gltfFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::D3DInterface& d3d = *Zelvo::D3DInterface::getInstance();
  const Zelvo::GltfTextureContext textures{d3d.getTextureContext(), L"data\\textures"};
  Zelvo::MeshManager meshes;
  if (!meshes.loadGltf(L"fuzz", data, size, d3d.getDevice(), &textures)) {
    return;
  }
  const D3DXVECTOR3 origin(0.1f, 0.2f, -50.0f), ahead(0.0f, 0.0f, 1.0f);
  for (Zelvo::Mesh* mesh : meshes.getMeshes()) {
    BOOL hit = FALSE;
    D3DXIntersect(mesh->m_pickMesh.get(), &origin, &ahead, &hit, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr);
  }
  for (Zelvo::AniMesh* mesh : meshes.getAniMeshes()) {
    if (ID3DXAnimationController* shared = mesh->m_animcontroller.get()) {
      ID3DXAnimationController* own = nullptr;
      if (SUCCEEDED(shared->CloneAnimationController(
              shared->GetMaxNumAnimationOutputs(), shared->GetMaxNumAnimationSets(),
              shared->GetMaxNumTracks(), shared->GetMaxNumEvents(), &own))) {
        own->AdvanceTime(0.25, nullptr);
        own->Release();
      }
    }
    mesh->updateFrameMatrices(nullptr, nullptr);
    skinContainers(*mesh, mesh->m_rootFrame);
  }
}

}  // namespace fuzz
