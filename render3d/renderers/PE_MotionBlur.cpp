/*
 * Supplies a blur shader with the camera matrices of two successive draws and with scaled strength
 * and streak length. preRender sets the current inverse matrix, and postRender stores this draw's
 * matrix for the next one, so that order matters.
 */
#include "render3d/renderers/PE_MotionBlur.h"

#include <algorithm>

#include <render3d/view/Camera.h>

namespace Zelvo {

PE_MotionBlur::PE_MotionBlur(const XMLNode* node, PostEffectRenderer* owner,
                             DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  setMatrices = true;
  // The base constructor stored the node's numbers as given, past this class's setters. They are
  // scaled once here; clones copy the scaled values and must not be scaled again.
  floatParams[0] /= storedScale(0);
  floatParams[1] /= storedScale(1);
}

PostEffect* PE_MotionBlur::clone() const {
  return new PE_MotionBlur(*this);
}

float PE_MotionBlur::storedScale(int index) const {
  if (index == 0) {
    return kTaps;
  }
  // Without a screen yet, one pixel wide rather than a division by 0.
  return index == 1 ? std::max(screenWidth(), 1.0f) * kTaps : 1.0f;
}

void PE_MotionBlur::setFloatParam(float value, int index) {
  PostEffect::setFloatParam(value / storedScale(index), index);
}

float PE_MotionBlur::getFloatParam(int index) {
  return PostEffect::getFloatParam(index) * storedScale(index);
}

bool PE_MotionBlur::setFloatByName(const std::wstring& name, float value) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind != kFloat) {
    return PostEffect::setFloatByName(name, value);
  }
  // This goes through the index setter, so that a name and an index scale the value alike.
  setFloatParam(value, mapping->paramNr);
  return true;
}

float PE_MotionBlur::getFloatByName(const std::wstring& name) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind != kFloat) {
    return PostEffect::getFloatByName(name);
  }
  return getFloatParam(mapping->paramNr);
}

void PE_MotionBlur::preRender(Camera* camera) {
  matrixParams[0] = camera->getViewProjectionInverseMatrix();
}

void PE_MotionBlur::postRender(Camera* camera) {
  // This must wait until after the draw: set earlier, it would replace the previous matrix while
  // the shader still needs it.
  matrixParams[1] = camera->getViewProjectionMatrix();
}

}  // namespace Zelvo
