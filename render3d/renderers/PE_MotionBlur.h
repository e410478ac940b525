#pragma once
// Motion blur from the camera's own movement: matrix 1 is the current
// camera's inverse view-projection, matrix 2 the view-projection of the
// frame before, so the shader finds where each pixel's point was on the
// screen a frame ago. Float 1 (the strength) is kept divided by 20 and
// float 2 (the longest streak, in pixels) by 20 screen widths, as the
// shader's 20 taps use them; reading them answers the values as given.

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_MotionBlur : public PostEffect {
 public:
  // The taps the shader takes along a streak.
  static constexpr float kTaps = 20.0f;

  PE_MotionBlur(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);

  PostEffect* clone() const override;
  bool setFloatByName(const std::wstring& name, float value) override;
  void setFloatParam(float value, int index) override;
  float getFloatByName(const std::wstring& name) override;
  float getFloatParam(int index) override;
  void preRender(Camera* camera) override;
  void postRender(Camera* camera) override;

 private:
  PE_MotionBlur(const PE_MotionBlur& other) = default;

  // What float `index` is kept divided by.
  float storedScale(int index) const;
};

}  // namespace Zelvo
