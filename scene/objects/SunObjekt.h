#pragma once
// A sky element drawn on a mesh with the sun light's shared sky textures
// ("SUN_DATA"): the sun itself (its strength), a cloud layer (a cube
// texture of clouds, turned about the vertical by its speed per second of
// game time, in a colour and density) or the background. Every sky element
// draws with the shared sky texture as its cube map.
//
// A cloud layer that enters a scene graph takes the first free cloud entry
// of the graph's sun light, which sets its colour, density and speed
// through the day from then on; it gives the entry back when it leaves.
// Without a free entry it keeps its own values (logged). It is saved as a
// plain mesh.

#include <cstdint>

#include <core/Retained.h>
#include <graphics/TextureCube.h>
#include <render3d/view/CloudLayer.h>
#include <scene/objects/MeshObjekt.h>

namespace Zelvo {

class SunLightSystem;

class SunObjekt : public MeshObjekt, public CloudLayer {
 public:
  // What the element shows ("g_Type").
  enum SkyType : std::int32_t { kSun = 0, kCloudLayer = 1, kBackground = 2 };

  // The mesh object, then "SUN_DATA".
  SunObjekt(const XMLNode& node, const ObjektContext& context);
  // Every sky value; the cloud texture is held once more.
  SunObjekt(const SunObjekt& other) = default;
  SunObjekt& operator=(const SunObjekt&) = delete;
  ~SunObjekt() override = default;

  SceneObjekt* clone() const override { return new SunObjekt(*this); }
  // Moves as every object does, then turns the clouds by the game clock's
  // step.
  void update(Camera* camera) override;
  // The sky values, the shared sky as cube map, then the mesh.
  void render(Camera* camera) override;
  void setSceneGraph(SceneGraph* graph) override;

  void setCloudSpeed(float speed) override { cloudSpeed_ = speed; }
  void setCloudDensityOffset(float first, float second) override;
  void setCloudColor(float red, float green, float blue, float alpha) override;

  float getSunStrength() const { return sunStrength_; }
  std::int32_t getSkyType() const { return skyType_; }
  TextureCube* getCloudTexture() const { return cloudTexture_.get(); }
  float getCloudRotation() const { return cloudRotation_; }
  float getCloudSpeed() const { return cloudSpeed_; }
  const float* getCloudDensityOffset() const { return cloudDensityOffset_; }
  const float* getCloudColor() const { return cloudColor_; }

 private:
  void readSunData(const XMLNode& sunData);
  void setSkyParameters(ID3DXEffect& effect);
  void followClouds(SunLightSystem& sunLight);
  void leaveClouds(SunLightSystem& sunLight);

  float sunStrength_ = 100.0f;
  std::int32_t skyType_ = kSun;
  Retained<TextureCube> cloudTexture_;
  float cloudRotation_ = 0.0f;
  float cloudSpeed_ = 0.1f;
  float cloudDensityOffset_[2] = {1.0f, 0.0f};
  float cloudColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Zelvo
