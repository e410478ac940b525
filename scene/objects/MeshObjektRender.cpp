// Drawing a mesh object in a pass: its material values, textures and
// matrices handed to its effect by name, one indexed draw per subset (per
// subset and visible instance while instancing is on; each instance's
// matrices and name are taken once for all subsets, the inverse of a world
// matrix kept from frame to frame while it stays, and the matrices'
// parameters looked up once for all draws).

#include <vector>

#include <core/EngineParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/view/Camera.h>
#include <scene/objects/MeshObjekt.h>
#include <scene/objects/ObjektEffectParameters.h>

namespace Zelvo {

namespace {

// The passes that draw with the material's values, and those that also
// take the bump values.
bool meshObjektMaterialPass(std::int32_t passType) {
  return passType == 0 || passType == 4 || passType == 9;
}

// Pass 8 is the one pass that takes bump values without the material values, so a check for one
// set must not stand in for the other.
bool meshObjektBumpPass(std::int32_t passType) {
  return meshObjektMaterialPass(passType) || passType == 8;
}

// A missing texture becomes a null pointer, so setting it unbinds what the effect held instead of
// leaving an earlier texture in place.
IDirect3DBaseTexture9* meshObjektTexture(BaseTexture* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace

// What one render call shares between its steps. It holds references to the effect and the camera
// and borrowed name pointers, so it must not outlive that call. setObjectParameters fills
// cubeMapBound, render fills the handles and instances while instancing, and drawSubset reads them
// for each subset.
struct MeshObjekt::DrawState {
  ID3DXEffect& effect;
  const Camera& camera;
  bool cubeMapBound;
  ObjektWorldHandles handles;
  struct Instance {
    ObjektWorldMatrices matrices;
    const wchar_t* name;
  };
  std::vector<Instance> instances;  // the visible ones, in order
};

void MeshObjekt::render(Camera* camera) {
  // Nothing has been set on the effect or the device when one of these is missing, so returning
  // here leaves both as they were.
  if (!m_mesh || !getEffect() || !getEffect()->getD3DXEffect() || !camera) {
    return;
  }
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (!device) {
    return;
  }
  DrawState state{*getEffect()->getD3DXEffect(), *camera, false, {}, {}};
  // This has to come before the subsets: it records whether a cube map was bound, which decides
  // each subset's reflection strength, and it sets the values that a subset may then replace with
  // its own.
  setObjectParameters(state);
  if (isInstancing()) {
    state.handles = objektWorldHandles(state.effect);
    const std::vector<BaseObjekt*>& visible = getVisibleInstances();
    state.instances.reserve(visible.size());
    // The cache only grows, so inverses survive frames with fewer visible instances. A slot
    // belongs to a position in the visible list, not to an instance; when the order changes, the
    // slot sees another matrix and works its inverse out again, so the result stays right.
    if (instanceInverses_.size() < visible.size()) {
      instanceInverses_.resize(visible.size());
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
      state.instances.push_back(
          {objektWorldMatrices(visible[i]->getWorldMatrix(), *camera, instanceInverses_[i]),
           visible[i]->getName().c_str()});
    }
  }
  device->SetStreamSource(0, m_mesh->m_vertexBuffer.get(), 0, m_mesh->m_vertexStride);
  device->SetIndices(m_mesh->m_indexBuffer.get());
  // The buffers above serve all subsets, while the vertex declaration is set from drawSubset
  // through useMeshDeclaration.
  for (DWORD subset = 0; subset < m_mesh->m_numSubsets; ++subset) {
    drawSubset(state, *device, m_mesh->m_subsetAttributes[subset]);
  }
}

// Sets what stays the same for all subsets of this draw. Values that the mesh's own materials may
// supply are set here only as the object's version; setSubsetMaterial later replaces them or
// leaves them, by the same flags that are tested here.
void MeshObjekt::setObjectParameters(DrawState& state) const {
  ID3DXEffect& effect = state.effect;
  effect.SetMatrix("g_ViewInv", &state.camera.getViewInverseMatrix());
  effect.SetMatrix("g_View", &state.camera.getViewMatrix());
  const bool material = meshObjektMaterialPass(getPassType());
  if (material) {
    effect.SetFloat("g_SpecExpon", specularPower_);
    effect.SetFloat("g_Ks", specularAmount_);
    effect.SetFloat("g_Shadow", m_shadow);
    effect.SetFloat("g_Emissive", emissive_);
  }
  // The size is passed by hand, so getMaskColor must point to at least four floats.
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  setObjektFading(effect, *this);
  setEyeParameter(effect);
  // With the override on, the object's texture stands for every subset, and setSubsetMaterial
  // skips its diffuse part. The colour then carries nothing but the object's alpha.
  if (overrideDiffuse_) {
    effect.SetBool("g_useDiffTextur", diffuseTexture_ != nullptr);
    effect.SetTexture("g_Textur", meshObjektTexture(diffuseTexture_));
    const D3DXVECTOR4 colour(0.0f, 0.0f, 0.0f, getAlpha());
    effect.SetVector("g_materialcolor", &colour);
  }
  if (meshObjektBumpPass(getPassType()) && ownBumpTexture_) {
    setBumpParameters(effect, bumpTexture_);
  }
  if (material) {
    state.cubeMapBound = bindObjektCubeMap(effect, *this);
    if (ownReflectionTexture_) {
      effect.SetTexture("g_RefTextur", meshObjektTexture(m_reflectionTexture));
      effect.SetBool("g_useRefTextur", m_reflectionTexture != nullptr);
      // The object's reflection amount counts only with a cube map bound; without one the strength
      // is 1, the same rule that setSubsetMaterial follows.
      effect.SetFloat("g_Kr", state.cubeMapBound ? reflectionAmount_ : 1.0f);
    }
  }
  // Instanced draws have no single world matrix; drawSubset sets each instance's matrices just
  // before its draw.
  if (!isInstancing()) {
    setObjektWorldMatrices(effect, getWorldMatrix(), state.camera);
  }
}

// All instances of a draw share one eye position, taken from the first visible instance when that
// is a MeshObjekt. With no visible instance nothing is set, and nothing is drawn either.
void MeshObjekt::setEyeParameter(ID3DXEffect& effect) const {
  if (!isInstancing()) {
    effect.SetValue("g_CameraPosWorld", &getEyePosition(), sizeof(D3DXVECTOR3));
    return;
  }
  const std::vector<BaseObjekt*>& instances = getVisibleInstances();
  if (const auto* first =
          instances.empty() ? nullptr : dynamic_cast<const MeshObjekt*>(instances[0])) {
    effect.SetValue("g_CameraPosWorld", &first->getEyePosition(), sizeof(D3DXVECTOR3));
  }
}

// Serves both the object's own bump texture and a subset's. Without a texture it zeroes the bump
// and parallax strengths and leaves the texture and sample counts alone.
void MeshObjekt::setBumpParameters(ID3DXEffect& effect, Texture2D* bump) const {
  if (!bump) {
    const float noParallax[2] = {0.0f, 0.0f};
    effect.SetFloat("g_Bump", 0.0f);
    effect.SetValue("g_Parallax", noParallax, sizeof(noParallax));
    return;
  }
  effect.SetTexture("g_BumpTextur", meshObjektTexture(bump));
  effect.SetFloat("g_Bump", bumpAmount_);
  effect.SetValue("g_Parallax", parallaxAmount_, sizeof(parallaxAmount_));
  effect.SetInt("g_nMinSamples", parallaxSamples_[0]);
  effect.SetInt("g_nMaxSamples", parallaxSamples_[1]);
  effect.SetInt("g_nLODThreshold", parallaxLOD_);
}

void MeshObjekt::setSubsetMaterial(ID3DXEffect& effect, const MeshMaterial& look,
                                   bool cubeMapBound) const {
  const D3DMATERIAL9& m = look.material;
  const bool material = meshObjektMaterialPass(getPassType());
  // The specular source wins when both flags are set. With neither, the values from
  // setObjectParameters stand. The flags belong to the object, so either all subsets write these
  // parameters or none does, and no subset inherits another's. For example, a Power of 51 gives
  // 0.2 times specularPower_, and a Specular.r of 0.5 with specularAmount_ 2 gives a g_Ks of about
  // 0.392.
  if (material && takeSpecularParams_) {
    effect.SetFloat("g_SpecExpon", m.Power / 255.0f * specularPower_);
    effect.SetFloat("g_Ks", m.Specular.r * 0.39215687f * specularAmount_);
    effect.SetFloat("g_Emissive", m.Emissive.g * emissive_);
  } else if (material && takeEmissiveParams_) {
    effect.SetFloat("g_SpecExpon", m.Emissive.g * specularPower_);
    effect.SetFloat("g_Ks", m.Emissive.b * specularAmount_);
    effect.SetFloat("g_Emissive", emissive_);
  }
  // Both branches below write g_materialcolor, so a subset never keeps the colour of the one
  // before it. Without a texture the alphas multiply: a material alpha of 0.5 on an object of
  // alpha 0.5 gives 0.25.
  if (!overrideDiffuse_) {
    effect.SetBool("g_useDiffTextur", look.diffuse != nullptr);
    effect.SetTexture("g_Textur", meshObjektTexture(look.diffuse.get()));
    if (look.diffuse) {
      const D3DXVECTOR4 colour(0.0f, 0.0f, 0.0f, getAlpha());
      effect.SetVector("g_materialcolor", &colour);
    } else {
      const float colour[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a * getAlpha()};
      effect.SetValue("g_materialcolor", colour, sizeof(colour));
    }
  }
  if (meshObjektBumpPass(getPassType()) && !ownBumpTexture_) {
    if (look.bump) {
      setBumpParameters(effect, look.bump.get());
    } else {
      effect.SetTexture("g_BumpTextur", nullptr);
      effect.SetFloat("g_Bump", 0.0f);
    }
  }
  if (material && !ownReflectionTexture_) {
    effect.SetBool("g_useRefTextur", look.reflection != nullptr);
    effect.SetTexture("g_RefTextur", meshObjektTexture(look.reflection.get()));
    float reflection = 1.0f;
    if (cubeMapBound) {
      // This asks for the emissive flag alone, so with both flags set the strength still comes
      // from the material's emissive red, although the specular values above came from the other
      // source.
      reflection = takeEmissiveParams_ ? m.Emissive.r : reflectionAmount_;
    }
    effect.SetFloat("g_Kr", reflection);
  }
}

void MeshObjekt::drawSubset(DrawState& state, IDirect3DDevice9& device, DWORD attribute) const {
  // The table turns an attribute into the index of its range; an attribute beyond the table's end
  // is used as the index itself. With a table of {2, -1}, attribute 0 draws range 2, attribute 1
  // draws nothing and attribute 5 tries range 5. Materials are indexed by the attribute, not by
  // the range, hence the separate check.
  const std::int64_t range = attribute < m_mesh->m_attributeToRange.size()
                                 ? m_mesh->m_attributeToRange[attribute]
                                 : static_cast<std::int64_t>(attribute);
  if (range < 0 || static_cast<std::size_t>(range) >= m_mesh->m_attributeRanges.size() ||
      attribute >= m_mesh->m_materials.size()) {
    return;
  }
  setSubsetMaterial(state.effect, m_mesh->m_materials[attribute], state.cubeMapBound);
  useMeshDeclaration(device);
  const D3DXATTRIBUTERANGE& r = m_mesh->m_attributeRanges[static_cast<std::size_t>(range)];
  const auto draw = [&] {
    // Parameters changed while an effect's pass is active reach the device only through
    // CommitChanges, so it must follow the last setter and precede the draw.
    state.effect.CommitChanges();
    // FaceStart counts triangles while the device wants the first index, three per triangle: a
    // range starting at face 10 starts at index 30.
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount,
                                3 * r.FaceStart, r.FaceCount);
  };
  if (!isInstancing()) {
    draw();
    return;
  }
  // The subset's material is already set and holds for all instances; only the matrices change
  // from draw to draw.
  for (const DrawState::Instance& instance : state.instances) {
    const ScopedPerfEvent event(0xFF00FF00, instance.name);
    setObjektWorldMatrices(state.effect, state.handles, instance.matrices);
    draw();
  }
}

void MeshObjekt::useMeshDeclaration(IDirect3DDevice9& device) const {
  // The last declaration is shared through BaseObjekt to spare repeated device calls. Code that
  // sets another declaration on the device must update it too, or this test would skip a change
  // that is needed.
  if (BaseObjekt::lastDeclaration != m_mesh->m_vertexDeclaration.get()) {
    device.SetVertexDeclaration(m_mesh->m_vertexDeclaration.get());
    BaseObjekt::lastDeclaration = m_mesh->m_vertexDeclaration.get();
  }
}

}  // namespace Zelvo
