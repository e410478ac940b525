#pragma once
// Depth of field: the shader blends the sharp and the blurred image by how
// far each pixel lies from the focus. Sent before each draw: float 1 the
// focal distance in units of the depth range (far - near), vector 1 x the
// largest blur and y the range over the focal length (how fast the blur
// grows). A camera that computes its own focal distance or length gives
// it instead, while "USE_CAMERA_PARAMS" allows.
//
// "FOCAL" keys: "FOCAL_DIST" (50), "FOCAL_LENGTH" (10), "MAX_BLUR" (1),
// "USE_CAMERA_PARAMS" (1). A "FLOAT" mapping's "PARAM_NR" 0-3 sets the
// largest blur, the focal distance, the focal length and the camera switch.

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_DOFCombine : public PostEffect {
 public:
  PE_DOFCombine(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);

  PostEffect* clone() const override;
  bool setFloatByName(const std::wstring& name, float value) override;
  void preRender(Camera* camera) override;

  float getFocalDist() const { return focalDist; }
  float getFocalLength() const { return focalLength; }
  float getMaxBlur() const { return maxBlur; }
  bool usesCameraParams() const { return useCameraParams; }

 private:
  PE_DOFCombine(const PE_DOFCombine& other) = default;

  float focalDist = 50.0f;
  float focalLength = 10.0f;
  float maxBlur = 1.0f;
  bool useCameraParams = true;
};

}  // namespace Zelvo
