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

#include <core/Retained.h>
#include <graphics/Mesh.h>
#include <platform/d3dx9/D3DXEffect.h>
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
  float getEmissive() const { return m_emissive; }
  // The own bump texture ("TEX_BUMP"; null without one) and its amount.
  Texture2D* getBumpTexture() const { return m_bumpTexture; }
  float getBumpAmount() const { return m_bumpAmount; }
  float getSpecularAmount() const { return m_specularAmount; }
  float getSpecularPower() const { return m_specularPower; }
  float getShadow() const { return m_shadow; }
  const std::int32_t* getParallaxSamples() const { return m_parallaxSamples; }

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
  float m_bumpAmount = 0.0f;
  float m_parallaxAmount[2] = {0.0f, 0.0f};
  std::int32_t m_parallaxSamples[2] = {5, 50};
  std::int32_t m_parallaxLOD = 1;
  Texture2D* m_bumpTexture = nullptr;
  float m_reflectionAmount = 0.0f;
  Texture2D* m_reflectionTexture = nullptr;
  float m_specularAmount = 0.0f;
  float m_specularPower = 55.0f;
  float m_emissive = 0.0f;
  float m_emissiveAmount = 0.0f;
  float m_shadow = 0.0f;
  Texture2D* m_diffuseTexture = nullptr;
  bool m_overrideDiffuse = false;
  bool m_ownBumpTexture = false;
  bool m_ownReflectionTexture = false;
  bool m_takeEmissiveParams = false;
  bool m_takeSpecularParams = false;
  bool m_switchEmissiveOff = false;
  float m_impulseThreshold = 1.0f;
  float m_penetrationDepth = 0.5f;
  float m_maxDeformDist = 0.5f;
};

}  // namespace Zelvo
