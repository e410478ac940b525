#pragma once
// A light of the deferred renderer: a point, directional or spot light
// with its colour, place, direction, reach, cone and intensity. The
// console's "RP_DEF_add..." commands make them with the functions below.

#include <string>

#include <core/NamedObject.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class DeferredLight : public NamedObject {
 public:
  enum class Kind { Point, Directional, Spot };

  DeferredLight(const std::wstring& name, Kind kind) : NamedObject(name), kind(kind) {}

  Kind kind;
  D3DXCOLOR color{1.0f, 1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 direction{0.0f, -1.0f, 0.0f};
  float radius = 1.0f;
  float theta = 0.0f;  // the spot light's cone, degrees
  float intensity = 1.0f;
};

// New lights with one reference, owned by the caller.
DeferredLight* createPointLight(const std::wstring& name, const D3DXCOLOR& color,
                                const D3DXVECTOR3& position, float radius, float intensity);
DeferredLight* createDirectionalLight(const std::wstring& name, const D3DXCOLOR& color,
                                      const D3DXVECTOR3& direction, float intensity);
DeferredLight* createSpotLight(const std::wstring& name, const D3DXCOLOR& color,
                               const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                               float radius, float theta, float intensity);

}  // namespace Zelvo
