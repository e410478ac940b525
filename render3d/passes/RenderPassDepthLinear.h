#pragma once
// Linear depth ("TYPE" "DEPTH_LINEAR"): the pass's objects drawn with the
// depth range handed to their effects as "g_depth" (near, far), into
// whatever target is current.
//
// Keys: "FROMCAMERA" (1: the range is the camera's, taken on every
// render), "MIN" (0) and "MAX" (10) for a fixed range.

#include <render3d/passes/RenderPass.h>

namespace Zelvo {

class RenderPassDepthLinear : public RenderPass {
 public:
  RenderPassDepthLinear(const XMLNode* node, const RenderContext& context);

  void render(Camera* camera) override;

  float getDepthMin() const { return depthMin; }
  float getDepthMax() const { return depthMax; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);

  float depthMin = 0.0f;
  float depthMax = 10.0f;
  bool fromCamera = true;
};

}  // namespace Zelvo
