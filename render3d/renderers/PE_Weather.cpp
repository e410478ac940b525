/*
 * Adjusts a precipitation shader to the camera before each draw. The constructor keeps the given
 * streak length and strength as bases and works out their values for a vertical view. preRender
 * blends between the two by how steeply the camera looks, and also sets the heading matrix and the
 * scaled eye position.
 */
#include "render3d/renderers/PE_Weather.h"

#include <cmath>
#include <vector>

#include <core/Angles.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

constexpr int kWeatherStretch = 2;  // vector 2: y the streak length
constexpr int kWeatherColor = 0;    // vector 0: w the strength
constexpr int kWeatherEye = 3;      // vector 3: the eye, scaled

// The heading of a horizontal direction, counted from x towards z.
float weatherHeading(const D3DXVECTOR3& h) {
  if (h.x > 0.0f) {
    return std::atan(h.z / h.x);
  }
  // Without an x part the quotient would divide by zero, so the two directions along z get their
  // angles directly: 90 degrees, or 270 for negative z. A zero vector also gets 90.
  if (h.x == 0.0f) {
    return h.z < 0.0f ? 4.712389f : 1.5707964f;
  }
  // The arc tangent covers only the half with positive x, so half a turn is added: x = -1, z = 1
  // gives -45 + 180 = 135 degrees.
  return std::atan(h.z / h.x) + kPi;
}

}  // namespace

PE_Weather::PE_Weather(const XMLNode* node, PostEffectRenderer* owner, DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  setMatrices = true;
  // The bases are saved because preRender overwrites these two components at each draw; blending
  // from the overwritten values would let them drift.
  stretchBase = vec4Params[kWeatherStretch].y;
  stretchMax = 2.0f * stretchBase;
  alphaBase = vec4Params[kWeatherColor].w;
  alphaMax = 0.25f * alphaBase;
  const XMLNode* params = node ? node->getChild(L"WEATHER_PARAMS") : nullptr;
  if (!params) {
    return;
  }
  readNumbers(*params, L"POSITION_CHANGE_MULTIPLIKATOR", axesOf(positionMul), IfMissing::Keep);
  float factor = 0.0f;
  if (readAttribute(*params, L"STRETCH_MULTIPLIKATOR", factor)) {
    // The factor multiplies the base, not the default maximum: base 4 with factor 3 gives 12.
    stretchMax = factor * stretchBase;
  }
  if (readAttribute(*params, L"ALPHA_MULTIPLIKATOR", factor)) {
    alphaMax = factor * alphaBase;
  }
}

PostEffect* PE_Weather::clone() const {
  return new PE_Weather(*this);
}

void PE_Weather::preRender(Camera* camera) {
  D3DXVECTOR3 eye;
  D3DXVECTOR3 at;
  camera->getEyePosition(eye);
  camera->getLookAt(at);
  // The height is dropped, so that looking up or down does not change the heading.
  D3DXVECTOR3 heading(at.x - eye.x, 0.0f, at.z - eye.z);
  D3DXVec3Normalize(&heading, &heading);
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, -weatherHeading(heading));
  setMatrixParam(turn, 0);
  D3DXVECTOR3 view = at - eye;
  D3DXVec3Normalize(&view, &view);
  // For a unit vector this is the sine of the pitch: 0 when level, 0.5 at 30 degrees, 1 straight
  // up or down.
  const float steep = std::fabs(view.y);
  // With base 2, maximum 4 and steep 0.5 the length is 2 + 2 * 0.5 = 3. A maximum below the base
  // works too and makes the value shrink, as the strength does by default.
  vec4Params[kWeatherStretch].y = stretchBase + (stretchMax - stretchBase) * steep;
  vec4Params[kWeatherColor].w = alphaBase + (alphaMax - alphaBase) * steep;
  setVec4Param(
      D3DXVECTOR4(eye.x * positionMul.x, eye.y * positionMul.y, eye.z * positionMul.z, 0.0f),
      kWeatherEye);
}

}  // namespace Zelvo
