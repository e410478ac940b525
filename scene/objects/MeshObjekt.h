#pragma once
// The scene object that shows a static mesh of the device's mesh registry
// ("MESH_DATA" "NAME"), with the material values its effect takes: specular
// amount and power, emissive, bump with parallax, reflection, diffuse
// override and shadow reception, and textures of its own ("TEXTURES"
// "TEX_DIFFUSE", "TEX_BUMP", "TEX_REFLECTION") in place of the mesh's.
// Its box and sphere come from the mesh's, and rays are picked against the
// mesh. With "SWITCH_EMISSIVE_OFF" its glow goes on and off with its lights.
//
// An object whose mesh is missing lives on without one: it draws nothing,
// picks nothing and keeps the bounds it had.

#include <cstdint>
#include <vector>

#include <core/Retained.h>
#include <graphics/Mesh.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class Texture2D;

class MeshObjekt : public SceneObjekt {
 public:
  // The common part, then "MESH_DATA" and "TEXTURES"; then the technique
  // of the diffuse pass ("Render").
  MeshObjekt(const XMLNode& node, const ObjektContext& context);
  MeshObjekt(const MeshObjekt& other);
  MeshObjekt& operator=(const MeshObjekt&) = delete;
  ~MeshObjekt() override;

  SceneObjekt* clone() const override { return new MeshObjekt(*this); }
  // The common part with "TYPE" "MESH", "MESH_DATA" and the own textures.
  void save(XMLNode* node) override;

  // The engine-wide switch ("INSTANCING" on the command line).
  bool isInstancing() const override;
  void switchLightsOn() override;
  void switchLightsOff() override;
  // A world matrix without an inverse (a scale of 0) hits nothing.
  bool getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, float nearest,
                           float* distance) override;
  void computeBoundingBox() override;
  void computeBoundingSphere() override;
  // Needs a mesh, an effect chosen for the pass and a camera.
  void render(Camera* camera) override;

  Mesh* getMesh() const { return m_mesh.get(); }
  const BoundingSphere& getBoundingSphere() const { return getStoredBoundingSphere(); }
  float getEmissive() const { return emissive_; }
  // The own bump texture ("TEX_BUMP"; null without one) and its amount.
  Texture2D* getBumpTexture() const { return bumpTexture_; }
  float getBumpAmount() const { return bumpAmount_; }
  float getSpecularAmount() const { return specularAmount_; }
  float getSpecularPower() const { return specularPower_; }
  float getShadow() const { return m_shadow; }
  const std::int32_t* getParallaxSamples() const { return parallaxSamples_; }

 protected:
  void onLightSwitched(bool on) override;
  // Sets the mesh's vertex declaration unless the device has it already.
  void useMeshDeclaration(IDirect3DDevice9& device) const;

 private:
  struct DrawState;

  void setObjectParameters(DrawState& state) const;
  void setEyeParameter(ID3DXEffect& effect) const;
  void setBumpParameters(ID3DXEffect& effect, Texture2D* bump) const;
  void setSubsetMaterial(ID3DXEffect& effect, const MeshMaterial& look, bool cubeMapBound) const;
  void drawSubset(DrawState& state, IDirect3DDevice9& device, DWORD attribute) const;
  void readMeshData(const XMLNode& meshData);
  void readTextures(const XMLNode& node);
  void writeMeshData(XMLNode& meshData) const;
  Texture2D* findTexture(const std::wstring& name) const;

  Retained<Mesh> m_mesh;
  std::vector<WorldInverse> instanceInverses_;  // by place among the visible instances
  float bumpAmount_ = 0.0f;
  float parallaxAmount_[2] = {0.0f, 0.0f};
  std::int32_t parallaxSamples_[2] = {5, 50};
  std::int32_t parallaxLOD_ = 1;
  Texture2D* bumpTexture_ = nullptr;
  float reflectionAmount_ = 0.0f;
  Texture2D* m_reflectionTexture = nullptr;
  float specularAmount_ = 0.0f;
  float specularPower_ = 55.0f;
  float emissive_ = 0.0f;
  float emissiveAmount_ = 0.0f;
  float m_shadow = 0.0f;
  Texture2D* diffuseTexture_ = nullptr;
  bool overrideDiffuse_ = false;
  bool ownBumpTexture_ = false;
  bool ownReflectionTexture_ = false;
  bool takeEmissiveParams_ = false;
  bool takeSpecularParams_ = false;
  bool switchEmissiveOff_ = false;
  float impulseThreshold_ = 1.0f;
  float penetrationDepth_ = 0.5f;
  float maxDeformDist_ = 0.5f;
};

}  // namespace Zelvo
