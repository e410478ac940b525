/*
 * Computes the depth-of-field shader values from settings that a node or a mapped name supplies.
 * The settings stay in members of their own, and preRender turns them into shader parameters from
 * the camera's depth range, so a change shows at the next draw.
 */
#include "render3d/renderers/PE_DOFCombine.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

PE_DOFCombine::PE_DOFCombine(const XMLNode* node, PostEffectRenderer* owner,
                             DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  if (const XMLNode* focal = node ? node->getChild(L"FOCAL") : nullptr) {
    readAttribute(*focal, L"FOCAL_DIST", focalDist);
    readAttribute(*focal, L"FOCAL_LENGTH", focalLength);
    readAttribute(*focal, L"MAX_BLUR", maxBlur);
    readAttribute(*focal, L"USE_CAMERA_PARAMS", useCameraParams);
  }
}

PostEffect* PE_DOFCombine::clone() const {
  return new PE_DOFCombine(*this);
}

bool PE_DOFCombine::setFloatByName(const std::wstring& name, float value) {
  const StringMapping* mapping = findMapping(name);
  // PARAM_NR 4 and the other mapping kinds keep their general meaning in the base class.
  if (!mapping || mapping->kind != kFloat || mapping->paramNr > 3) {
    return PostEffect::setFloatByName(name, value);
  }
  switch (mapping->paramNr) {
    case 0:
      maxBlur = value;
      break;
    case 1:
      focalDist = value;
      break;
    case 2:
      focalLength = value;
      break;
    default:
      // The switch has only a float to go by: 1 turns it on, 0 and negative values turn it off.
      useCameraParams = value > 0.0f;
      break;
  }
  return true;
}

void PE_DOFCombine::preRender(Camera* camera) {
  double zNear = 0.0;
  double zFar = 0.0;
  camera->getZNearFar(zNear, zFar);
  const auto range = static_cast<float>(zFar - zNear);
  const float distance =
      useCameraParams && camera->isCalcFocalDist() ? camera->getFocalDistance() : focalDist;
  const float length =
      useCameraParams && camera->isCalcFocalLength() ? camera->getFocalLength() : focalLength;
  // With near 1, far 1001, distance 50 and length 10, the range is 1000, so the shader gets 50 /
  // 1000 = 0.05 here and 1000 / 10 = 100 as the y below.
  floatParams[0] = distance / range;
  vec4Params[0].x = maxBlur;
  vec4Params[0].y = range / length;
}

}  // namespace Zelvo
