/*
 * Builds the three kinds of deferred light. Each function allocates a light of its kind, then
 * overwrites the fields that kind takes as parameters; the rest keep the defaults from the class.
 * The values are stored as given, without normalising a direction or checking a range.
 */
#include "render3d/DeferredLight.h"

namespace Zelvo {

DeferredLight* createPointLight(const std::wstring& name, const D3DXCOLOR& color,
                                const D3DXVECTOR3& position, float radius, float intensity) {
  // Direction and theta are not set here and stay at (0, -1, 0) and 0.
  auto* light = new DeferredLight(name, DeferredLight::Kind::Point);
  light->color = color;
  light->position = position;
  light->radius = radius;
  light->intensity = intensity;
  return light;
}

DeferredLight* createDirectionalLight(const std::wstring& name, const D3DXCOLOR& color,
                                      const D3DXVECTOR3& direction, float intensity) {
  // Position and radius keep their defaults, the origin and 1.
  auto* light = new DeferredLight(name, DeferredLight::Kind::Directional);
  light->color = color;
  light->direction = direction;
  light->intensity = intensity;
  return light;
}

DeferredLight* createSpotLight(const std::wstring& name, const D3DXCOLOR& color,
                               const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                               float radius, float theta, float intensity) {
  auto* light = new DeferredLight(name, DeferredLight::Kind::Spot);
  light->color = color;
  light->position = position;
  light->direction = direction;
  light->radius = radius;
  // Stored in degrees, so code that needs radians has to convert it.
  light->theta = theta;
  light->intensity = intensity;
  return light;
}

}  // namespace Zelvo
