/*
 * Builds a frame hierarchy with its mesh containers and computes the frames' combined matrices.
 * addFrame and addContainer link nodes by raw pointers in the D3DX structures, while vectors of
 * unique_ptr own the nodes, names and materials, so the links stay valid as the vectors grow. A
 * parent must be added before its children.
 */
#include "graphics/AniMesh.h"

#include <cstring>
#include <utility>

namespace Zelvo {

AniMesh::AniMesh(const std::wstring& name) : NamedObject(name) {}

AniMesh::~AniMesh() {
  // The controller goes first, because its outputs are matrices inside the frames.
  m_animcontroller.reset();
  for (const auto& container : containers_) {
    container->materialTextures.clear();
    // The platform's fields of the container hold a reference each, given
    // back through a holder.
    Retained<ID3DXMesh>::adopt(std::exchange(container->MeshData.pMesh, nullptr)).reset();
    container->sourceMesh.reset();
    Retained<ID3DXSkinInfo>::adopt(std::exchange(container->pSkinInfo, nullptr)).reset();
  }
}

void AniMesh::updateFrameMatrices(D3DXFRAME* frame, const D3DXMATRIX* parent) {
  // Siblings in a loop, children by recursion: the call stack grows with the
  // depth of the hierarchy only, never with a long list of siblings.
  for (frame = frame ? frame : m_rootFrame; frame; frame = frame->pFrameSibling) {
    // Relies on every frame being a MeshFrame, as addFrame makes them.
    auto* extended = static_cast<MeshFrame*>(frame);
    if (parent) {
      D3DXMatrixMultiply(&extended->combinedTransformationMatrix, &frame->TransformationMatrix,
                         parent);
    } else {
      extended->combinedTransformationMatrix = frame->TransformationMatrix;
    }
    // Needed for more than speed: a null frame means the root, so recursing without a child would
    // start again at the root and never end.
    if (frame->pFrameFirstChild) {
      updateFrameMatrices(frame->pFrameFirstChild, &extended->combinedTransformationMatrix);
    }
  }
}

LPSTR AniMesh::keepName(const std::string& name) {
  names_.push_back(std::make_unique<char[]>(name.size() + 1));
  std::memcpy(names_.back().get(), name.c_str(), name.size() + 1);
  return names_.back().get();
}

MeshFrame* AniMesh::addFrame(const std::string& name, const D3DXMATRIX& transformation,
                             MeshFrame* parent) {
  frames_.push_back(std::make_unique<MeshFrame>());
  MeshFrame* frame = frames_.back().get();
  frame->Name = keepName(name);
  frame->TransformationMatrix = transformation;
  frame->combinedTransformationMatrix = transformation;
  frame->pMeshContainer = nullptr;
  frame->pFrameSibling = nullptr;
  frame->pFrameFirstChild = nullptr;
  // A parent seen for the first time gets a null entry, filled at the end through this reference.
  // Adding A then B under P makes A the first child of P and B the sibling of A; with a null
  // parent the second frame becomes the root's sibling.
  D3DXFRAME*& last = lastChild_[parent];
  if (last) {
    last->pFrameSibling = frame;
  } else if (parent) {
    parent->pFrameFirstChild = frame;
  } else {
    m_rootFrame = frame;
  }
  last = frame;
  return frame;
}

MeshContainer* AniMesh::addContainer(MeshFrame* frame, const std::string& name,
                                     const std::vector<D3DMATERIAL9>& materials) {
  containers_.push_back(std::make_unique<MeshContainer>());
  MeshContainer* container = containers_.back().get();
  materials_.push_back(std::make_unique<D3DXMATERIAL[]>(materials.size()));
  for (std::size_t i = 0; i < materials.size(); ++i) {
    materials_.back()[i] = {materials[i], nullptr};
    container->materialTextures.push_back({materials[i]});
  }
  container->Name = keepName(name);
  container->MeshData = {D3DXMESHTYPE_MESH, nullptr};
  container->pMaterials = materials_.back().get();
  container->pEffects = nullptr;
  container->NumMaterials = static_cast<DWORD>(materials.size());
  container->pAdjacency = nullptr;
  container->pSkinInfo = nullptr;
  container->pNextMeshContainer = nullptr;
  // Walks the links, not the containers, so an empty list and the end of a longer one are handled
  // alike.
  D3DXMESHCONTAINER** slot = &frame->pMeshContainer;
  while (*slot) {
    slot = &(*slot)->pNextMeshContainer;
  }
  *slot = container;
  return container;
}

}  // namespace Zelvo
