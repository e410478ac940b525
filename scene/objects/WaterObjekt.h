#pragma once
// A mesh drawn as water: waves of two scrolling normal-map layers, a water
// and a fog colour and a Fresnel factor ("WATER_DATA"), and the world-space
// plane of its surface, which the water pass mirrors its camera at. The
// plane lies just above the highest wave of the object's own up direction
// and follows every change of the transform. The waves move with the game
// clock (still while it is paused, or without one).
//
// In the diffuse pass it draws with "RenderWater" (low quality) or
// "RenderWaterHIGH" (medium, high); in every other pass and at quality off
// it takes the permutation any object takes. It is saved as a plain mesh.

#include <render3d/view/WaterSurface.h>
#include <scene/objects/MeshObjekt.h>

namespace Zelvo {

class WaterObjekt : public MeshObjekt, public virtual WaterSurface {
 public:
  // What "WATER_DATA" sets, with its defaults.
  struct WaterValues {
    float fresnelFactor = 1.33f;
    float waterColor[4] = {0.6f, 0.72f, 1.0f, 1.0f};
    float fogColor[4] = {0.71f, 0.75f, 0.85f, 0.25f};
    float waterSpeed[2] = {0.0f, 0.0f};
    float waterTiling[2] = {1.0f, 1.0f};
    float waveTiling[2] = {10.0f, 10.0f};
    float waveHeight[2] = {0.0f, 0.0f};
    float maxRefractDepth = 200.0f;
  };

  // The mesh object, then "WATER_DATA"; the planes of its placement.
  WaterObjekt(const XMLNode& node, const ObjektContext& context);
  // Every water value (the time too); planes of its own placement.
  WaterObjekt(const WaterObjekt& other);
  WaterObjekt& operator=(const WaterObjekt&) = delete;
  ~WaterObjekt() override = default;

  SceneObjekt* clone() const override { return new WaterObjekt(*this); }
  // Moves and turns as every object does, then adds the game clock's step
  // to the time of the waves.
  void update(Camera* camera) override;
  void setRenderPassTechnique(RenderPassTechnique technique, MyQuality quality) override;
  void render(Camera* camera) override;

  D3DXPLANE getWaterPlane() const override { return m_waterPlane; }
  D3DXPLANE getReversedWaterPlane() const override { return m_reversedWaterPlane; }
  float getMaxRefractDepth() const override { return water_.maxRefractDepth; }
  // Both planes anew from the world matrix; run on every transform change.
  void updateWaterPlane(BaseObjekt& object);

  // Seconds of game time the waves have run.
  double getTime() const { return m_time; }
  const WaterValues& getWaterValues() const { return water_; }

 protected:
  // The diffuse pass's permutation at this quality (not off).
  virtual const wchar_t* waterPermutation(MyQuality quality) const;
  // The effect to draw with, or null when the object cannot draw (no mesh,
  // effect, camera or device).
  ID3DXEffect* drawingEffect(const Camera* camera) const;

  WaterValues water_;

 private:
  void readWaterData(const XMLNode& waterData);
  void followTransform();
  void setWaterParameters(ID3DXEffect& effect, const Camera& camera) const;
  void drawRanges(ID3DXEffect& effect, IDirect3DDevice9& device) const;

  double m_time = 0.0;
  D3DXPLANE m_waterPlane{0.0f, 1.0f, 0.0f, 0.0f};
  D3DXPLANE m_reversedWaterPlane{0.0f, -1.0f, 0.0f, 0.0f};
};

}  // namespace Zelvo
