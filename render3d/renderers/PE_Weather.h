#pragma once
// Rain or snow over the picture, following the camera: matrix 1 turns the
// streaks with the camera's heading, vector 4 moves them with the eye
// (times "POSITION_CHANGE_MULTIPLIKATOR"), and the more the camera looks
// up or down, the longer the streaks (y of vector 3, from its given value
// up to "STRETCH_MULTIPLIKATOR" times it, 2 by default) and the stronger
// they show (w of vector 1, from its given value to "ALPHA_MULTIPLIKATOR"
// times it, 0.25 by default). Keys of "WEATHER_PARAMS".

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_Weather : public PostEffect {
 public:
  PE_Weather(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);

  PostEffect* clone() const override;
  void preRender(Camera* camera) override;

  const D3DXVECTOR3& getPositionMul() const { return positionMul; }
  float getStretchMax() const { return stretchMax; }
  float getAlphaMax() const { return alphaMax; }

 private:
  PE_Weather(const PE_Weather& other) = default;

  D3DXVECTOR3 positionMul{0.001f, -0.01f, 0.001f};
  float stretchBase = 0.0f;
  float stretchMax = 0.0f;
  float alphaBase = 0.0f;
  float alphaMax = 0.0f;
};

}  // namespace Zelvo
