#pragma once
// Frozen water: a water object under a surface texture ("ICE_DATA"
// "SURFACE_TEXTURE") with three blend factors ("LERPS": how much the
// texture covers the water, how much the reflection shows, how bright the
// highlight is). "ICE_DATA" "MAX_REFRACT_DEPTH" replaces the water's.

#include <scene/objects/WaterObjekt.h>

namespace Zelvo {

class Texture2D;

class IceObjekt : public WaterObjekt {
 public:
  IceObjekt(const XMLNode& node, const ObjektContext& context);
  IceObjekt(const IceObjekt& other) = default;
  IceObjekt& operator=(const IceObjekt&) = delete;

  SceneObjekt* clone() const override { return new IceObjekt(*this); }
  // "g_Textur" and "g_colorlerp", then the water.
  void render(Camera* camera) override;

  // Null when the node named none or one the texture registry lacks.
  Texture2D* getSurfaceTexture() const { return surfaceTexture_; }
  const float* getBlendFactors() const { return blendFactors_; }

 private:
  Texture2D* surfaceTexture_ = nullptr;
  float blendFactors_[3] = {0.8f, 0.8f, 0.25f};
};

}  // namespace Zelvo
