/*
 * Draws the pass's objects while giving their effects a near and far depth as one two-float value.
 * Render refreshes the range from the camera if asked to, and the effect-change handler uploads it
 * whenever the base pass switches to an effect.
 */
#include "render3d/passes/RenderPassDepthLinear.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Effect.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

RenderPassDepthLinear::RenderPassDepthLinear(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context) {
  if (node) {
    readAttribute(*node, L"FROMCAMERA", fromCamera);
    readAttribute(*node, L"MIN", depthMin);
    readAttribute(*node, L"MAX", depthMax);
  }
  effectChanged.connect(this, &RenderPassDepthLinear::onEffectChanged);
}

void RenderPassDepthLinear::onEffectChanged(RenderPass& pass, Effect* effect,
                                            Effect* /*previous*/) {
  if (&pass == this && effect) {
    const float range[2] = {depthMin, depthMax};
    effect->getD3DXEffect()->SetValue("g_depth", range, sizeof range);
  }
}

void RenderPassDepthLinear::render(Camera* camera) {
  // The range must be updated before the base render, since the handler reads these members during
  // drawing. Without a camera the last range stays.
  if (fromCamera && camera) {
    double zNear = 0.0;
    double zFar = 0.0;
    camera->getZNearFar(zNear, zFar);
    depthMin = static_cast<float>(zNear);
    depthMax = static_cast<float>(zFar);
  }
  const ScopedPerfEvent event(0xFFFF0000, L"RenderPassDepthLinear::render");
  RenderPass::render(camera);
}

}  // namespace Zelvo
