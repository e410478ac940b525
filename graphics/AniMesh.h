#pragma once
// One animated mesh of the device's mesh registry (MeshManager): a frame
// hierarchy whose frames carry mesh containers, static or skinned, and an
// animation controller whose outputs are the frames' transformations. The
// animated mesh objects clone the controller, so each plays on its own,
// and compute the frames' combined matrices with updateFrameMatrices.
//
// The record owns its frames, containers, meshes, skins and textures; all
// of them live in the managed pool or in memory.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <graphics/Mesh.h>
#include <platform/d3dx9/D3DXAnimation.h>
#include <platform/d3dx9/D3DXFrame.h>

namespace Zelvo {

struct MeshFrame : D3DXFRAME {
  D3DXMATRIX combinedTransformationMatrix;
};

struct MeshContainer : D3DXMESHCONTAINER {
  // Per material, beside pMaterials: the textures (each may be absent).
  std::vector<MeshMaterial> materialTextures;
  // The vertices before skinning; null for a static container.
  Retained<ID3DXMesh> sourceMesh;
  std::vector<D3DXATTRIBUTERANGE> attributeTable;
  DWORD numAttributeGroups = 0;
  // Per bone: the combined matrix of the bone's frame, and its offset.
  std::vector<D3DXMATRIX*> boneMatrixPointers;
  std::vector<D3DXMATRIX> boneOffsetMatrices;
};

class AniMesh : public NamedObject {
 public:
  explicit AniMesh(const std::wstring& name);
  AniMesh(const AniMesh&) = delete;
  AniMesh& operator=(const AniMesh&) = delete;

  // Combined(F) = F's transformation x parent (or F's alone without a
  // parent), for F, its siblings and all below them. A null frame is the
  // root; nothing happens without one.
  void updateFrameMatrices(D3DXFRAME* frame, const D3DXMATRIX* parent);

  // Building: a new frame as the last child of `parent` (the root when
  // there is no root yet and `parent` is null), and a new container at the
  // end of the frame's list. The record keeps the names.
  MeshFrame* addFrame(const std::string& name, const D3DXMATRIX& transformation, MeshFrame* parent);
  MeshContainer* addContainer(MeshFrame* frame, const std::string& name,
                              const std::vector<D3DMATERIAL9>& materials);

  Retained<ID3DXAnimationController> m_animcontroller;
  MeshFrame* m_rootFrame = nullptr;
  // Room for the largest bone count of the skinned containers.
  std::vector<D3DXMATRIX> m_boneMatrices;
  DWORD m_skipSkinning = 0;
  MeshBounds m_bounds;

 protected:
  ~AniMesh() override;

 private:
  LPSTR keepName(const std::string& name);

  std::vector<std::unique_ptr<MeshFrame>> frames_;
  std::vector<std::unique_ptr<MeshContainer>> containers_;
  std::vector<std::unique_ptr<char[]>> names_;
  std::vector<std::unique_ptr<D3DXMATERIAL[]>> materials_;
  // The last child of each frame (null: of the top level), so that adding a
  // frame never walks a list of siblings.
  std::unordered_map<const D3DXFRAME*, D3DXFRAME*> lastChild_;
};

}  // namespace Zelvo
