// Drawing an animated mesh object: the object's values handed to its effect
// by name, the controller's pose applied to the frames, then the frames'
// containers from the root: a frame's containers, its siblings', then the
// children's, in the order the frame matrices are defined in.

#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/AniMesh.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <scene/objects/ObjektEffectParameters.h>

namespace Zelvo {

namespace {

// A missing texture becomes a null pointer, which clears the effect's parameter instead of leaving
// the previous one bound.
IDirect3DBaseTexture9* animatedMeshTexture(Texture2D* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

D3DXMATRIX animatedMeshIdentity() {
  D3DXMATRIX identity;
  return *D3DXMatrixIdentity(&identity);
}

}  // namespace

// Lives for one render call and only refers to the effect and camera, so it must not be kept
// beyond it.
struct AnimatedMeshObjekt::DrawState {
  ID3DXEffect& effect;
  const Camera& camera;
};

// Sets the values for the whole object first and lets each container override what differs. It
// begins no pass itself: the caller must have one active on the effect.
void AnimatedMeshObjekt::render(Camera* camera) {
  if (!m_mesh || !getEffect() || !getEffect()->getD3DXEffect() || !camera) {
    return;
  }
  DrawState state{*getEffect()->getD3DXEffect(), *camera};
  setObjectParameters(state);
  if (m_animcontroller) {
    // The frames are shared by all objects of the mesh, so another object may have left its pose
    // in them. Advancing by 0 writes this object's pose back without moving its time.
    m_animcontroller->AdvanceTime(0.0, nullptr);
    m_mesh->updateFrameMatrices(nullptr, &getWorldMatrix());
  }
  drawFrames(state, m_mesh->m_rootFrame);
  // The containers' meshes draw with their own vertex format.
  BaseObjekt::clearDeclarationCache();
}

void AnimatedMeshObjekt::setObjectParameters(DrawState& state) const {
  ID3DXEffect& effect = state.effect;
  setObjektWorldMatrices(effect, getWorldMatrix(), state.camera);
  effect.SetMatrix("g_ViewInv", &state.camera.getViewInverseMatrix());
  effect.SetFloat("g_SpecExpon", specularPower_);
  effect.SetFloat("g_Ks", specularAmount_);
  effect.SetFloat("g_Shadow", m_shadow);
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  // The object's own texture and amount are set once here, and setMaterial leaves them alone. An
  // amount of 0 stands for "no bump"; reflection below works the same way.
  if (bumpTexture_) {
    effect.SetTexture("g_BumpTextur", animatedMeshTexture(bumpTexture_));
    effect.SetFloat("g_Bump", bumpAmount_);
  } else {
    effect.SetFloat("g_Bump", 0.0f);
  }
  bindObjektCubeMap(effect, *this);
  if (m_reflectionTexture) {
    effect.SetTexture("g_RefTextur", animatedMeshTexture(m_reflectionTexture));
    effect.SetFloat("g_Kr", reflectionAmount_);
  } else {
    effect.SetFloat("g_Kr", 0.0f);
  }
  setObjektFading(effect, *this);
  effect.SetValue("g_CameraPosWorld", &getEyePosition(), sizeof(D3DXVECTOR3));
}

void AnimatedMeshObjekt::drawFrames(DrawState& state, const D3DXFRAME* frame) {
  // Siblings in a loop, children by recursion, so that the depth of the
  // calls follows the depth of the hierarchy only.
  std::vector<const D3DXFRAME*> row;
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container;
         container = container->pNextMeshContainer) {
      drawContainer(state, static_cast<const MeshFrame&>(*frame),
                    static_cast<MeshContainer&>(*container));
    }
    row.push_back(frame);
  }
  // Children are visited from the last sibling back to the first: for siblings A, B and C the
  // containers of A, B, C are drawn, then the children of C, of B and of A.
  for (auto sibling = row.rbegin(); sibling != row.rend(); ++sibling) {
    if ((*sibling)->pFrameFirstChild) {
      drawFrames(state, (*sibling)->pFrameFirstChild);
    }
  }
}

void AnimatedMeshObjekt::drawContainer(DrawState& state, const MeshFrame& frame,
                                       MeshContainer& container) {
  ID3DXMesh* mesh = container.MeshData.pMesh;
  if (!mesh) {
    return;
  }
  if (!container.pSkinInfo) {
    // The combined matrix already includes the object's world matrix, so it replaces the one set
    // for the whole object.
    setObjektWorldMatrices(state.effect, frame.combinedTransformationMatrix, state.camera);
    for (DWORD material = 0; material < container.NumMaterials; ++material) {
      setMaterial(state, container, material);
      // Parameters changed inside an active pass reach the device only through this call; without
      // it the subset would draw with the previous material.
      state.effect.CommitChanges();
      mesh->DrawSubset(material);
    }
    return;
  }
  // Skipping means not drawn at all: the container is not shown in an unskinned pose instead.
  if (m_mesh->m_skipSkinning || !skin(container)) {
    return;
  }
  // Skinning has put the vertices into world space already; applying the world matrix again would
  // move them twice.
  setObjektWorldMatrices(state.effect, animatedMeshIdentity(), state.camera);
  for (const D3DXATTRIBUTERANGE& range : container.attributeTable) {
    // setMaterial may index the container's materials with this number, so a range beyond them is
    // left out.
    if (range.AttribId >= container.NumMaterials) {
      continue;
    }
    setMaterial(state, container, range.AttribId);
    state.effect.CommitChanges();
    mesh->DrawSubset(range.AttribId);
  }
}

// Computes one matrix per bone and lets the CPU write the posed vertices into the mesh that is
// drawn. The untouched source mesh is read each time, so deformations do not pile up. The drawn
// mesh belongs to the shared container, so its vertices are good for the draw that follows, not
// for later ones.
bool AnimatedMeshObjekt::skin(MeshContainer& container) {
  const DWORD bones = container.pSkinInfo->GetNumBones();
  // The table sizes are tested before the loop below reads the bone pointers, and that loop stops
  // at the first null one.
  bool found = container.sourceMesh && container.boneMatrixPointers.size() >= bones &&
               container.boneOffsetMatrices.size() >= bones &&
               m_mesh->m_boneMatrices.size() >= bones;
  for (DWORD bone = 0; found && bone < bones; ++bone) {
    found = container.boneMatrixPointers[bone] != nullptr;
  }
  if (!found) {
    if (!reportedMissingBones_) {
      reportedMissingBones_ = true;
      logLine(globalLog(), LogLevel::Essential, LogType::Error,
              {L"AnimatedMeshObjekt ", getName(), L": a skinned container of \"", m_mesh->getName(),
               L"\" misses bones or its source vertices; it is not drawn"});
    }
    return false;
  }
  // The work table is the mesh's and is overwritten by each skinned container, so its content
  // matters only until the update below.
  D3DXMATRIX* work = m_mesh->m_boneMatrices.data();
  for (DWORD bone = 0; bone < bones; ++bone) {
    // With row vectors the left factor applies first: the offset takes a vertex into the bone's
    // space, then the bone's matrix takes it into the world.
    D3DXMatrixMultiply(&work[bone], &container.boneOffsetMatrices[bone],
                       container.boneMatrixPointers[bone]);
  }
  void* source = nullptr;
  if (FAILED(container.sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source))) {
    return false;
  }
  void* drawn = nullptr;
  bool skinned = false;
  // If this second lock fails, the source buffer is still unlocked below and the container is not
  // drawn.
  if (SUCCEEDED(container.MeshData.pMesh->LockVertexBuffer(0, &drawn))) {
    skinned = SUCCEEDED(container.pSkinInfo->UpdateSkinnedMesh(work, nullptr, source, drawn));
    container.MeshData.pMesh->UnlockVertexBuffer();
  }
  container.sourceMesh->UnlockVertexBuffer();
  return skinned;
}

// The material must be below the container's count, since its diffuse colour is read without a
// further test. Shorter texture lists are allowed and count as having no textures.
void AnimatedMeshObjekt::setMaterial(DrawState& state, const MeshContainer& container,
                                     DWORD material) const {
  ID3DXEffect& effect = state.effect;
  const MeshMaterial* look = material < container.materialTextures.size()
                                 ? &container.materialTextures[material]
                                 : nullptr;
  Texture2D* diffuse = look ? look->diffuse.get() : nullptr;
  if (diffuse) {
    effect.SetTexture("g_Textur", animatedMeshTexture(diffuse));
    // With a texture the colour part is zero and only the object's alpha is passed on.
    const D3DXVECTOR4 colour(0.0f, 0.0f, 0.0f, getAlpha());
    effect.SetVector("g_materialcolor", &colour);
  } else {
    const D3DCOLORVALUE& d = container.pMaterials[material].MatD3D.Diffuse;
    // Without a texture both alphas count: 0.8 in the material and 0.5 in the object give 0.4.
    const float colour[4] = {d.r, d.g, d.b, d.a * getAlpha()};
    effect.SetTexture("g_Textur", nullptr);
    effect.SetValue("g_materialcolor", colour, sizeof(colour));
  }
  // Set for every material, also when it has no bump texture; otherwise the value of the material
  // drawn before would carry over. The reflection below is handled alike.
  if (!ownBumpTexture_) {
    Texture2D* bump = look ? look->bump.get() : nullptr;
    effect.SetTexture("g_BumpTextur", animatedMeshTexture(bump));
    effect.SetFloat("g_Bump", bump ? bumpAmount_ : 0.0f);
  }
  if (!ownReflectionTexture_) {
    Texture2D* reflection = look ? look->reflection.get() : nullptr;
    effect.SetTexture("g_RefTextur", animatedMeshTexture(reflection));
    effect.SetFloat("g_Kr", reflection ? reflectionAmount_ : 0.0f);
  }
}

}  // namespace Zelvo
