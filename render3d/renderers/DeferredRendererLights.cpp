// What each light is drawn with in a frame: the way it shines and its
// colour (a sky light's from the scene's sun; faded by the camera's
// distance), the lights' ambient colour, and its shadow's samples.

#include <algorithm>

#include <render3d/base/MyQuality.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>

namespace Zelvo {

const SunLightSystem* DeferredRenderer::skyOf(const DeferredLight& light) const {
  return light.skylight && sceneGraph ? &sceneGraph->getSunLightSystem() : nullptr;
}

D3DXVECTOR3 DeferredRenderer::directionOf(const DeferredLight& light) const {
  if (const SunLightSystem* sun = skyOf(light)) {
    // The sun's direction points towards it.
    return -sun->getLightDirection();
  }
  return light.direction;
}

D3DXCOLOR DeferredRenderer::colorOf(const DeferredLight& light) const {
  D3DXCOLOR color = light.color;
  if (const SunLightSystem* sun = skyOf(light)) {
    D3DXColorModulate(&color, &light.color, &sun->getDiffuseColor());
  }
  return color * light.intensity * light.intensityFadingAt(frameEye);
}

D3DXCOLOR DeferredRenderer::ambientOf(const std::vector<DeferredLight*>& lights) const {
  D3DXCOLOR sum(0.0f, 0.0f, 0.0f, 0.0f);
  for (const DeferredLight* light : lights) {
    D3DXCOLOR own = light->ambientColor;
    if (const SunLightSystem* sun = skyOf(*light)) {
      own += sun->getAmbientColor();
    }
    sum += own + ambientOf(light->getChildren());
  }
  return sum;
}

bool DeferredRenderer::isFadedOut(const DeferredLight& light) const {
  return !(light.intensityFadingAt(frameEye) > 0.0f);
}

float DeferredRenderer::shadowTapsOf(const DeferredLight& light) const {
  // One for hard shadows, else one per quality step above OFF.
  const int taps = light.canUseSoftShadows ? std::max(static_cast<int>(getCurrentQuality()), 1) : 1;
  return static_cast<float>(std::max(taps - light.shadowDegradeAt(frameEye), 1));
}

}  // namespace Zelvo
