#pragma once
// A light of the deferred renderer: a point, directional or spot light, or a
// combination of child lights, with its colour, place, direction, reach,
// cone and intensity, shadow settings per quality level and the object it
// follows. Lights come from the "LIGHT" nodes of the render-pass file, from
// the console's "RP_DEF_add..." commands (the functions below), and as
// clones of the renderer's template lights.
//
// "LIGHT" keys (attributes; lists blank-separated; a missing key keeps the
// default): "NAME"; "TYPE" "POINT", "DIR", "SPOT" or "COMBINATION" (its
// "LIGHT" children become the child lights; another word keeps "DIR", with
// a log line); "POSITION", "DIRECTION" (up to 3 numbers); "SHADOW_TYPE"
// (one word for all four qualities, or four words OFF, LOW, MED, HIGH:
// "DYNAMIC", "STATIC", "TIMED", anything else none; two or three words
// change nothing); "SHADOWMAPSIZE" (one or four integers, likewise);
// "SHADOW_DENSITY" (up to 3 numbers: how dark the shadow is, 0..1; how far
// behind its caster, in the light's depth, a surface starts and ends
// coming out of it, never when the end is not beyond the start);
// "SHADOW_DEGRADE" (a flag, then up to 3 distances: shadowDegradeAt);
// "INTENSITY_FADING" (a flag, then up to 2 distances: intensityFadingAt);
// "CAN_USE_SOFTSHADOWS" (flag: soft shadows take more samples with the
// quality level), "SKYLIGHT" (flag: the light is the scene's sun, as the
// deferred renderer says); "PSSM_LEVELS"; "PSSM_LAMBDA";
// "COLOR", "AMIBENT_COLOR" (hexadecimal 0xAARRGGBB); "RADIUS",
// "FALLOFF_RADIUS", "THETA" (degrees), "FALLOFF_THETA", "INTENSITY";
// "SPECULAR_MULTIPLIER" (one number for both, or two).
//
// Every light listens to the process-wide quality level and to the
// device's loss: either marks its shadows for rebuilding.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/base/MyQuality.h>
#include <render3d/lights/DeferredLightShadow.h>

namespace Zelvo {

class D3DInterface;

// What a light is configured with; the node keys above.
struct DeferredLightSettings {
  enum class Kind : std::int32_t { Point = 1, Directional = 2, Spot = 4, Combination = 8 };
  enum class ShadowType : std::int32_t { None = 0, Static = 1, Timed = 2, Dynamic = 3 };
  static constexpr float kUnset = std::numeric_limits<float>::max();

  Kind kind = Kind::Directional;
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 direction{0.0f, 1.0f, 0.0f};
  float theta = 45.0f;  // the spot's cone, degrees
  float radius = 1.0f;
  float intensity = 1.0f;
  D3DXCOLOR color{1.0f, 1.0f, 1.0f, 1.0f};
  D3DXCOLOR ambientColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool skylight = false;
  float falloffRadius = 1.0f;
  float falloffTheta = 1.0f;
  // Indexed by MyQuality.
  std::array<ShadowType, 4> shadowType{ShadowType::None, ShadowType::None, ShadowType::None,
                                       ShadowType::None};
  std::array<std::int32_t, 4> shadowMapSize{0, 128, 256, 512};
  bool shadowDegrade = false;
  std::array<float, 3> shadowDegradeParams{kUnset, kUnset, kUnset};
  bool intensityFading = false;
  std::array<float, 2> intensityFadingParams{kUnset, kUnset};
  bool canUseSoftShadows = true;
  std::array<float, 3> shadowDensity{1.0f, 0.0f, 0.0f};
  std::int32_t pssmLevels = 1;
  float pssmLambda = 0.85f;
  std::array<float, 2> specularMultiplier{1.0f, 1.0f};

  // What shadowDegradeAt answers where the shadow is left out.
  static constexpr int kShadowDegradedAway = 3;

  // The share of its intensity the light keeps for a camera at `eye`, by
  // "INTENSITY_FADING" (flag, near, far): all up to `near` from the light,
  // falling linearly to nothing at `far`. 1 without the flag, and for
  // directional lights, which stand nowhere.
  float intensityFadingAt(const D3DXVECTOR3& eye) const;
  // How far "SHADOW_DEGRADE" (flag, three distances) takes the shadow down
  // for a camera at `eye`: one sample per side less from the first
  // distance from the light on, two from the second, and
  // kShadowDegradedAway (no shadow) from the third. 0 without the flag and
  // for directional lights.
  int shadowDegradeAt(const D3DXVECTOR3& eye) const;
};

class DeferredLight : public NamedObject, public DeferredLightSettings {
 public:
  // The device is the one the light's shadows are made on (the deferred
  // renderer's); the light lets them go when it is lost.
  DeferredLight(const XMLNode* node, D3DInterface& device);
  DeferredLight(const std::wstring& name, Kind kind, D3DInterface& device);
  // Every setting and a copy of every child light; attached to nothing, with
  // its shadows still to be made.
  DeferredLight(const DeferredLight& other);
  DeferredLight& operator=(const DeferredLight&) = delete;
  ~DeferredLight() override;

  // A copy with one reference, owned by the caller.
  DeferredLight* clone() const { return new DeferredLight(*this); }

  // The object the light and its children follow, or null. The light lets
  // go of it when the object is destroyed; it holds no reference.
  void setAttachObjekt(NamedObject* object);
  NamedObject* getAttachObjekt() const { return attachObject; }

  const std::vector<DeferredLight*>& getChildren() const { return children; }
  bool isShadowDirty() const { return shadowDirty; }
  // Lets go of the shadows; they are made again before they are used.
  void releaseShadowResources();
  // The maps the deferred renderer draws the light's casters into; drawn
  // anew while the light is dirty (DeferredRendererShadows.cpp).
  DeferredLightShadow& getShadow() { return shadow; }
  void setShadowDrawn() { shadowDirty = false; }

 private:
  void listen();
  void readSettings(const XMLNode& node);
  void readKind(const XMLNode& node);
  void onQualityChanged(const MyQuality& quality, const MyQuality& previous);
  void onAttachObjectDeleted(NamedObject* object);

  D3DInterface& device;
  NamedObject* attachObject = nullptr;
  std::vector<DeferredLight*> children;
  DeferredLightShadow shadow;
  bool shadowDirty = true;
};

// New lights with one reference, owned by the caller, whose shadows are
// made on `device`.
DeferredLight* createPointLight(const std::wstring& name, const D3DXCOLOR& color,
                                const D3DXVECTOR3& position, const float& radius,
                                const float& intensity, D3DInterface& device);
DeferredLight* createDirectionalLight(const std::wstring& name, const D3DXCOLOR& color,
                                      const D3DXVECTOR3& direction, const float& intensity,
                                      D3DInterface& device);
DeferredLight* createSpotLight(const std::wstring& name, const D3DXCOLOR& color,
                               const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                               const float& radius, const float& theta, const float& intensity,
                               D3DInterface& device);

}  // namespace Zelvo
